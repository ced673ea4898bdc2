#include "app/autoplay.h"

#include "app/autoplay_shopping.h"

#include <cmath>
#include <optional>
#include <vector>

#include "combat/character_controller.h"
#include "combat/npc.h"
#include "combat/npc_manager.h"
#include "combat/survival_manager.h"
#include "engine/engine.h"
#include "engine/ui_button.h"
#include "engine/ui_system.h"
#include "foundation/input_manager.h"
#include "foundation/setup_manager.h"
#include "store/video_ad_popup.h"
#include "ui/got_reward_popup.h"
#include "ui/pop_up.h"
#include "ui/settings_menu.h"

namespace app::autoplay {

namespace {

using game::CharacterController;
using game::Npc;
using game::NpcManager;
using game::SurvivalManager;

// How quickly a person reacts to what the street shows, in seconds.
constexpr float kReactionMin = 0.12f;
constexpr float kReactionMax = 0.30f;
// Chance that a newly seen front enemy is struck at too early (a whiff).
constexpr float kEarlyChance = 0.006f;
// How much too early, in units of distance beyond the reach.
constexpr float kEarlyMargin = 1.2f;
// Chance that a planned strike goes to the wrong half.
constexpr float kWrongSideChance = 0.004f;
// Chance of using a stone when the buff bar offers some.
constexpr float kStoneChance = 0.5f;
// A finger rests this long after a tap before the next decision.
constexpr double kRest = 0.05;
// The hero takes a tap two frames after the finger lands (the message is delivered at the end
// of the first); that is when it decides between a strike and a whiff.
constexpr double kStrikeLag = 2.0 / 60.0;
// A player strikes once the enemy is clearly within reach, not at its very edge.
constexpr float kWithinReach = 0.35f;
// How long the player looks at the game-over popup before playing again (when the run goes on).
constexpr double kGameOverPause = 2.5;
// How long the bot waits for the screen it tapped its way to before it tries again.
constexpr double kGameOverRetry = 4.0;
// How often the bot watches the video that doubles a run's souls when it is offered.
constexpr float kDoubleSoulsChance = 0.3f;

float Draw(Bot& bot, float lo, float hi) {
  return bot.random.Range(lo, hi);
}

void Plan(Bot& bot, double at, engine::Vec2 position) {
  bot.tapAt = at;
  bot.tapPosition = position;
}

engine::Vec2 HalfOfScreen(engine::Engine& e, int side) {
  const auto& screen = e.screen();
  return {static_cast<float>(screen.width) * (side == 1 ? 0.75f : 0.25f),
          static_cast<float>(screen.height) * 0.4f};
}

// The middle of a shown object on the screen, as a finger aims at it.
std::optional<engine::Vec2> CentreOf(engine::Engine& e, const engine::GameObject* object) {
  if (!object) return std::nullopt;
  auto node = engine::UiSystem::NodeOf(e, *object);
  if (!node) return std::nullopt;
  return node->matrix.Apply(node->rect.Center());
}

std::optional<engine::Vec2> ButtonFor(engine::Engine& e, std::string_view method) {
  engine::Button* button = engine::UiSystem::FindByHandler(e, method);
  if (!button) return std::nullopt;
  return CentreOf(e, &button->gameObject());
}

bool IsOpen(const engine::Ref<game::PopUp>& popup) {
  const game::PopUp* p = popup.get();
  return p && p->isOpen && p->gameObject().activeInHierarchy();
}

bool TutorialUnderWay() {
  const auto& s = game::SetupManager::S();
  return !s.tutorial1Played || !s.tutorial2Played || !s.tutorial3Played;
}

// The side to strike now, or 0 for none yet.
int ChooseSide(engine::Engine& e, Bot& bot, const CharacterController& hero,
               const NpcManager& director, float reaction) {
  const float heroX = hero.transform().position().x;
  const float reach = hero.baseRange + hero.baseReach;
  int side = 0;
  float best = 1e9f;
  for (int i = 0; i < 2; ++i) {
    const int s = i == 0 ? -1 : 1;
    Npc* front = director.GetFrontNpc(s);
    if (!front) continue;
    // A blocking brute is struck where it stands, a teleported blinker where it now stands:
    // behind the hero.
    if (front->IsTriggered()) return front->isBlinker ? -s : s;
    if (front->id() != bot.judged[i]) {
      bot.judged[i] = front->id();
      bot.early[i] = bot.random.Value() < kEarlyChance;
    }
    const float distance = std::fabs(front->transform().position().x - heroX);
    const bool closing = front->state == Npc::States::Running;
    const float travel =
        closing ? front->speed * e.timeScale() * static_cast<float>(reaction + kStrikeLag) : 0.0f;
    const float margin = bot.early[i] ? kEarlyMargin : 0.0f;
    const float ahead = distance - travel - (reach - kWithinReach);
    if (ahead <= margin && ahead < best) {
      best = ahead;
      side = s;
    }
  }
  return side;
}

void PlayTheFight(engine::Engine& e, Bot& bot, SurvivalManager& run, double now) {
  CharacterController* hero = CharacterController::player();
  NpcManager* director = NpcManager::instance();
  if (!hero || !director) return;

  // The buff bar: now and then one of the stones on offer.
  if (IsOpen(run.buffBar) && !bot.stoneDecided) {
    bot.stoneDecided = true;
    if (bot.random.Value() < kStoneChance) {
      std::vector<engine::GameObject*> offered;
      for (const auto& button : run.buffs)
        if (button && button->activeInHierarchy()) offered.push_back(button.get());
      if (!offered.empty()) {
        const int pick = bot.random.Range(0, static_cast<int>(offered.size()));
        if (auto at = CentreOf(e, offered[static_cast<size_t>(pick)]))
          Plan(bot, now + Draw(bot, 0.5f, 1.2f), *at);
      }
    }
    return;
  }

  // A tutorial prompt stops time and waits for the hinted half.
  if (e.timeScale() == 0.0f) {
    const bool right = director->tapRight && director->tapRight->activeSelf();
    const bool left = director->tapLeft && director->tapLeft->activeSelf();
    if (right || left)
      Plan(bot, now + Draw(bot, kReactionMin, kReactionMax) + 0.2, HalfOfScreen(e, right ? 1 : -1));
    return;
  }
  // The tutorial's enemies strike on the prompts; taps in between do nothing.
  if (director->isSurvival && TutorialUnderWay()) return;
  if (hero->state != CharacterController::States::Idle) return;
  if (game::InputManager* input = game::InputManager::instance();
      !input || !input->gameObject().activeInHierarchy())
    return;

  const float reaction = Draw(bot, kReactionMin, kReactionMax);
  int side = ChooseSide(e, bot, *hero, *director, reaction);
  if (side == 0) return;
  if (bot.random.Value() < kWrongSideChance) side = -side;
  Plan(bot, now + reaction, HalfOfScreen(e, side));
}

}  // namespace

uint64_t BotSeed(uint64_t runSeed) {
  // One splitmix64 round: nearby run seeds give unrelated bot streams.
  uint64_t z = runSeed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Step(engine::Engine& e, Bot& bot) {
  const double now = e.unscaledTime();
  if (bot.tapAt >= 0) {
    if (now + 1e-9 < bot.tapAt) return;  // still reacting
    e.input().QueueTap(bot.tapPosition);
    bot.tapAt = -1;
    bot.restUntil = now + kRest;
    ++bot.taps;
    return;
  }
  if (now < bot.restUntil) return;

  // A video plays to its end; a reward popup is read, then closed, on any screen.
  if (const auto* ad = game::VideoAdPopup::instance(); ad && ad->playing()) return;
  if (auto* reward = game::GotRewardPopup::instance(); reward && reward->showing()) {
    if (auto at = CentreOf(e, reward->gameObject().FindChild("Collect")))
      Plan(bot, now + Draw(bot, 0.8f, 1.6f), *at);
    return;
  }

  SurvivalManager* run = SurvivalManager::instance();
  if (!run) {
    if (VisitScreens(e, bot, now)) return;
    // A screen with a way into a run (the main menu): take it.
    if (auto at = ButtonFor(e, "SurvivalClicked")) Plan(bot, now + Draw(bot, 0.6f, 1.2f), *at);
    return;
  }
  if (run->id() != bot.runSeen) {
    bot.runSeen = run->id();
    bot.runStartedAt = now;
  }
  if (IsOpen(run->gameOverPopUp)) {
    if (run->id() != bot.gameOverRun) {
      bot.gameOverRun = run->id();
      bot.gameOverSeenAt = now;
      bot.answeredGameOver = false;
      bot.leftGameOver = false;
      ++bot.runsFinished;
      bot.finished = true;
      LogRun(e, bot, now);
      ChooseVisit(e, bot);
    }
    // Once the bot has tapped its way out, it waits for the next screen; a tap that something
    // else caught is tried again after a while.
    if (bot.leftGameOver && now - bot.leftGameOverAt > kGameOverRetry) bot.leftGameOver = false;
    if (bot.leftGameOver || now - bot.gameOverSeenAt < kGameOverPause) return;
    // Now and then the offered video that doubles the run's souls, once a game over.
    if (!bot.answeredGameOver) {
      bot.answeredGameOver = true;
      if (bot.random.Value() < kDoubleSoulsChance)
        if (auto at = ButtonFor(e, "DoubleSoulButton")) {
          Plan(bot, now + Draw(bot, 0.3f, 0.7f), *at);
          return;
        }
    }
    // When the run goes on past the game over, play again.
    // Some game overs lead to the items or packs screen first; the run seen stays counted.
    if (bot.visit && VisitScreens(e, bot, now)) {
      bot.leftGameOver = true;
      bot.leftGameOverAt = now;
      bot.stoneDecided = false;
      bot.judged[0] = bot.judged[1] = {};
      return;
    }
    if (auto at = ButtonFor(e, "SurvivalClicked")) {
      Plan(bot, now, *at);
      bot.leftGameOver = true;
      bot.leftGameOverAt = now;
      bot.leftGameOverAt = now;
      bot.stoneDecided = false;
      bot.judged[0] = bot.judged[1] = {};
    }
    return;
  }
  if (game::SettingsMenu* pause = run->settingsPop.get(); pause && pause->isOpen) {
    // Something else paused the game (the window lost focus): resume.
    if (auto at = CentreOf(e, pause->gameObject().FindChild("Resume")))
      Plan(bot, now + Draw(bot, 0.4f, 0.8f), *at);
    return;
  }
  PlayTheFight(e, bot, *run, now);
}

bool Finished(engine::Engine&, const Bot& bot) {
  return bot.finished;
}

}  // namespace app::autoplay

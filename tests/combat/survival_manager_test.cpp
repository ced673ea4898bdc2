#include "combat/survival_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "combat/audio_manager.h"
#include "combat/character_controller.h"
#include "combat/npc_manager.h"
#include "content/scenes/scene_list.h"
#include "engine/audio_source.h"
#include "engine/ui_button.h"
#include "engine/ui_system.h"
#include "engine/ui_text.h"
#include "foundation/economy_manager.h"
#include "foundation/fade_manager.h"
#include "foundation/input_gate.h"
#include "foundation/input_manager.h"
#include "foundation/observer_center.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"
#include "support/game_fixture.h"
#include "ui/pop_up.h"
#include "ui/settings_menu.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using test::GameFixture;
using States = CharacterController::States;

// The shipped assets without the fighters' rigs: for the tests of the run's arithmetic, which do
// not need figures (reading the rigs is most of a scene's start-up in the sanitizer build).
const fs::path& AssetsWithoutFigures() {
  static testsupport::TempDir dir;
  static const bool made = [] {
    for (const auto& entry : fs::directory_iterator(SOULSTREET_ASSET_DIR))
      if (entry.path().filename() != "Skeletons")
        fs::create_directory_symlink(entry.path(), dir.path() / entry.path().filename());
    return true;
  }();
  (void)made;
  return dir.path();
}

enum class Figures { Real, None };

// The real fight scene on a booted profile whose tutorials are done.
class FightScene {
 public:
  GameFixture game;

  // `stones` holds the stock of pack items 0 (soul), 1 (score) and 4 (progress).
  // A fresh profile (`tutorialsDone` false) starts with the tutorial.
  explicit FightScene(std::vector<std::pair<int, int>> stones = {}, Figures figures = Figures::Real,
                      bool tutorialsDone = true)
      : game(figures == Figures::Real ? GameFixture::Options()
                                      : GameFixture::Options().Assets(AssetsWithoutFigures())) {
    if (tutorialsDone)
      for (const char* key : {"tutorial1Played", "tutorial2Played", "tutorial3Played"})
        game.prefs().SetInt(key, 1);
    for (auto [index, amount] : stones)
      game.prefs().SetInt("updatedPackItem" + std::to_string(index), amount);
    EXPECT_TRUE(game.Boot());
    engine().SetScenes(SceneList());
    engine().LoadScene(kFightScenePosition);
    game.Step();
  }

  engine::Engine& engine() { return game.engine(); }
  SurvivalManager& run() { return *SurvivalManager::instance(); }
  CharacterController& hero() { return *CharacterController::player(); }
  NpcManager& director() { return *NpcManager::instance(); }
  SettingsMenu& pause() { return *run().settingsPop; }
  bool inputShown() { return InputManager::instance()->gameObject().activeSelf(); }
  int savedSouls() { return game.prefs().GetInt("souls", 0); }
  void PostKill(float score, int soul) {
    ObserverCenter::GetInstance()->PostMessage("OnEnemyKilled", EnemyKillInfo{score, soul});
    game.Step();
  }
  // An unblocked blow from the right.
  void KillHero() {
    hero().hatOn = false;
    hero().GotHit(1, nullptr);
    game.Step();
  }
  void TapAt(float fx, float fy) {
    engine().input().QueueTap({engine().screen().width * fx, engine().screen().height * fy});
  }
};

struct KillCase {
  const char* name;
  int soulYield;  // the weapon's soul stat
  float score;    // of the kill record
  int soul;       // kill weight
  int waves;      // the director's wave count
  int stone;      // -1 none, 1 score stone, 2 soul stone
  int souls;      // credited
  int points;     // scored
};
void PrintTo(const KillCase& c, std::ostream* os) {
  *os << c.name;
}

class KillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillTest, TurnsAKillIntoSoulsAndScore) {
  const KillCase& c = GetParam();
  FightScene fight({{0, 1}, {1, 1}}, Figures::None);
  EquippedItemOf(0).baseStats.at(1) = c.soulYield;
  if (c.stone >= 0) fight.run().StoneUsed(c.stone);
  fight.director().numberOfWaves = c.waves;
  const int walletBefore = EconomyManager::GetInstance()->souls;
  fight.PostKill(c.score, c.soul);
  EXPECT_EQ(fight.run().soulsGained, c.souls);
  EXPECT_EQ(EconomyManager::GetInstance()->souls - walletBefore, c.souls);
  EXPECT_EQ(fight.run().score, c.points);
}

INSTANTIATE_TEST_SUITE_P(
    Kills, KillTest,
    ::testing::Values(KillCase{"ThugDoubledByTheWallet", 3, 1.0f, 1, 0, -1, 6, 8},
                      KillCase{"ThugWithTheSoulStone", 3, 1.0f, 1, 0, 2, 12, 8},
                      KillCase{"ThugAtAHundredWaves", 3, 1.0f, 1, 100, -1, 8, 8},
                      KillCase{"BonusCapsAtHalf", 3, 1.0f, 1, 400, -1, 8, 8},
                      KillCase{"Brute", 3, 2.0f, 2, 0, -1, 12, 16},
                      KillCase{"BruteWithTheScoreStone", 3, 2.0f, 2, 0, 1, 12, 20},
                      KillCase{"ScoreIsTruncated", 3, 1.05f, 1, 0, -1, 6, 8},
                      KillCase{"NoSoulYield", 0, 2.0f, 2, 0, -1, 0, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SurvivalRun, TheScoreFigureFollowsTheSoulsFigure) {
  FightScene fight({}, Figures::None);
  EquippedItemOf(0).baseStats.at(1) = 0;
  fight.PostKill(2.0f, 2);
  fight.game.StepSeconds(2);
  EXPECT_EQ(fight.run().score, 16);
  EXPECT_EQ(fight.run().scoreText->text, "0") << "no souls moved, so the figures stay";
  EquippedItemOf(0).baseStats.at(1) = 3;
  fight.PostKill(1.0f, 1);
  fight.game.StepSeconds(3);
  EXPECT_EQ(fight.run().soulsGainedText->text, "6");
  EXPECT_EQ(fight.run().scoreText->text, "24");
}

TEST(SurvivalRun, TheFightStartsAfterTheBuffBar) {
  struct Case {
    std::vector<std::pair<int, int>> stones;
    double start;  // seconds after the scene opened
    bool bar;
  };
  for (const Case& c : {Case{{}, 1.05, false}, Case{{{4, 2}}, 3.55, true}}) {
    SCOPED_TRACE(c.start);
    FightScene fight(c.stones, Figures::None);
    EXPECT_EQ(fight.run().buffBar->isOpen, c.bar);
    if (c.bar) {
      EXPECT_TRUE(fight.run().buffs[0]->activeSelf()) << "the progress stone is in stock";
      EXPECT_FALSE(fight.run().buffs[1]->activeSelf());
      EXPECT_FALSE(fight.run().buffs[2]->activeSelf());
    }
    fight.game.StepSeconds(c.start - 0.05);
    EXPECT_FALSE(fight.inputShown());
    EXPECT_FALSE(fight.director().isActive);
    fight.game.StepSeconds(0.1);
    EXPECT_TRUE(fight.inputShown());
    EXPECT_TRUE(fight.director().isActive);
    EXPECT_FALSE(fight.run().buffBar->isOpen);
  }
}

struct StoneCase {
  const char* name;
  std::vector<std::pair<int, int>> stock;  // pack item, amount
  std::vector<int> presses;                // StoneUsed arguments in order
  std::vector<std::pair<int, int>> after;  // pack item, amount expected
  bool scoreStone, soulStone;
};
void PrintTo(const StoneCase& c, std::ostream* os) {
  *os << c.name;
}

class StoneTest : public ::testing::TestWithParam<StoneCase> {};

// A double tap on the bar, or a button for a stone that is not in stock, spends nothing.
TEST_P(StoneTest, AtMostOneStoneInStockIsSpent) {
  const StoneCase& c = GetParam();
  FightScene fight(c.stock, Figures::None);
  for (int no : c.presses) fight.run().StoneUsed(no);
  const auto& items = SetupManager::S().data->packItems;
  for (auto [index, amount] : c.after) {
    EXPECT_EQ(items[static_cast<size_t>(index)].amount, amount) << "pack item " << index;
    EXPECT_EQ(fight.game.prefs().GetInt("updatedPackItem" + std::to_string(index), 0), amount);
  }
  EXPECT_EQ(fight.run().scoreStoneUsed, c.scoreStone);
  EXPECT_EQ(fight.run().soulStoneUsed, c.soulStone);
}

INSTANTIATE_TEST_SUITE_P(
    Stones, StoneTest,
    ::testing::Values(
        StoneCase{"OneSoulStoneTappedTwice", {{0, 1}}, {2, 2}, {{0, 0}}, false, true},
        StoneCase{"NoneInStock", {{1, 0}}, {1}, {{1, 0}}, false, false},
        StoneCase{"ANegativeStockIsLeftAlone", {{0, -1}}, {2}, {{0, -1}}, false, false},
        StoneCase{
            "OnlyTheFirstOfTwoKinds", {{0, 3}, {1, 3}}, {1, 2}, {{0, 3}, {1, 2}}, true, false},
        StoneCase{"TheProgressStone", {{4, 2}}, {0, 0}, {{4, 1}}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SurvivalRun, PauseStopsTimeAndResumeLetsItRunAgain) {
  FightScene fight({}, Figures::None);
  fight.game.StepSeconds(1.2);
  ASSERT_TRUE(fight.inputShown());
  fight.TapAt(0.95f, 0.95f);  // the upper right corner
  fight.game.Step();
  EXPECT_TRUE(fight.pause().isOpen);
  EXPECT_EQ(fight.engine().timeScale(), 0.0f);
  EXPECT_FALSE(fight.inputShown());
  const double frozen = fight.engine().time();
  fight.game.StepSeconds(1);
  EXPECT_EQ(fight.engine().time(), frozen);

  fight.pause().Close();
  EXPECT_EQ(fight.engine().timeScale(), 1.0f);
  EXPECT_TRUE(fight.inputShown());

  fight.engine().PressKey(engine::Key::Escape);
  fight.game.Step();
  EXPECT_TRUE(fight.pause().isOpen);
  EXPECT_EQ(fight.engine().timeScale(), 0.0f);
  fight.engine().PressKey(engine::Key::Escape);
  fight.game.Step();
  EXPECT_FALSE(fight.pause().isOpen);
  EXPECT_EQ(fight.engine().timeScale(), 1.0f);

  fight.engine().SetAppPaused(true);
  EXPECT_TRUE(fight.pause().isOpen) << "losing focus pauses the run";
  fight.pause().Close();

  fight.KillHero();
  fight.TapAt(0.95f, 0.95f);
  fight.game.Step();
  EXPECT_FALSE(fight.pause().isOpen) << "no pause menu after death";
  fight.engine().SetAppPaused(true);
  EXPECT_FALSE(fight.pause().isOpen);
}

TEST(SurvivalRun, TheCornerTapIsNotAStrike) {
  FightScene fight({}, Figures::None);
  fight.game.StepSeconds(1.2);
  fight.TapAt(0.95f, 0.95f);
  fight.game.Step(2);
  fight.pause().Close();
  fight.game.Step();
  EXPECT_TRUE(fight.hero().moveQueue.empty());
  EXPECT_EQ(fight.hero().state, States::Idle);
}

TEST(SurvivalRun, GameOverSavesTheSoulsOnceAndRecordsTheRun) {
  FightScene fight;
  fight.game.StepSeconds(1.2);
  EquippedItemOf(0).baseStats.at(1) = 3;
  fight.PostKill(2.0f, 2);
  const int wallet = EconomyManager::GetInstance()->souls;
  ASSERT_EQ(fight.run().soulsGained, 12);
  ASSERT_EQ(fight.savedSouls(), 0) << "kills are credited, not saved";
  ASSERT_EQ(fight.director().numberOfWaves, 1) << "mastery 0 and the first wave";

  fight.KillHero();
  EXPECT_EQ(fight.savedSouls(), wallet);
  EXPECT_EQ(SetupManager::S().lastScore, 16);
  EXPECT_EQ(SetupManager::S().tempHighScore, 16) << "no social id: the pending best";
  EXPECT_EQ(fight.director().speed, 0.0f);
  // One wave from mastery 0 keeps it (d = 0 is neither below 0 nor above 0).
  EXPECT_EQ(SetupManager::S().mastery, 0);
  EXPECT_FALSE(fight.game.prefs().HasKey("mastery")) << "an unchanged mastery is not saved";

  fight.game.StepSeconds(1.9);
  EXPECT_FALSE(fight.run().gameOverPopUp->isOpen);
  fight.game.StepSeconds(0.2);
  EXPECT_TRUE(fight.run().gameOverPopUp->isOpen);
  EXPECT_FALSE(fight.run().hudPopUp->isOpen);

  // A second death message changes nothing, and the open popup credits nothing more.
  ObserverCenter::GetInstance()->PostMessage("OnPlayerKilled", 0);
  fight.game.StepSeconds(3);
  EXPECT_EQ(EconomyManager::GetInstance()->souls, wallet);
  EXPECT_EQ(fight.savedSouls(), wallet);
  EXPECT_EQ(fight.run().soulsGained, 12);
}

TEST(SurvivalRun, WithASocialIdTheScoreRaisesTheDailyBest) {
  FightScene fight({}, Figures::None);
  SetupManager::S().socialId = "player-1";
  SetupManager::S().dailyHighScore = 10;
  std::vector<int> posted;
  Seams().sendNewScore = [&posted](int score) { posted.push_back(score); };
  fight.PostKill(3.0f, 2);
  fight.KillHero();
  EXPECT_EQ(posted, std::vector<int>{24});
  EXPECT_EQ(SetupManager::S().dailyHighScore, 24);
  EXPECT_EQ(SetupManager::S().tempHighScore, 0);
}

TEST(SurvivalRun, TheBestScoreAchievementIsTheHighestBelowTheScore) {
  FightScene fight({}, Figures::None);
  const auto& list = SetupManager::S().data->achievementCategories[0].achievements;
  ASSERT_GE(list.size(), 3u);
  fight.run().score = list[1].amount;  // equal: not completed
  fight.run().CheckScoreAchievements();
  EXPECT_TRUE(list[0].achieved);
  EXPECT_FALSE(list[1].achieved);
  fight.run().score = list[1].amount + 1;
  fight.run().CheckScoreAchievements();
  EXPECT_TRUE(list[1].achieved);
  EXPECT_FALSE(list[2].achieved);
}

TEST(SurvivalRun, ScreenButtonsLoadTheirScenesWhileNoLoaderIsBound) {
  struct Case {
    const char* method;
    int position;
  };
  for (Case c : {Case{"ItemsClicked", 2}, Case{"PacksClicked", 5}, Case{"SurvivalClicked", 3},
                 Case{"BackToMainMenu", 1}}) {
    SCOPED_TRACE(c.method);
    FightScene fight({}, Figures::None);
    fight.engine().SetTimeScale(0);
    fight.run().CallMethod(c.method, {});
    fight.game.Step();
    EXPECT_EQ(fight.engine().activeScene(), c.position);
    EXPECT_EQ(fight.engine().timeScale(), 1.0f);
  }
}

// Leaving the fight while a move holds it: the slow-motion loop must not follow into the menus
// and the dimmed screen must clear.
TEST(SurvivalRun, LeavingDuringSlowedTimeStopsItsLoopAndLiftsTheTint) {
  for (bool block : {false, true}) {
    SCOPED_TRACE(block ? "block" : "slowed time");
    FightScene fight;
    fight.game.StepSeconds(1.2);
    CharacterController& hero = fight.hero();
    AudioManager& audio = *AudioManager::instance();
    if (block) {
      hero.hatBlockChance = 100;
      hero.GotHit(1, nullptr);
      ASSERT_TRUE(hero.blockState);
    } else {
      hero.slowTimeProcTime = -1;
      hero.lightningProcTime = 1e6f;
      EquippedItemOf(0).baseStats.at(3) = 20;
      ASSERT_TRUE(hero.CheckProcs());
      ASSERT_TRUE(hero.timeSlowed);
      ASSERT_TRUE(audio.effect2Source->isPlaying());
    }
    // Before the move's own moment (the block's counter lifts the tint itself).
    fight.game.StepSeconds(0.2);
    ASSERT_GT(FadeManager::instance()->alpha(), 0.0f);
    auto* device = engine::AudioSource::NullDevice(fight.engine());
    ASSERT_NE(device, nullptr);
    device->ClearHistory();

    fight.run().BackToMainMenu();
    fight.game.Step();
    ASSERT_EQ(CharacterController::player(), nullptr);
    EXPECT_FALSE(audio.effect2Source->isPlaying());
    EXPECT_FALSE(audio.effect2Source->loop());
    for (const auto& record : device->History())
      EXPECT_NE(record.clip, audio.slowEnd->Name()) << "the slowdown did not end, the fight did";
    fight.game.StepSeconds(1);
    EXPECT_LE(FadeManager::instance()->alpha(), 0.0f);
  }
}

// True when a press at (fx, fy) lands on a button that closes the pause menu or leaves the run.
bool LeavesThePause(engine::Engine& e, float fx, float fy) {
  const engine::Vec2 at{e.screen().width * fx, e.screen().height * fy};
  for (engine::GameObject* o = engine::UiSystem::HitTest(e, at); o; o = o->parent())
    if (const auto* button = o->GetComponent<engine::Button>()) {
      for (const auto& handler : button->onClick)
        if (handler.method == "Close" || handler.method == "CloseWithoutSound" ||
            handler.method == "BackToMainMenu")
          return true;
      return false;
    }
  return false;
}

bool Shown(const engine::ObjectRef& object) {
  return object && object->activeSelf();
}

// On a first run, the pause menu opened while a tutorial prompt waits holds the fight: taps
// anywhere on it (its toggles included, the way a player tries them) neither answer the prompt
// nor let time run, and Resume brings the prompt back, still waiting.
TEST(SurvivalRun, ThePauseMenuHoldsEveryTutorialPrompt) {
  FightScene fight({}, Figures::None, /*tutorialsDone=*/false);
  engine::Engine& e = fight.engine();
  const auto& s = SetupManager::S();
  const float xs[] = {0.03f, 0.2f, 0.365f, 0.5f, 0.635f, 0.8f, 0.97f};
  const float ys[] = {0.03f, 0.3f, 0.5f, 0.628f, 0.8f, 0.97f};
  int prompts = 0;
  while ((!s.tutorial2Played || !s.tutorial3Played) && prompts < 8) {
    int frames = 0;
    while (e.timeScale() != 0.0f && frames < 60 * 40) {
      fight.game.Step();
      ++frames;
    }
    ASSERT_EQ(e.timeScale(), 0.0f) << "no prompt came after prompt " << prompts;
    ++prompts;
    SCOPED_TRACE(prompts);
    const bool right = Shown(fight.director().tapRight);
    ASSERT_NE(right, Shown(fight.director().tapLeft)) << "one hint at a time";
    const int score = fight.run().score;
    const double frozen = e.time();

    e.PressKey(engine::Key::Escape);
    fight.game.Step();
    ASSERT_TRUE(fight.pause().isOpen);
    fight.game.Step(8);
    // Every point twice, so that the toggles end as they began.
    for (int round = 0; round < 2; ++round)
      for (float fx : xs)
        for (float fy : ys) {
          if (LeavesThePause(e, fx, fy)) continue;
          fight.TapAt(fx, fy);
          fight.game.Step(2);
          ASSERT_EQ(e.timeScale(), 0.0f) << "a tap at " << fx << ", " << fy << " let time run";
          ASSERT_TRUE(fight.pause().isOpen);
        }
    EXPECT_EQ(e.time(), frozen);
    EXPECT_EQ(fight.run().score, score);
    EXPECT_TRUE(fight.hero().moveQueue.empty());
    EXPECT_FALSE(fight.inputShown());

    // Resume, through the menu's own button.
    ASSERT_TRUE(engine::UiSystem::ClickByHandler(e, "Close"));
    fight.game.Step();
    EXPECT_FALSE(fight.pause().isOpen);
    fight.game.Step(20);
    EXPECT_EQ(e.timeScale(), 0.0f) << "the prompt waits again";
    EXPECT_EQ(Shown(fight.director().tapRight), right);
    EXPECT_EQ(e.time(), frozen);

    // The hinted tap answers it.
    fight.TapAt(right ? 0.75f : 0.25f, 0.4f);
    fight.game.Step(2);
    EXPECT_NE(e.timeScale(), 0.0f);
    fight.game.Step(30);  // the strike lands
  }
  EXPECT_GE(prompts, 3) << "a prompt for the thugs, the brute and the blinker";
}

// Each tutorial prompt of a first run shows its fight's lesson under the hint: none for the
// thugs, why a brute is struck twice, why a blinker is struck where it lands.
TEST(SurvivalRun, EveryTutorialPromptTeachesItsFightsLesson) {
  FightScene fight({}, Figures::None, /*tutorialsDone=*/false);
  engine::Engine& e = fight.engine();
  const auto& s = SetupManager::S();
  std::vector<std::string> lessons;
  while ((!s.tutorial2Played || !s.tutorial3Played) && lessons.size() < 8) {
    for (int frames = 0; e.timeScale() != 0.0f && frames < 60 * 40; ++frames) fight.game.Step();
    ASSERT_EQ(e.timeScale(), 0.0f) << "no prompt came after " << lessons.size();
    const bool right = Shown(fight.director().tapRight);
    engine::GameObject* hint = (right ? fight.director().tapRight : fight.director().tapLeft).get();
    engine::GameObject* lesson = hint->FindChild("Lesson");
    ASSERT_NE(lesson, nullptr);
    lessons.push_back(lesson->activeInHierarchy() ? lesson->GetComponent<engine::Text>()->text
                                                  : "");
    fight.TapAt(right ? 0.75f : 0.25f, 0.4f);
    fight.game.Step(32);
  }
  const std::string brute = "Brutes block the first strike. Strike again before they hit back!";
  const std::string blinker = "Blinkers teleport behind you. Turn and strike where they land!";
  const std::vector<std::string> expected = {"", "", brute, brute, blinker, blinker};
  EXPECT_EQ(lessons, expected);
}

// Closing the pause menu gives back the time scale it found: slowed time goes on slowed, a
// waiting prompt keeps waiting, the running fight runs at 1.
TEST(SurvivalRun, ClosingThePauseMenuGivesBackTheTimeScaleItFound) {
  for (float scale : {1.0f, 0.7f, 0.0f}) {
    SCOPED_TRACE(scale);
    FightScene fight({}, Figures::None);
    fight.game.StepSeconds(1.2);
    fight.engine().SetTimeScale(scale);
    fight.pause().Open();
    fight.pause().Open();  // a second opening (the app pausing too) keeps what the first took
    fight.game.Step(4);
    EXPECT_EQ(fight.engine().timeScale(), 0.0f);
    fight.pause().Close();
    EXPECT_EQ(fight.engine().timeScale(), scale);
    EXPECT_TRUE(fight.inputShown());
    fight.pause().Close();  // closing what is already closing changes nothing
    EXPECT_EQ(fight.engine().timeScale(), scale);
  }
  // Opened before the fight starts, it leaves the input reader off for the start to show it.
  FightScene early({}, Figures::None);
  ASSERT_FALSE(early.inputShown());
  early.pause().Open();
  early.pause().Close();
  EXPECT_FALSE(early.inputShown());
  early.game.StepSeconds(1.2);
  EXPECT_TRUE(early.inputShown());
}

// A death while the pause menu is open or fading out ends on a game-over popup that answers.
TEST(SurvivalRun, ADeathUnderThePauseMenuLeavesAWorkingGameOverPopup) {
  for (bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing" : "open");
    FightScene fight({}, Figures::None);
    engine::Engine& e = fight.engine();
    fight.game.StepSeconds(1.2);
    e.PressKey(engine::Key::Escape);
    fight.game.Step(3);
    ASSERT_TRUE(fight.pause().isOpen);
    if (closing) {
      fight.pause().Close();
      fight.game.Step(2);
    }
    fight.KillHero();
    EXPECT_FALSE(fight.pause().gameObject().activeSelf()) << "no dead panel stays behind";
    EXPECT_EQ(e.timeScale(), 1.0f);
    fight.game.StepSeconds(2.5);
    ASSERT_TRUE(fight.run().gameOverPopUp->isOpen);
    EXPECT_TRUE(InputGate::Held());
    // Escape and the corner open nothing over it.
    e.PressKey(engine::Key::Escape);
    fight.TapAt(0.95f, 0.95f);
    fight.game.Step(2);
    EXPECT_FALSE(fight.pause().gameObject().activeSelf());
    ASSERT_TRUE(engine::UiSystem::ClickByHandler(e, "SurvivalClicked"));
    fight.game.Step(2);
    ASSERT_NE(SurvivalManager::instance(), nullptr);
    EXPECT_FALSE(SurvivalManager::instance()->gameOver()) << "a new run";
  }
}

}  // namespace
}  // namespace game

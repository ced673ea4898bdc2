#include "combat/survival_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "combat/character_controller.h"
#include "combat/npc_manager.h"
#include "engine/ui_text.h"
#include "foundation/economy_manager.h"
#include "foundation/input_gate.h"
#include "foundation/input_manager.h"
#include "foundation/observer_center.h"
#include "foundation/pad_controls.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"
#include "foundation/tool_manager.h"
#include "ui/pop_up.h"
#include "ui/settings_menu.h"

namespace game {

namespace {

// The number of stones of pack item `index` in stock (0 for a position the catalogue lacks).
SetupManager::PackItem* Stone(int index) {
  auto& data = SetupManager::S().data;
  if (!data || index < 0 || static_cast<size_t>(index) >= data->packItems.size()) return nullptr;
  return &data->packItems[static_cast<size_t>(index)];
}

int StonesInStock(int index) {
  const SetupManager::PackItem* stone = Stone(index);
  return stone ? stone->amount : 0;
}

void SetShown(const engine::ObjectRef& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

void Open(const engine::Ref<PopUp>& popup) {
  if (PopUp* p = popup.get()) p->Open();
}

void Close(const engine::Ref<PopUp>& popup) {
  if (PopUp* p = popup.get()) p->Close();
}

}  // namespace

void SurvivalManager::OnCreated() {
  engine().SetInstance(this);
}

void SurvivalManager::OnDestroyed() {
  engine().ClearInstance(this);
}

void SurvivalManager::OnStart() {
  // Kills score by variety and the tutorial runs.
  if (NpcManager* manager = NpcManager::instance()) manager->isSurvival = true;
  // The buff bar stays up longer when there are stones to choose from.
  const bool anyStone = StonesInStock(progressStoneIndex) > 0 ||
                        StonesInStock(scoreStoneIndex) > 0 || StonesInStock(soulStoneIndex) > 0;
  Invoke("CloseBuffBar", anyStone ? buffBarTime : noBuffTime);
  // No taps reach the hero until the fight starts.
  if (InputManager* input = InputManager::instance()) input->gameObject().SetActive(false);
  scoreStoneUsed = false;
  soulStoneUsed = false;
  Open(hudPopUp);
  // Formatted as every later figure is (and a whole string moved in, rather than a literal
  // copied over the old text, which GCC 12's overflow check misjudges once inlined).
  const std::string zero = ToolManager::SetNumberFormat(0);
  if (engine::Text* t = soulsGainedText.get()) t->text = zero;
  if (engine::Text* t = scoreText.get()) t->text = zero;
  ObserverCenter* bus = ObserverCenter::GetInstance();
  bus->AddObserver("OnEnemyKilled", "OnEnemyKilledReceived", gameObject());
  bus->AddObserver("OnPlayerKilled", "OnPlayerKilledReceived", gameObject());
  // Only the stones in stock are offered.
  if (anyStone) {
    Open(buffBar);
    // A pad picks its stone like a button of a menu.
    PadControls::OfferChoices(engine(), buffBar.get());
    SetShown(buffs[0], StonesInStock(progressStoneIndex) > 0);
    SetShown(buffs[1], StonesInStock(scoreStoneIndex) > 0);
    SetShown(buffs[2], StonesInStock(soulStoneIndex) > 0);
  }
}

// ---- stones and the start of the fight -------------------------------------------------------

void SurvivalManager::StoneUsed(int no) {
  // One stone per run, and never one that is not in stock: a double tap on the bar must neither
  // spend twice nor save a negative count.
  const int index = no == 0 ? progressStoneIndex : no == 1 ? scoreStoneIndex : soulStoneIndex;
  SetupManager::PackItem* stone = Stone(index);
  if (stoneSpent_ || !stone || stone->amount <= 0) return;
  stoneSpent_ = true;
  stone->Use(1);
  if (no == 0) {
    if (NpcManager* manager = NpcManager::instance()) manager->UseProgressStone();
    ShowProgressStone();
  } else if (no == 1) {
    scoreStoneUsed = true;
    ShowScoreStone();
  } else {
    soulStoneUsed = true;
    ShowSoulStone();
  }
  Close(buffBar);
}

void SurvivalManager::ShowProgressStone() {
  Open(progressStonePop);
  Invoke("HideProgressStone", 2);
}
void SurvivalManager::ShowScoreStone() {
  Open(scoreStonePop);
  Invoke("HideScoreStone", 2);
}
void SurvivalManager::ShowSoulStone() {
  Open(soulStonePop);
  Invoke("HideSoulStone", 2);
}
void SurvivalManager::HideProgressStone() {
  Close(progressStonePop);
}
void SurvivalManager::HideScoreStone() {
  Close(scoreStonePop);
}
void SurvivalManager::HideSoulStone() {
  Close(soulStonePop);
}

void SurvivalManager::CloseBuffBar() {
  Invoke("InputOn", 0.05);
  PadControls::OfferChoices(engine(), nullptr);
  if (CharacterController* hero = CharacterController::player()) {
    const float now = static_cast<float>(engine().time());
    hero->slowTimeProcTime = now + hero->slowTimeCooldown;
    hero->lightningProcTime = now + hero->lightningCooldown;
  }
  if (PopUp* bar = buffBar.get(); bar && bar->isOpen) bar->Close();
}

void SurvivalManager::InputOn() {
  if (NpcManager* manager = NpcManager::instance()) manager->Continue();
  if (InputManager* input = InputManager::instance()) input->gameObject().SetActive(true);
}

// ---- kills ------------------------------------------------------------------------------------

void SurvivalManager::OnEnemyKilledReceived(EnemyKillInfo enemyKillInfo) {
  const int s = EquippedItemOf(0).GetStat(1);
  NpcManager* manager = NpcManager::instance();
  const int w = manager ? manager->numberOfWaves : 0;
  // A weapon's soul stat may be anything up to the int range, so the product is taken in 64
  // bits and capped where the wallet caps its totals.
  int64_t base = static_cast<int64_t>(s) * enemyKillInfo.soul;
  if (soulStoneUsed) base *= 2;
  const float factor = 1.0f + std::min(static_cast<float>(w) / 200.0f, 0.5f);
  const int amount = engine::SaturatingInt(static_cast<float>(base) * factor);
  soulsGained = engine::SaturatingAdd(soulsGained, EconomyManager::GetInstance()->GainSoul(amount));
  score = engine::SaturatingAdd(
      score, engine::SaturatingInt(enemyKillInfo.score * (scoreStoneUsed ? 10.0f : 8.0f)));
}

// ---- every frame -------------------------------------------------------------------------------

void SurvivalManager::OnUpdate() {
  engine::Engine& e = engine();
  // The pause corner (and the keyboard's and the gamepad's pause keys).
  const engine::Input& in = e.input();
  // The corner is part of the fight: with another dialog over it a press there belongs to that
  // dialog, and so does Escape.
  SettingsMenu* pause = settingsPop.get();
  if (pause && pause->enabled()) {
    const bool held = InputGate::HeldByOtherThan(*pause);
    if (in.PointerDown() && !held) {
      const engine::Vec2 p = in.PointerPosition();
      if (p.x > static_cast<float>(e.screen().width) / 1.3f &&
          p.y > static_cast<float>(e.screen().height) / 1.3f)
        OpenPauseMenu();
    }
    if (in.KeyDown(engine::Key::Escape) || in.KeyDown(engine::Key::Pause)) {
      if (pause->isOpen)
        pause->Close();
      else if (!held)
        OpenPauseMenu();
    }
  }
  // The souls figure rolls up to the souls gained; the score follows it.
  if (soulsGainedVisual != soulsGained) {
    const float t = engine::Clamp01(3 * e.deltaTime());
    soulsGainedVisual = static_cast<int>(std::ceil(
        engine::Lerp(static_cast<float>(soulsGainedVisual), static_cast<float>(soulsGained), t)));
    if (engine::Text* text = soulsGainedText.get())
      text->text = ToolManager::SetNumberFormat(soulsGainedVisual);
    if (engine::Text* text = scoreText.get(); text && shownScore_ != score) {
      text->text = ToolManager::SetNumberFormat(score);
      shownScore_ = score;
    }
  }
}

void SurvivalManager::OpenPauseMenu() {
  if (SettingsMenu* pause = settingsPop.get()) pause->Open();
}

void SurvivalManager::OnAppPaused(bool paused) {
  CharacterController* hero = CharacterController::player();
  if (paused && hero && hero->state != CharacterController::States::Dead) OpenPauseMenu();
}

// ---- the end of the run ----------------------------------------------------------------------

void SurvivalManager::OnPlayerKilledReceived(int) {
  GameOver();
}

void SurvivalManager::GameOver() {
  // The hero dies once; a second message must not save, score or schedule the screen again.
  if (gameOver_) return;
  gameOver_ = true;
  // No pause menu from now on. One that is open gives back input and time first; switched off,
  // it hides at once rather than stay as a dead panel over the game-over popup.
  if (SettingsMenu* pause = settingsPop.get()) {
    if (pause->isOpen) pause->Close();
    pause->SetEnabled(false);
  }
  NpcManager* manager = NpcManager::instance();
  // The street stops moving under the fallen hero.
  if (manager) manager->speed = 0;
  EconomyManager::GetInstance()->SaveSouls();
  Invoke("GameOverScreen", gameOverDelay);
  SetupManager::UpdateMastery(manager ? manager->numberOfWaves : 0);
  auto& s = SetupManager::S();
  s.lastScore = score;
  // A signed-in player's score goes to the leaderboard; otherwise it waits for a sign-in.
  if (!s.socialId.empty()) {
    RequestScorePost(score);
    s.dailyHighScore = std::max(s.dailyHighScore, score);
  } else {
    s.tempHighScore = std::max(s.tempHighScore, score);
  }
}

void SurvivalManager::GameOverScreen() {
  CountGameOverForAds();
  CheckScoreAchievements();
  Close(hudPopUp);
  Open(gameOverPopUp);
}

void SurvivalManager::CheckScoreAchievements() {
  auto& data = SetupManager::S().data;
  if (!data || data->achievementCategories.empty()) return;
  auto& list = data->achievementCategories[0].achievements;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->amount < score) {
      it->Complete();
      return;
    }
  }
}

// ---- screen buttons --------------------------------------------------------------------------

void SurvivalManager::ItemsClicked() {
  RequestSceneLoad(1);
}
void SurvivalManager::PacksClicked() {
  RequestSceneLoad(4);
}
void SurvivalManager::SurvivalClicked() {
  RequestSceneLoad(2);
}
void SurvivalManager::BackToMainMenu() {
  RequestSceneLoad(0);
}

void SurvivalManager::RankingsClicked(bool) {
  SetShown(loadingObject, true);
  if (SocialIsSignedIn()) {
    RunLeaderboardSteps();
    return;
  }
  engine::Ref<SurvivalManager> self(this);
  SocialSignIn([self](bool success) {
    SurvivalManager* run = self.get();
    if (!run) return;
    SetShown(run->loadingObject, false);
    if (success) run->RunLeaderboardSteps();
  });
}

void SurvivalManager::RunLeaderboardSteps() {
  EnterLeaderboards();
}

bool SurvivalManager::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<SurvivalManager> table(
      engine::Method("StoneUsed", &SurvivalManager::StoneUsed),
      engine::Method("ItemsClicked", &SurvivalManager::ItemsClicked),
      engine::Method("PacksClicked", &SurvivalManager::PacksClicked),
      engine::Method("SurvivalClicked", &SurvivalManager::SurvivalClicked),
      engine::Method("BackToMainMenu", &SurvivalManager::BackToMainMenu),
      engine::Method("RankingsClicked", &SurvivalManager::RankingsClicked),
      engine::Method("CloseBuffBar", &SurvivalManager::CloseBuffBar),
      engine::Method("InputOn", &SurvivalManager::InputOn),
      engine::Method("GameOverScreen", &SurvivalManager::GameOverScreen),
      engine::Method("HideProgressStone", &SurvivalManager::HideProgressStone),
      engine::Method("HideScoreStone", &SurvivalManager::HideScoreStone),
      engine::Method("HideSoulStone", &SurvivalManager::HideSoulStone),
      engine::Method("OnEnemyKilledReceived", &SurvivalManager::OnEnemyKilledReceived),
      engine::Method("OnPlayerKilledReceived", &SurvivalManager::OnPlayerKilledReceived));
  return table.Call(*this, name, arg);
}

}  // namespace game

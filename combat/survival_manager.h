#pragma once
// One survival fight, from the moment the fight scene opens to the game-over screen. It shows
// the HUD, offers the buff stones the player owns for a few seconds before the enemies come,
// starts the waves and the input, turns every kill into score and souls, opens the pause menu
// on a tap in the upper right corner (or Escape, or when the app is paused), and on the hero's
// death saves the results, hands the score over and opens the game-over popup. It also carries
// the handlers of the buttons of the game-over and pause screens that lead elsewhere.

#include <any>
#include <array>
#include <string_view>

#include "engine/engine.h"
#include "engine/handle.h"
#include "foundation/enemy_kill_info.h"

namespace engine {
class Text;
}

namespace game {

class PopUp;
class SettingsMenu;

class SurvivalManager : public engine::Component {
 public:
  // Buff stones by pack item position.
  static constexpr int soulStoneIndex = 0;
  static constexpr int scoreStoneIndex = 1;
  static constexpr int progressStoneIndex = 4;
  // How long the buff bar is offered with and without stones in stock, seconds of game time.
  static constexpr double buffBarTime = 3.5;
  static constexpr double noBuffTime = 1.0;
  // From the death to the game-over popup, seconds of game time.
  static constexpr double gameOverDelay = 2.0;

  static SurvivalManager* instance() {
    return engine::Engine::Current().Instance<SurvivalManager>();
  }

  // Souls credited during this run (already doubled by the wallet), and the figure shown.
  int soulsGained = 0;
  int soulsGainedVisual = 0;
  int score = 0;

  // ---- scene content -------------------------------------------------------------------------
  engine::Ref<engine::Text> soulsGainedText;
  engine::Ref<engine::Text> scoreText;
  engine::Ref<PopUp> hudPopUp;
  engine::Ref<PopUp> gameOverPopUp;
  engine::Ref<SettingsMenu> settingsPop;
  engine::Ref<PopUp> buffBar;
  // The bar's buttons: 0 progress stone, 1 score stone, 2 soul stone.
  std::array<engine::ObjectRef, 3> buffs;
  engine::Ref<PopUp> progressStonePop;
  engine::Ref<PopUp> scoreStonePop;
  engine::Ref<PopUp> soulStonePop;
  engine::ObjectRef loadingObject;

  bool scoreStoneUsed = false;
  bool soulStoneUsed = false;

  // ---- buttons -------------------------------------------------------------------------------
  // The buff bar: 0 progress stone, 1 score stone, any other value the soul stone. At most one
  // stone per run, and only one that is in stock.
  void StoneUsed(int no);
  void ItemsClicked();
  void PacksClicked();
  void SurvivalClicked();
  void BackToMainMenu();
  void RankingsClicked(bool showDaily);

  // ---- the run -------------------------------------------------------------------------------
  void CloseBuffBar();
  void InputOn();
  void ShowProgressStone();
  void ShowScoreStone();
  void ShowSoulStone();
  void HideProgressStone();
  void HideScoreStone();
  void HideSoulStone();
  void OnEnemyKilledReceived(EnemyKillInfo enemyKillInfo);
  void OnPlayerKilledReceived(int playerId);
  void GameOver();
  void GameOverScreen();
  void CheckScoreAchievements();

  // Whether a stone has been spent in this run.
  bool stoneSpent() const { return stoneSpent_; }
  bool gameOver() const { return gameOver_; }

  void OnCreated() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroyed() override;
  void OnAppPaused(bool paused) override;
  bool CallMethod(std::string_view name, const std::any& arg) override;

 private:
  void RunLeaderboardSteps();
  void OpenPauseMenu();
  bool stoneSpent_ = false;
  bool gameOver_ = false;
  int shownScore_ = -1;
};

}  // namespace game

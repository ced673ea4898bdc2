/*
 * Answers the main menu's buttons, which CallMethod reaches by name, with scene loads by number,
 * the store popup or the leaderboards. The leaderboard path raises the waiting indicator first,
 * then hands over at once or from the sign-in callback.
 */
#include "ui/main_menu_panel.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"

namespace game {

void MainMenuPanel::OnStart() {
  if (!SetupManager::S().socialId.empty()) RequestPlayerData();
}

void MainMenuPanel::OnUpdate() {
  if (engine::GameObject* store = storeButton.get()) {
    // Availability is polled each frame, so a store that becomes ready later still gets its
    // button; SetActive runs only when the two differ.
    const bool available = StoreAvailable();
    if (store->activeSelf() != available) store->SetActive(available);
  }
}

void MainMenuPanel::ItemsClicked() {
  RequestSceneLoad(1);
}

void MainMenuPanel::PacksClicked() {
  RequestSceneLoad(4);
}

void MainMenuPanel::SurvivalClicked() {
  RequestSceneLoad(2);
}

void MainMenuPanel::StoreClickled() {
  OpenStorePopup();
}

void MainMenuPanel::ShowLoading(bool shown) {
  engine::GameObject* indicator = loadingObject.get();
  if (!indicator) return;
  // Shown again, the indicator restarts its own ten seconds.
  if (shown && indicator->activeSelf()) indicator->SetActive(false);
  indicator->SetActive(shown);
}

void MainMenuPanel::RankingsClicked(bool) {
  ShowLoading(true);
  if (SocialIsSignedIn()) {
    HandOver();
    return;
  }
  // The callback holds a handle rather than a raw this, so it can find out whether the menu still
  // exists.
  engine::Ref<MainMenuPanel> self(this);
  SocialSignIn([self](bool success) {
    // The answer may come after the menu has gone.
    MainMenuPanel* menu = self.get();
    if (!menu) return;
    // Either answer takes the indicator down; after a failed sign-in the player simply stays on
    // the menu.
    menu->ShowLoading(false);
    if (success) menu->HandOver();
  });
}

void MainMenuPanel::HandOver() {
  EnterLeaderboards();
}

bool MainMenuPanel::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<MainMenuPanel> table(
      engine::Method("ItemsClicked", &MainMenuPanel::ItemsClicked),
      engine::Method("PacksClicked", &MainMenuPanel::PacksClicked),
      engine::Method("SurvivalClicked", &MainMenuPanel::SurvivalClicked),
      engine::Method("StoreClickled", &MainMenuPanel::StoreClickled),
      engine::Method("RankingsClicked", &MainMenuPanel::RankingsClicked));
  return table.Call(*this, name, arg);
}

}  // namespace game

#pragma once
// A launched game for the popups that outlive scenes: the real scene list from the opening
// scene (the reward popup, the store and the ads built there), on the fixed clock.

#include <gtest/gtest.h>

#include "content/scenes/scene_list.h"
#include "engine/platform_services.h"
#include "engine/ui.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"
#include "support/game_fixture.h"

namespace game::test {

class LaunchedGame {
 public:
  explicit LaunchedGame(GameFixture::Options options = {}) : game(std::move(options)) {}

  GameFixture game;

  engine::Engine& engine() { return game.engine(); }
  // The opening scene, which hands over to the main menu.
  void Launch() {
    engine().SetScenes(SceneList());
    engine().LoadScene(0);
    game.Step(3);
  }
  // A run, straight from wherever the game is.
  void StartRun() {
    engine().LoadScene(kFightScenePosition);
    game.Step(2);
  }
  EconomyManager& Wallet() { return *EconomyManager::GetInstance(); }
  engine::LocalAdService& Ads() {
    return dynamic_cast<engine::LocalAdService&>(engine::Ads(engine()));
  }
  engine::SandboxPurchaseService& Sandbox() {
    return dynamic_cast<engine::SandboxPurchaseService&>(engine::Purchases(engine()));
  }
  // Presses the first shown, interactable button bound to `method`, as a script does, and
  // runs the frame that delivers the press.
  bool Click(std::string_view method) {
    if (!engine::UiSystem::ClickByHandler(engine(), method, std::nullopt)) return false;
    game.Step();
    return true;
  }
};

}  // namespace game::test

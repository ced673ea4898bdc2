#pragma once
// The game as the executable starts it: the shipped scene list from the opening scene, which
// boots the profile, places the scene loader and hands over to the main menu.

#include <optional>
#include <string_view>

#include "content/scenes/scene_list.h"
#include "engine/ui_system.h"
#include "support/game_fixture.h"

namespace game::test {

class MenuFixture {
 public:
  explicit MenuFixture(GameFixture::Options options = {}) : game(std::move(options)) {
    game.engine().SetScenes(SceneList());
    game.engine().LoadScene(0);
    game.Step(2);
  }
  engine::Engine& engine() { return game.engine(); }
  // The scene number of the active scene (list position − 1).
  int scene() { return engine().activeScene() - 1; }
  // Presses the first shown button bound to `method` and lets the change of screen run out.
  bool Click(std::string_view method, std::optional<std::string_view> arg = std::nullopt) {
    if (!engine::UiSystem::ClickByHandler(engine(), method, arg)) return false;
    game.Step();
    return true;
  }
  void SettleChange() { game.StepSeconds(1.3); }

  GameFixture game;
};

}  // namespace game::test

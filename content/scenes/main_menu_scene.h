#pragma once
// The main menu (scene number 0): the hub every screen returns to.

namespace engine {
class Engine;
}

namespace game {

void BuildMainMenuScene(engine::Engine& engine);

}  // namespace game

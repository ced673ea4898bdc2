#pragma once
// List position 4 (scene number 3): no screen of the game leads here. Should anything load it,
// it is a plain menu screen whose back button (and Escape) returns to the main menu.

namespace engine {
class Engine;
}

namespace game {

void BuildSpareScene(engine::Engine& engine);

}  // namespace game

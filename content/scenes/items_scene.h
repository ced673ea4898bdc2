#pragma once
// The items screen (scene number 1).

namespace engine {
class Engine;
}

namespace game {

void BuildItemsScene(engine::Engine& engine);

}  // namespace game

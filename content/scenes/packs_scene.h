#pragma once
// The packs screen (scene number 4).

namespace engine {
class Engine;
}

namespace game {

void BuildPacksScene(engine::Engine& engine);

}  // namespace game

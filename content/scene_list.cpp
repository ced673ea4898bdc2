#include "content/scene_list.h"

namespace game {

std::vector<engine::Engine::SceneBuilder> SceneList() {
  // Positions whose screens are not built yet stay empty scenes.
  auto empty = [](engine::Engine&) {};
  return {empty, empty, empty, empty, empty, empty, empty};
}

}  // namespace game

#include "content/scene_list.h"

#include "content/fight_scene.h"
#include "content/opening_scene.h"

namespace game {

std::vector<engine::Engine::SceneBuilder> SceneList() {
  // Positions whose screens are not built yet stay empty scenes.
  auto empty = [](engine::Engine&) {};
  return {BuildOpeningScene, empty, empty, BuildFightScene, empty, empty, empty};
}

}  // namespace game

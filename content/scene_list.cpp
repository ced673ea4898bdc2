#include "content/scene_list.h"

#include "content/fight_scene.h"
#include "content/opening_scene.h"
#include "content/ui_demo_scene.h"

namespace game {

std::vector<engine::Engine::SceneBuilder> SceneList() {
  // Screens that are not built yet are empty scenes; until the main menu exists its place
  // shows the interface demo.
  auto empty = [](engine::Engine&) {};
  return {BuildOpeningScene, BuildUiDemoScene, empty, BuildFightScene, empty, empty, empty};
}

}  // namespace game

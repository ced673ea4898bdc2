#include "content/scenes/scene_list.h"

#include "content/scenes/fight_scene.h"
#include "content/scenes/opening_scene.h"
#include "content/scenes/ui_demo_scene.h"

namespace game {

std::vector<engine::Engine::SceneBuilder> SceneList() {
  // Until the menus are built, the first screen stands at the main menu's place, and the
  // screens still to come (items, packs, leaderboards) show it too, so that a button leading
  // there never strands the player on an empty screen.
  const engine::Engine::SceneBuilder firstScreen = BuildUiDemoScene;
  const engine::Engine::SceneBuilder unused = [](engine::Engine&) {};
  return {BuildOpeningScene, firstScreen, firstScreen, BuildFightScene, unused,
          firstScreen,       firstScreen};
}

}  // namespace game

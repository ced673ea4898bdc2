#include "content/scenes/scene_list.h"

#include "content/scenes/fight_scene.h"
#include "content/scenes/items_content.h"
#include "content/scenes/opening_scene.h"
#include "content/scenes/ui_demo_scene.h"
#include "content/ui/ui_kit.h"
#include "ui/packs_panel.h"

namespace game {

std::vector<engine::Engine::SceneBuilder> SceneList() {
  // Until the menus are built, the first screen stands at the main menu's place, and the
  // screens still to come (items, packs, leaderboards) show it too, so that a button leading
  // there never strands the player on an empty screen.
  const engine::Engine::SceneBuilder firstScreen = BuildUiDemoScene;
  const engine::Engine::SceneBuilder unused = [](engine::Engine&) {};
  const engine::Engine::SceneBuilder items = [](engine::Engine& e) {
    auto& canvas = UiCanvas(e, "MenuCanvas");
    auto& content = UiRect(canvas, "Screen", UiPlace::Centre({1920, 1080}));
    auto& popups = UiRect(canvas, "Popups", UiPlace::Centre({1920, 1080}));
    BuildItemsContent(e, content, popups);
  };
  const engine::Engine::SceneBuilder packs = [](engine::Engine& e) {
    auto& canvas = UiCanvas(e, "MenuCanvas");
    auto& content = UiRect(canvas, "Screen", UiPlace::Centre({1920, 1080}));
    auto& popups = UiRect(canvas, "Popups", UiPlace::Centre({1920, 1080}));
    PacksPanel& panel = BuildPacksContent(e, content, popups);
    UiIconButton(canvas, "BackButton", {{0, 1}, {40, -28}, {120, 120}, {0, 1}}, "Graphics/UI/Back",
                 panel.gameObject(), "BackButtonPressed");
  };
  return {BuildOpeningScene, firstScreen, items, BuildFightScene, unused, packs, firstScreen};
}

}  // namespace game

/*
 * Builds an untitled menu screen with nothing but a back button.
 */
#include "content/scenes/spare_scene.h"

#include "content/scenes/menu_screen.h"

namespace game {

void BuildSpareScene(engine::Engine& engine) {
  MenuScreenLook look;
  look.backButton = true;
  BuildMenuScreen(engine, look);
}

}  // namespace game

#include "content/scenes/packs_scene.h"

#include "content/scenes/menu_screen.h"
#include "foundation/translator.h"

namespace game {

void BuildPacksScene(engine::Engine& engine) {
  MenuScreenLook look;
  look.title = Translator::TranslateText("packs");
  look.backButton = true;
  BuildMenuScreen(engine, look);
}

}  // namespace game

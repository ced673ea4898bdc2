#include "content/scenes/packs_scene.h"

#include "content/scenes/items_content.h"
#include "content/scenes/menu_screen.h"
#include "foundation/translator.h"
#include "ui/packs_panel.h"

namespace game {

void BuildPacksScene(engine::Engine& engine) {
  MenuScreenLook look;
  look.title = Translator::TranslateText("packs");
  look.backButton = true;
  MenuScreen screen = BuildMenuScreen(engine, look);
  PacksPanel& panel = BuildPacksContent(engine, *screen.content, *screen.popups);
  // The panel's own way back, for the back button and Escape alike.
  SetBackTarget(screen, panel.gameObject(), "BackButtonPressed");
}

}  // namespace game

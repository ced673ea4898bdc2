/*
 * Builds the items screen in two steps: a titled menu frame with a back button, whose content and
 * popup layers BuildItemsContent then fills.
 */
#include "content/scenes/items_scene.h"

#include "content/scenes/items_content.h"
#include "content/scenes/menu_screen.h"
#include "foundation/translator.h"

namespace game {

void BuildItemsScene(engine::Engine& engine) {
  MenuScreenLook look;
  look.title = Translator::TranslateText("items");
  look.backButton = true;
  MenuScreen screen = BuildMenuScreen(engine, look);
  BuildItemsContent(engine, *screen.content, *screen.popups);
}

}  // namespace game

#include "content/scenes/leaderboards_scene.h"

#include "content/scenes/menu_screen.h"
#include "foundation/translator.h"

namespace game {

void BuildLeaderboardsScene(engine::Engine& engine) {
  MenuScreenLook look;
  look.title = Translator::TranslateText("leaderboards");
  look.backButton = true;
  BuildMenuScreen(engine, look);
}

}  // namespace game

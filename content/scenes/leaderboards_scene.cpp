/*
 * Puts the leaderboards content on the shared menu screen, then lets the board's own picture and
 * panel stand in for the menu's background and back handling.
 */
#include "content/scenes/leaderboards_scene.h"

#include "content/scenes/leaderboards_content.h"
#include "content/scenes/menu_screen.h"
#include "engine/game_object.h"
#include "online/leaderboards_panel.h"
#include "ui/screen_navigator.h"

namespace game {

void BuildLeaderboardsScene(engine::Engine& engine) {
  // The board fills the screen with its own picture, title and back button.
  MenuScreenLook look;
  look.background = false;
  look.wallet = false;
  look.backButton = false;
  MenuScreen screen = BuildMenuScreen(engine, look);
  // BuildMenuScreen copied the false backButton into this flag, so Escape has to be switched on by
  // hand.
  screen.navigator->escapeGoesBack = true;
  LeaderboardsPanel& panel = BuildLeaderboardsContent(engine, *screen.content);
  if (engine::GameObject* board = screen.content->FindChild("Board"))
    ShowMenuBackground(*board, "Background");
  SetBackTarget(screen, panel.gameObject(), "BackButtonPresssed");
}

}  // namespace game

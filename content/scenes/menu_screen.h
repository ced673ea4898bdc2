#pragma once
// What every menu screen shares: the sound, the menu picture of the
// current background set, the wallet's souls and jades gliding to their totals and, on the
// screens that lead back to the main menu, a title and a back button (Escape does the same).

#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class ScreenNavigator;
}  // namespace game

namespace engine {
class Button;
}

namespace game {

struct MenuScreenLook {
  std::string title;        // empty: no header title
  bool backButton = false;  // a back button, and Escape leads back to the main menu
  bool background = true;   // the menu picture of the current background set
  bool wallet = true;       // the souls and jades
};

struct MenuScreen {
  engine::GameObject* canvas = nullptr;    // "MenuCanvas"
  engine::GameObject* content = nullptr;   // "Screen": the screen's own content
  engine::GameObject* popups = nullptr;    // "Popups": dialogs, drawn over the content
  engine::GameObject* director = nullptr;  // "Navigator": the back button's target
  ScreenNavigator* navigator = nullptr;
  engine::Button* backButton = nullptr;  // with MenuScreenLook::backButton
};

MenuScreen BuildMenuScreen(engine::Engine& engine, const MenuScreenLook& look);
// Gives the picture `name` under `parent` (made when there is none) the menu picture of the
// current background set, following the set as it changes.
void ShowMenuBackground(engine::GameObject& parent, std::string name);
// A screen whose own panel leads back (and tidies up on the way): the back button and Escape
// call `method` on `target` instead of the navigator's BackToMainMenu.
void SetBackTarget(MenuScreen& screen, engine::GameObject& target, std::string method);

}  // namespace game

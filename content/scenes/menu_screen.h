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

struct MenuScreenLook {
  std::string title;        // empty: no header title
  bool backButton = false;  // a back button, and Escape leads back to the main menu
};

struct MenuScreen {
  engine::GameObject* canvas = nullptr;    // "MenuCanvas"
  engine::GameObject* content = nullptr;   // "Screen": the screen's own content
  engine::GameObject* popups = nullptr;    // "Popups": dialogs, drawn over the content
  engine::GameObject* director = nullptr;  // "Navigator": the back button's target
  ScreenNavigator* navigator = nullptr;
};

MenuScreen BuildMenuScreen(engine::Engine& engine, const MenuScreenLook& look);

}  // namespace game

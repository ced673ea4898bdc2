#pragma once
// The settings popup as scene content, the same in the fight (where it is the pause menu) and
// in the main menu: the four toggles, resume, restore purchases and, where a screen gives one,
// the way back to the main menu.

#include <string>

namespace engine {
class GameObject;
}

namespace game {

class SettingsMenu;

// `leaveTarget`: the object whose BackToMainMenu the leave button calls; none: no leave button.
SettingsMenu& BuildSettingsPopup(engine::GameObject& parent, std::string title,
                                 engine::GameObject* leaveTarget);

}  // namespace game

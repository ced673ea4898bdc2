#pragma once
// The way back from a menu screen and what Escape does there: Escape closes the topmost open
// dialog, and on the screens that lead back to the main menu (items, packs, leaderboards) it acts
// as their back button when no dialog is open. It does nothing while the scene loader covers
// the screen. The fight keeps Escape for its pause menu and has no navigator.

#include <string_view>

#include <string>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class Engine;
}

namespace game {

class PopUp;

// The open dialog drawn on top (a popup with a backdrop of its own; the achievement banner is
// not one), or nullptr.
PopUp* TopmostOpenDialog(engine::Engine& engine);

class ScreenNavigator : public engine::Component {
 public:
  bool escapeGoesBack = false;  // scene content
  // A screen panel that leads back itself; none: the main menu is loaded directly.
  engine::ObjectRef backTarget;
  std::string backMethod;

  void BackToMainMenu();
  // What the screen's back button does.
  void GoBack();
  void OnUpdate() override;

  bool CallMethod(std::string_view name, const std::any& arg) override;
};

}  // namespace game

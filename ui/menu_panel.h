#pragma once
// A full-screen menu panel that animates in and out through its animator's "Open" and "Close"
// states. Opening waits 0.66 s of game time (the screen's own entrance settles first); closing
// plays at once. A close during the wait does not cancel the opening.

#include <string_view>

#include "engine/engine.h"
#include "engine/ui.h"

namespace game {

class MenuPanel : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  bool isOpen = false;

  virtual void Close();
  virtual void Open();

  bool CallMethod(std::string_view name, const std::any& arg) override;

 private:
  void DelayedOpen();
};

}  // namespace game

#pragma once
// Opens the screen's main menu panel when the scene content asks for it (for example at the end
// of an entrance animation); nothing in the code calls Go.

#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class MenuPanel;

class StartingSequence : public engine::Component {
 public:
  engine::Ref<MenuPanel> main;  // scene content

  void Go();

  bool CallMethod(std::string_view name, const std::any& arg) override;
};

}  // namespace game

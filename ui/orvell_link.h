#pragma once
// The link to the store page of a sibling game (the "siblingStoreId" setting). Its icon breathes
// between its size and 1.1 times it once a second of game time.

#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class OrvellLink : public engine::Component {
 public:
  engine::ObjectRef icon;

  void OnClick();
  void OnUpdate() override;

  bool CallMethod(std::string_view name, const std::any& arg) override;
};

}  // namespace game

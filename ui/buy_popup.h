#pragma once
// The purchase and upgrade confirmations: a popup whose entry i is one way to pay, its confirm
// button buttons[i] and its price text amounts[i]. The screens fill and enable the entries
// before opening it; the confirm buttons' handlers are bound in the scene.

#include <vector>

#include "ui/pop_up.h"

namespace game {

class BuyPopup : public PopUp {
 public:
  std::vector<engine::Ref<engine::Button>> buttons;
  std::vector<engine::Ref<engine::Text>> amounts;
};

}  // namespace game

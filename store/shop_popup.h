#pragma once
// The store's popup: the product buttons in a row of cards, the purchase indicator, and a note
// in place of the cards while the purchase service has not answered or has no products.

#include "engine/handle.h"
#include "ui/pop_up.h"

namespace game {

class ShopPopup : public PopUp {
 public:
  engine::ObjectRef unavailableNote;

  // Opens, with the note shown exactly when the store has no product buttons.
  void Open() override;
};

}  // namespace game

/*
 * Hands a press, made directly or by method name, to the store with this button's product id.
 */
#include "store/shop_buy_button.h"

#include "store/shop_manager.h"

namespace game {

void ShopBuyButton::BuyButtonPressed() {
  // Without a live store the press does nothing.
  if (ShopManager* shop = manager.get()) shop->BuyProductID(id);
}

bool ShopBuyButton::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<ShopBuyButton> table(
      engine::Method("BuyButtonPressed", &ShopBuyButton::BuyButtonPressed));
  return table.Call(*this, name, arg);
}

}  // namespace game

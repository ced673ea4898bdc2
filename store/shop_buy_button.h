#pragma once
// One product button of the store: its picture, the jades it grants, its price and, when the
// product is discounted, the badge. Pressing it starts the purchase.

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

namespace game {

class ShopManager;

class ShopBuyButton : public engine::Component {
 public:
  engine::Ref<ShopManager> manager;
  std::string id;  // the product id
  engine::ObjectRef discountObject;
  engine::Ref<engine::Text> discountText;
  engine::Ref<engine::Text> jadeAmountText;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::UiImage> image;
  // Pictures by the product's position in the store's product list.
  std::vector<std::string> sprites;

  void BuyButtonPressed();

  bool CallMethod(std::string_view name, const std::any& arg) override;
};

}  // namespace game

#pragma once
// The desktop store's confirmation of a purchase: "Sandbox purchase: confirm / cancel" with the
// product and its price. Its buttons answer the sandbox purchase service.

#include <any>
#include <string_view>

#include "engine/handle.h"
#include "engine/purchase_service.h"
#include "ui/pop_up.h"

namespace engine {
class Text;
}

namespace game {

class SandboxPurchasePopup : public PopUp {
 public:
  engine::Ref<engine::Text> productText;
  engine::Ref<engine::Text> priceText;

  // Shows the question for `product`.
  void Ask(const engine::Product& product);
  void ConfirmSandboxPurchase();
  void CancelSandboxPurchase();
  // Closing the question any other way (Escape) cancels the purchase.
  void Close() override;
  void CloseWithoutSound() override;

  // Makes this popup the sandbox store's confirm dialog.
  void OnCreated() override;
  void OnDestroyed() override;
  bool CallMethod(std::string_view name, const std::any& arg) override;
};

}  // namespace game

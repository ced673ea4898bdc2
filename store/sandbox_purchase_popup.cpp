/*
 * Puts a sandbox purchase to the player and passes the answer back to the purchase service.
 * OnCreated registers a presenter that leads to Ask; from there confirming, cancelling, closing or
 * destroying the open popup answers the service. When the engine's purchase service is of another
 * type, the cast gives null, and nothing is registered or answered.
 */
#include "store/sandbox_purchase_popup.h"

#include "engine/engine.h"
#include "engine/platform_services.h"
#include "engine/ui_text.h"
#include "foundation/translator.h"
#include "store/currency_tools.h"

namespace game {

namespace {

engine::SandboxPurchaseService* Sandbox(engine::Engine& e) {
  return dynamic_cast<engine::SandboxPurchaseService*>(&engine::Purchases(e));
}

}  // namespace

void SandboxPurchasePopup::Ask(const engine::Product& product) {
  if (auto* t = productText.get()) {
    const std::string name = Translator::TranslateText(product.id + "Name");
    // A name that comes back as this marker has no translation, so the product id is shown
    // instead.
    t->text = name == "txt_not_found" ? product.id : name;
  }
  if (auto* t = priceText.get())
    t->text = CurrencyTools::FormatCurrency(product.localizedPrice, product.isoCurrencyCode);
  Open();
}

void SandboxPurchasePopup::ConfirmSandboxPurchase() {
  if (!isOpen) return;
  // Qualified because this class's own Close() cancels, which would turn the confirmation into a
  // cancellation.
  PopUp::Close();
  if (auto* sandbox = Sandbox(engine())) sandbox->ConfirmSandboxPurchase();
}

void SandboxPurchasePopup::CancelSandboxPurchase() {
  if (!isOpen) return;
  PopUp::Close();
  if (auto* sandbox = Sandbox(engine())) sandbox->CancelSandboxPurchase();
}

void SandboxPurchasePopup::Close() {
  CancelSandboxPurchase();
}

void SandboxPurchasePopup::CloseWithoutSound() {
  CancelSandboxPurchase();
}

void SandboxPurchasePopup::OnCreated() {
  auto* sandbox = Sandbox(engine());
  if (!sandbox) return;
  engine::Ref<SandboxPurchasePopup> self(this);
  // The service may call this after the popup is gone, so the reference is checked each time;
  // without a popup nobody could answer, and the purchase is cancelled at once.
  sandbox->SetPresenter([self, sandbox](const engine::Product& product) {
    if (SandboxPurchasePopup* dialog = self.get())
      dialog->Ask(product);
    else
      sandbox->CancelSandboxPurchase();
  });
}

void SandboxPurchasePopup::OnDestroyed() {
  // An unanswered question goes with its dialog: the purchase is cancelled, never left hanging.
  if (isOpen)
    if (auto* sandbox = Sandbox(engine())) sandbox->CancelSandboxPurchase();
}

bool SandboxPurchasePopup::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<SandboxPurchasePopup> table(
      engine::Method("ConfirmSandboxPurchase", &SandboxPurchasePopup::ConfirmSandboxPurchase),
      engine::Method("CancelSandboxPurchase", &SandboxPurchasePopup::CancelSandboxPurchase));
  return table.Call(*this, name, arg) || PopUp::CallMethod(name, arg);
}

}  // namespace game

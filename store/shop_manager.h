#pragma once
// The in-app store: one store object kept across scene loads that holds the store popup and its
// product buttons, and listens to the platform's purchase service. The products are the active
// entries of the configuration's in-app products; each grants its jades once.
//
// Other screens open the store with ShopManager::OpenStore() (the popup is
// ShopManager::instance()->popup); the settings menu's restore button reaches RestorePurchases.
//
// A bought product is credited exactly once, even when the game is killed between the
// service's confirmation and the credit: the purchase is recorded in the save store under
// "pendingPurchase-" + its transaction id (holding the product id) before the credit, the credit
// and the removal of the record are one commit, and a record left by a killed game is finished
// at the next launch. A purchase of a product the configuration does not know is kept pending
// (recorded, not consumed) until a configuration that knows it is loaded.

#include <any>
#include <functional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/purchase_service.h"

namespace game {

class PopUp;
class ShopBuyButton;

class ShopManager : public engine::Component, public engine::PurchaseListener {
 public:
  // The one live store, or nullptr.
  static ShopManager* instance();
  // Set when the service reports itself initialised; they outlive the store object.
  static engine::PurchaseController* storeController();
  static engine::PurchaseExtensions* storeExtensionProvider();
  // Opens the store popup; false when there is no store.
  static bool OpenStore();

  static constexpr std::string_view kPendingPrefix = "pendingPurchase-";

  engine::ObjectRef loader;
  // Builds one product button under `parent` at list position `slot` (the template of the
  // product list); the store fills and shows it.
  std::function<ShopBuyButton*(engine::GameObject& parent, int slot)> buttonTemplate;
  engine::ObjectRef buttonParent;
  engine::Ref<PopUp> popup;
  bool uiInitialized = false;

  void InitializePurchasing();
  static bool IsInitialized();
  void BuyProductID(const std::string& productId);
  void InitializeUI();
  void RestorePurchases();

  // ---- the purchase service's listener ----
  void OnInitializeFailed(engine::InitializationFailureReason error) override;
  engine::PurchaseProcessingResult ProcessPurchase(const engine::PurchaseEvent& args) override;
  void OnPurchaseFailed(const engine::Product& product,
                        engine::PurchaseFailureReason failureReason) override;
  void OnInitialized(engine::PurchaseController& controller,
                     engine::PurchaseExtensions& extensions) override;

  // Finishes purchases recorded by an earlier launch that never credited them.
  void FinishRecordedPurchases();

  void OnCreated() override;
  void OnStart() override;
  void OnDestroyed() override;
  bool CallMethod(std::string_view name, const std::any& arg) override;

 private:
  // Credits a recorded purchase of a known product and removes its record, in one commit;
  // answers whether that commit reached the file.
  bool Credit(const std::string& productId, const std::string& recordKey);
  void SetLoader(bool shown);
  bool duplicate_ = false;
};

}  // namespace game

#include "store/shop_manager.h"

#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/platform_services.h"
#include "engine/ui_image.h"
#include "engine/ui_rect.h"
#include "engine/ui_text.h"
#include "foundation/economy_manager.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"
#include "store/currency_tools.h"
#include "store/shop_buy_button.h"
#include "ui/pop_up.h"

namespace game {

namespace {

// The service's controller and extensions outlive the store object, as statics would.
struct StoreStatics {
  engine::PurchaseController* controller = nullptr;
  engine::PurchaseExtensions* extensions = nullptr;
};

StoreStatics& Statics() {
  return engine::Engine::Current().Globals<StoreStatics>();
}

const SetupManager::Iaps* Configured(const std::string& productId) {
  const auto& byId = SetupManager::S().iapsById;
  auto it = byId.find(productId);
  return it == byId.end() ? nullptr : it->second;
}

}  // namespace

ShopManager* ShopManager::instance() {
  return engine::Engine::Current().Instance<ShopManager>();
}

engine::PurchaseController* ShopManager::storeController() {
  return Statics().controller;
}

engine::PurchaseExtensions* ShopManager::storeExtensionProvider() {
  return Statics().extensions;
}

bool ShopManager::OpenStore() {
  ShopManager* shop = instance();
  PopUp* p = shop ? shop->popup.get() : nullptr;
  if (!p) return false;
  p->Open();
  return true;
}

bool ShopManager::IsInitialized() {
  return storeController() && storeExtensionProvider();
}

void ShopManager::OnCreated() {
  if (instance()) {
    // A later copy from a scene loaded again: the first store stays, with its popup.
    duplicate_ = true;
    engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    engine().Destroy(*root);
    return;
  }
  engine().SetInstance(this);
  Seams().restorePurchases = [] {
    if (ShopManager* shop = ShopManager::instance()) shop->RestorePurchases();
  };
  // The main menu shows its store button once there is a store to open.
  Seams().openStorePopup = [] { ShopManager::OpenStore(); };
}

void ShopManager::OnStart() {
  if (duplicate_) return;
  engine::GameObject* root = &gameObject();
  while (root->parent()) root = root->parent();
  root->KeepAcrossSceneLoads();
  // Before the service answers anything: a purchase recorded by a launch that was killed
  // before crediting it is finished now.
  FinishRecordedPurchases();
  if (!storeController())
    InitializePurchasing();
  else if (!uiInitialized)
    InitializeUI();
}

void ShopManager::OnDestroyed() {
  if (duplicate_) return;
  engine::Purchases(engine()).RemoveListener(this);
  engine().ClearInstance(this);
  if (!instance()) {
    Seams().restorePurchases = nullptr;
    Seams().openStorePopup = nullptr;
  }
}

void ShopManager::InitializePurchasing() {
  if (IsInitialized()) return;
  std::vector<std::string> ids;
  if (const auto& data = SetupManager::S().data)
    for (const auto& iap : data->iaps)
      if (iap.isActive) ids.push_back(iap.id);
  engine::Purchases(engine()).Initialize(std::move(ids), this);
}

void ShopManager::OnInitialized(engine::PurchaseController& controller,
                                engine::PurchaseExtensions& extensions) {
  Statics().controller = &controller;
  Statics().extensions = &extensions;
  if (!uiInitialized) InitializeUI();
}

void ShopManager::OnInitializeFailed(engine::InitializationFailureReason error) {
  engine().log().Write("OnInitializeFailed InitializationFailureReason:" +
                       std::string(engine::ReasonName(error)));
}

void ShopManager::InitializeUI() {
  engine::PurchaseController* controller = storeController();
  engine::GameObject* parent = buttonParent.get();
  if (!controller || !parent || !buttonTemplate) return;
  const auto& products = controller->all();
  int slot = 0;
  for (size_t i = 0; i < products.size(); ++i) {
    const engine::Product& product = products[i];
    const SetupManager::Iaps* r = Configured(product.id);
    if (!r) continue;
    ShopBuyButton* button = buttonTemplate(*parent, slot++);
    if (!button) continue;
    button->manager = this;
    button->id = r->id;
    if (auto* image = button->image.get(); image && i < button->sprites.size())
      image->SetPictureAtNativeSize(button->sprites[i]);
    button->gameObject().transform().localScale = {1, 1, 1};
    if (r->discountAmount > 0) {
      if (auto* badge = button->discountObject.get()) badge->SetActive(true);
      if (auto* t = button->discountText.get())
        t->text = std::string("%")
                      .append(std::to_string(r->discountAmount))
                      .append(" ")
                      .append(Translator::TranslateText("discount"));
    } else if (auto* badge = button->discountObject.get()) {
      badge->SetActive(false);
    }
    if (auto* t = button->jadeAmountText.get()) t->text = std::to_string(r->jadeAmount);
    if (auto* t = button->priceText.get())
      t->text = CurrencyTools::FormatCurrency(product.localizedPrice, product.isoCurrencyCode);
    button->gameObject().SetActive(true);
  }
  uiInitialized = true;
}

void ShopManager::SetLoader(bool shown) {
  if (auto* o = loader.get()) o->SetActive(shown);
}

void ShopManager::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    engine().log().Write("BuyProductID FAIL. Not initialized.");
    return;
  }
  const engine::Product* product = storeController()->WithId(productId);
  if (!product || !product->availableToPurchase) {
    engine().log().Write(
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for "
        "purchase");
    return;
  }
  SetLoader(true);
  storeController()->InitiatePurchase(productId);
}

engine::PurchaseProcessingResult ShopManager::ProcessPurchase(const engine::PurchaseEvent& args) {
  const std::string& id = args.purchasedProduct.id;
  const std::string recordKey = std::string(kPendingPrefix) + args.transactionId;
  engine::PrefStore& prefs = engine().prefs();
  // Recorded before anything is granted: a game killed from here on finishes it next launch.
  const bool recorded = prefs.SetString(recordKey, id);
  SetLoader(false);
  if (!Configured(id)) {
    engine().log().Write("ProcessPurchase: FAIL. Unrecognized product: '" + id + "'");
    // Paid for but unknown here: kept, so that a configuration that knows it credits it.
    return engine::PurchaseProcessingResult::Pending;
  }
  engine::Analytics(engine()).CustomEvent("purchaseVerified_" + id);
  const bool credited = Credit(id, recordKey);
  if (PopUp* p = popup.get()) p->Close();
  if (!recorded && !credited && prefs.persistent()) {
    // Neither the record nor the jades reached the file, so completing the purchase would lose
    // it at exit; left pending, the platform delivers it again at the next launch.
    engine().log().Write(
        "ProcessPurchase: '" + id +
        "' could not be saved; it stays pending and is credited at a later launch");
    return engine::PurchaseProcessingResult::Pending;
  }
  return engine::PurchaseProcessingResult::Complete;
}

bool ShopManager::Credit(const std::string& productId, const std::string& recordKey) {
  const SetupManager::Iaps* r = Configured(productId);
  if (!r) return false;
  engine::PrefStore& prefs = engine().prefs();
  EconomyManager* economy = EconomyManager::GetInstance();
  const int jadesBefore = economy->jades;
  const bool credited = prefs.Atomically([&] {
    economy->GainJade(r->jadeAmount);
    prefs.DeleteKey(recordKey);
  });
  // Kept for the session, the jades would reach the file with the next save of them while the
  // record stayed there too, and the purchase would be credited again at the next launch: the
  // record (or the platform) finishes it later instead.
  // A store that saves nothing this session (it said so once) plays on from memory instead.
  if (!credited && prefs.persistent()) economy->jades = jadesBefore;
  return credited;
}

void ShopManager::FinishRecordedPurchases() {
  engine::PrefStore& prefs = engine().prefs();
  for (const std::string& key : prefs.KeysWithPrefix(kPendingPrefix)) {
    const std::string productId = prefs.GetString(key);
    if (!Configured(productId)) {
      engine().log().Write("ProcessPurchase: FAIL. Unrecognized product: '" + productId + "'");
      continue;
    }
    engine::Analytics(engine()).CustomEvent("purchaseVerified_" + productId);
    Credit(productId, key);
    if (engine::PurchaseController* controller = storeController())
      controller->ConfirmPendingPurchase(key.substr(kPendingPrefix.size()));
  }
}

void ShopManager::OnPurchaseFailed(const engine::Product& product,
                                   engine::PurchaseFailureReason failureReason) {
  SetLoader(false);
  engine().log().Write(
      "OnPurchaseFailed: FAIL. Product: '" + product.storeSpecificId +
      "', PurchaseFailureReason: " + std::string(engine::ReasonName(failureReason)));
}

void ShopManager::RestorePurchases() {
  if (!IsInitialized()) {
    engine().log().Write("RestorePurchases FAIL. Not initialized.");
    return;
  }
  if (!engine::IsApplePlatform()) {
    engine().log().Write("RestorePurchases FAIL. Not supported on this platform. Current = " +
                         engine::PlatformName());
    return;
  }
  engine().log().Write("RestorePurchases started ...");
  engine::Log* log = &engine().log();
  storeExtensionProvider()->RestoreTransactions([log](bool result) {
    log->Write(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
               ". If no further messages, no purchases available to restore.");
  });
}

bool ShopManager::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<ShopManager> table(
      engine::Method("RestorePurchases", &ShopManager::RestorePurchases),
      engine::Method("InitializeUI", &ShopManager::InitializeUI));
  return table.Call(*this, name, arg);
}

}  // namespace game

#pragma once
// The platform's in-app purchase service for consumable products, as the game's store needs it:
// registering products by id, an initialisation that answers asynchronously with the controller
// (the product list and purchases) and the platform extensions (restore), purchases answered
// with the bought product or a failure reason, and purchases the game leaves pending until it
// confirms them. Every answer comes on the main thread, in the request phase of a frame.
//
// The stand-in (SandboxPurchaseService) sells the products of the "purchaseProducts" setting
// and asks "Sandbox purchase: confirm / cancel" through a presenter the game installs; a test or
// a script answers it with ConfirmSandboxPurchase / CancelSandboxPurchase.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Settings;

struct Product {
  std::string id;
  std::string storeSpecificId;
  bool availableToPurchase = false;
  double localizedPrice = 0;
  std::string isoCurrencyCode;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown
};
std::string_view ReasonName(InitializationFailureReason reason);
std::string_view ReasonName(PurchaseFailureReason reason);
std::optional<PurchaseFailureReason> PurchaseFailureFromName(std::string_view name);

// What the game answers for a purchase: done with it, or keep it until ConfirmPendingPurchase.
enum class PurchaseProcessingResult { Complete, Pending };

struct PurchaseEvent {
  Product purchasedProduct;
  std::string transactionId;  // unique across launches
};

class PurchaseController {
 public:
  virtual ~PurchaseController() = default;
  // Every product of the store, in a fixed order.
  virtual const std::vector<Product>& all() const = 0;
  virtual const Product* WithId(std::string_view id) const = 0;
  virtual void InitiatePurchase(std::string_view productId) = 0;
  // Finishes a purchase that ProcessPurchase left pending.
  virtual void ConfirmPendingPurchase(std::string_view transactionId) = 0;
};

class PurchaseExtensions {
 public:
  virtual ~PurchaseExtensions() = default;
  // The restore of earlier transactions that Apple platforms offer; answers whether it ran.
  virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
};

class PurchaseListener {
 public:
  virtual ~PurchaseListener() = default;
  virtual void OnInitialized(PurchaseController& controller, PurchaseExtensions& extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason error) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& args) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class PurchaseService {
 public:
  virtual ~PurchaseService() = default;
  // Registers the consumable products and starts the initialisation; the answer goes to
  // `listener` in a later frame. A listener that goes away calls RemoveListener first.
  virtual void Initialize(std::vector<std::string> consumableIds, PurchaseListener* listener) = 0;
  virtual void RemoveListener(PurchaseListener* listener) = 0;
};

// The desktop stand-in. "purchaseProducts" lists the store's products: {"id", "price",
// "currencyCode", "available", optionally "failWith": a failure reason name that a confirmed
// purchase of it answers with}.
class SandboxPurchaseService : public PurchaseService,
                               public PurchaseController,
                               public PurchaseExtensions {
 public:
  // The confirm dialog: shown when a purchase starts; it ends with Confirm or Cancel.
  using Presenter = std::function<void(const Product& product)>;

  SandboxPurchaseService(Engine& engine, const Settings& settings);
  ~SandboxPurchaseService() override;

  void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

  // ---- PurchaseService ----
  void Initialize(std::vector<std::string> consumableIds, PurchaseListener* listener) override;
  void RemoveListener(PurchaseListener* listener) override;
  // ---- PurchaseController ----
  const std::vector<Product>& all() const override { return products_; }
  const Product* WithId(std::string_view id) const override;
  void InitiatePurchase(std::string_view productId) override;
  void ConfirmPendingPurchase(std::string_view transactionId) override;
  // ---- PurchaseExtensions ----
  void RestoreTransactions(std::function<void(bool)> done) override;

  // The dialog's answers. Without a purchase waiting for them they do nothing.
  void ConfirmSandboxPurchase();
  void CancelSandboxPurchase();

  // The purchase the dialog asks about, if any.
  const Product* awaitingAnswer() const;
  const std::vector<std::string>& registeredIds() const { return registered_; }
  // Purchases delivered and left pending by the game, by transaction id.
  const std::map<std::string, Product, std::less<>>& unfinished() const { return unfinished_; }

 private:
  void Later(std::function<void()> fn);
  void RunQueued();
  std::string NewTransactionId();

  Engine& engine_;
  int hook_ = 0;
  std::vector<Product> products_;
  std::map<std::string, std::string, std::less<>> failWith_;
  std::vector<std::string> registered_;
  PurchaseListener* listener_ = nullptr;
  bool initialized_ = false;
  std::optional<std::string> awaiting_;  // product id
  std::map<std::string, Product, std::less<>> unfinished_;
  struct Queued {
    uint64_t frame;
    std::function<void()> fn;
  };
  std::vector<Queued> queue_;
  uint64_t counter_ = 0;
  Presenter presenter_;
};

}  // namespace engine

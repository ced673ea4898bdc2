/*
 * Simulates a store whose products come from the purchaseProducts setting. InitiatePurchase
 * accepts a product once Initialize has been answered with success; the product then waits in
 * awaiting_ until ConfirmSandboxPurchase or CancelSandboxPurchase resolves it. Answers go through
 * Later into queue_, and a frame hook delivers them in a later frame. The listener is looked up at
 * delivery, so one removed in the meantime hears nothing.
 */
#include <chrono>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/purchase_service.h"
#include "engine/settings.h"

namespace engine {

namespace {

// Indexed by the enum's numeric value, so the order here has to follow
// InitializationFailureReason.
constexpr std::string_view kInitReasons[] = {"PurchasingUnavailable", "NoProductsAvailable",
                                             "AppNotKnown"};
// Used in both directions, by ReasonName and PurchaseFailureFromName, so the order has to follow
// PurchaseFailureReason.
constexpr std::string_view kPurchaseReasons[] = {
    "PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable",   "SignatureInvalid",
    "UserCancelled",         "PaymentDeclined",         "DuplicateTransaction", "Unknown"};

}  // namespace

std::string_view ReasonName(InitializationFailureReason reason) {
  return kInitReasons[static_cast<size_t>(reason)];
}

std::string_view ReasonName(PurchaseFailureReason reason) {
  return kPurchaseReasons[static_cast<size_t>(reason)];
}

// Turns the array position back into the enum. Names match exactly, case included, and an unknown
// one gives nullopt.
std::optional<PurchaseFailureReason> PurchaseFailureFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kPurchaseReasons); ++i)
    if (kPurchaseReasons[i] == name) return static_cast<PurchaseFailureReason>(i);
  return std::nullopt;
}

SandboxPurchaseService::SandboxPurchaseService(Engine& engine, const Settings& settings)
    : engine_(engine) {
  const auto& list = settings.Get("purchaseProducts");
  if (list.is_array()) {
    for (const auto& entry : list) {
      // The tests run in this order because reading entry["id"] from a const value needs an object
      // that has the key.
      if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) {
        engine_.log().Write("purchaseProducts: an entry without an id is ignored");
        continue;
      }
      Product p;
      p.id = entry["id"].get<std::string>();
      p.storeSpecificId = "sandbox." + p.id;
      // The list comes from the player's own settings file: a field of the wrong type keeps its
      // default instead of stopping the game.
      auto field = [&](const char* name, auto fits, auto fallback) {
        auto it = entry.find(name);
        // An explicit null counts as absent and takes the fallback without a log line.
        if (it == entry.end() || it->is_null()) return fallback;
        // The fallback's type picks the conversion: 0.0 makes it double, so a price written as 5
        // is read as 5.0.
        if (fits(*it)) return it->template get<decltype(fallback)>();
        engine_.log().Write("purchaseProducts: \"" + std::string(name) + "\" of " + p.id +
                            " has the wrong type; its default is used");
        return fallback;
      };
      p.availableToPurchase = field(
          "available", [](const nlohmann::json& v) { return v.is_boolean(); }, true);
      p.localizedPrice = field(
          "price", [](const nlohmann::json& v) { return v.is_number(); }, 0.0);
      p.isoCurrencyCode = field(
          "currencyCode", [](const nlohmann::json& v) { return v.is_string(); },
          std::string("USD"));
      if (entry.contains("failWith") && entry["failWith"].is_string())
        failWith_[p.id] = entry["failWith"].get<std::string>();
      products_.push_back(std::move(p));
    }
  }
  // The hook captures this, so the destructor has to remove it.
  hook_ = engine_.AddFrameHook(FramePhase::Requests, [this] { RunQueued(); });
}

SandboxPurchaseService::~SandboxPurchaseService() {
  engine_.RemoveFrameHook(hook_);
}

void SandboxPurchaseService::Later(std::function<void()> fn) {
  queue_.push_back({engine_.frameCount(), std::move(fn)});
}

void SandboxPurchaseService::RunQueued() {
  // An answer comes in the frame after its question, as a store's would, never within it.
  std::vector<Queued> due;
  std::vector<Queued> later;
  // Entries queued during this frame stay: one queued in frame 10 is kept by that frame's run and
  // called in frame 11. Both lists keep the order of queuing.
  for (auto& q : queue_) (q.frame != engine_.frameCount() ? due : later).push_back(std::move(q));
  // queue_ is settled before the callbacks run, because a callback may call Later itself; its
  // entry then joins the new queue_ and waits for another frame.
  queue_ = std::move(later);
  for (auto& q : due) q.fn();
}

void SandboxPurchaseService::Initialize(std::vector<std::string> consumableIds,
                                        PurchaseListener* listener) {
  registered_ = std::move(consumableIds);
  listener_ = listener;
  Later([this] {
    if (!listener_) return;
    if (registered_.empty() || products_.empty()) {
      listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
      return;
    }
    // Set before the callback, so the listener can start a purchase from inside OnInitialized.
    initialized_ = true;
    listener_->OnInitialized(*this, *this);
  });
}

void SandboxPurchaseService::RemoveListener(PurchaseListener* listener) {
  // The comparison keeps a listener that was already replaced from removing its successor.
  if (listener_ == listener) listener_ = nullptr;
}

// Returns a pointer into products_, or null for an unknown id; with duplicate ids the first entry
// wins. Queued answers hold a copy of the product rather than this pointer.
const Product* SandboxPurchaseService::WithId(std::string_view id) const {
  for (const Product& p : products_)
    if (p.id == id) return &p;
  return nullptr;
}

const Product* SandboxPurchaseService::awaitingAnswer() const {
  return awaiting_ ? WithId(*awaiting_) : nullptr;
}

void SandboxPurchaseService::InitiatePurchase(std::string_view productId) {
  const Product* product = WithId(productId);
  // A failure answer needs a Product even when the id is unknown, so this one carries the
  // requested id and is marked unavailable.
  const Product missing{std::string(productId), std::string(productId), false, 0, {}};
  auto fail = [this](Product p, PurchaseFailureReason reason) {
    Later([this, p = std::move(p), reason] {
      if (listener_) listener_->OnPurchaseFailed(p, reason);
    });
  };
  if (!initialized_)
    return fail(product ? *product : missing, PurchaseFailureReason::PurchasingUnavailable);
  if (!product || !product->availableToPurchase)
    return fail(product ? *product : missing, PurchaseFailureReason::ProductUnavailable);
  // The refusal leaves awaiting_ alone, so the first purchase can still be confirmed or cancelled.
  if (awaiting_) return fail(*product, PurchaseFailureReason::ExistingPurchasePending);
  // Recorded before presenter_ is called, so a presenter may confirm or cancel straight away.
  awaiting_ = product->id;
  if (presenter_)
    presenter_(*product);
  else
    engine_.log().Write("Sandbox purchase: confirm / cancel (" + product->id + ")");
}

std::string SandboxPurchaseService::NewTransactionId() {
  // Unique across launches, whatever the engine's seed: the wall clock and the system's
  // entropy, not the game's repeatable random source.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  std::random_device device;
  char buf[64];
  // The longest result is 8 + 20 + 1 + 20 + 1 + 8 characters and the terminator, 59 bytes, so it
  // fits buf. At 5000 ms, the first id with a device value of 42 is sandbox-5000-1-0000002a.
  std::snprintf(buf, sizeof buf, "sandbox-%lld-%llu-%08x", static_cast<long long>(ms),
                static_cast<unsigned long long>(++counter_), device());
  return buf;
}

void SandboxPurchaseService::ConfirmSandboxPurchase() {
  if (!awaiting_) return;
  const Product* product = WithId(*awaiting_);
  // Cleared now rather than on delivery, so another purchase can start before this answer arrives.
  awaiting_.reset();
  if (!product) return;
  Product bought = *product;
  // A failWith setting turns the confirmation into a failure; a name that matches no reason
  // becomes Unknown.
  if (auto it = failWith_.find(bought.id); it != failWith_.end()) {
    const auto reason =
        PurchaseFailureFromName(it->second).value_or(PurchaseFailureReason::Unknown);
    Later([this, bought, reason] {
      if (listener_) listener_->OnPurchaseFailed(bought, reason);
    });
    return;
  }
  PurchaseEvent event{bought, NewTransactionId()};
  Later([this, event] {
    if (!listener_) return;
    // A Pending result keeps the purchase in unfinished_ until ConfirmPendingPurchase is called
    // with its transaction id.
    if (listener_->ProcessPurchase(event) == PurchaseProcessingResult::Pending)
      unfinished_[event.transactionId] = event.purchasedProduct;
  });
}

void SandboxPurchaseService::CancelSandboxPurchase() {
  if (!awaiting_) return;
  const Product* product = WithId(*awaiting_);
  awaiting_.reset();
  if (!product) return;
  Later([this, p = *product] {
    if (listener_) listener_->OnPurchaseFailed(p, PurchaseFailureReason::UserCancelled);
  });
}

void SandboxPurchaseService::ConfirmPendingPurchase(std::string_view transactionId) {
  // An id that is unknown or already confirmed is ignored.
  if (auto it = unfinished_.find(transactionId); it != unfinished_.end()) unfinished_.erase(it);
}

void SandboxPurchaseService::RestoreTransactions(std::function<void(bool)> done) {
  // Consumables have nothing to restore; the answer still comes, as Apple's does.
  Later([done = std::move(done)] {
    if (done) done(true);
  });
}

}  // namespace engine

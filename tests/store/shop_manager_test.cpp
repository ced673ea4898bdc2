// The store against the sandbox purchase service: which products are registered and shown,
// their cards, purchases that complete, fail or are cancelled, the log texts, and a purchase of
// a product the configuration does not know.

#include "store/shop_manager.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "content/ui/lasting_services.h"
#include "engine/platform.h"
#include "engine/platform_services.h"
#include "engine/ui.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"
#include "store/currency_tools.h"
#include "store/sandbox_purchase_popup.h"
#include "store/shop_buy_button.h"
#include "store/shop_popup.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using nlohmann::json;

// Makes one entry of the sandbox service's product list. An entry with `available` false is still
// listed, but buying it is refused.
json Product(const std::string& id, double price, const std::string& code, bool available = true) {
  return {{"id", id}, {"price", price}, {"currencyCode", code}, {"available", available}};
}

// Runs the store on a booted game with the sandbox purchase service. A test calls Settings first,
// so that the product list is in place when Open boots the game and builds the store; the helpers
// below Open need the store to exist.
class StoreTest : public ::testing::Test {
 protected:
  explicit StoreTest(test::GameFixture::Options options = {}) : game(std::move(options)) {}

  test::GameFixture game;

  void Settings(const json& values) { game.engine().mutableSettings().Merge(values); }
  // Boots the profile, lets `configure` change the catalogue, then builds the store.
  void Open(const std::function<void(SetupManager::ConfigRoot&)>& configure = {}) {
    ASSERT_TRUE(game.Boot());
    if (configure) {
      configure(*SetupManager::S().data);
      auto& byId = SetupManager::S().iapsById;
      // The map holds pointers into `iaps`. A `configure` that adds or removes products can move
      // the elements, so the map is filled again from their present addresses.
      byId.clear();
      for (auto& iap : SetupManager::S().data->iaps) byId[iap.id] = &iap;
    }
    {
      // The batch ends with this scope, before the first frame runs, so the store's objects are
      // all in place when they start.
      engine::World::CreationBatch batch(game.engine().world());
      BuildStore(game.engine());
    }
    // Two frames are needed because the products are registered in the first and the service
    // answers in a later one.
    game.Step(2);
  }
  ShopManager& Shop() { return *ShopManager::instance(); }
  engine::SandboxPurchaseService& Sandbox() {
    // The cast to a reference throws when another purchase service is configured, so a wrong setup
    // fails here and not in a later check.
    return dynamic_cast<engine::SandboxPurchaseService&>(engine::Purchases(game.engine()));
  }
  std::vector<ShopBuyButton*> Cards() {
    std::vector<ShopBuyButton*> all, shown;
    // Collects the buttons in the card container, then keeps those whose object is active, since a
    // hidden card is not on offer to the player.
    Shop().buttonParent.get()->GetComponentsInChildren(all);
    for (auto* b : all)
      if (b->gameObject().activeSelf()) shown.push_back(b);
    return shown;
  }
  int Jades() { return EconomyManager::GetInstance()->jades; }
  bool Loader() { return Shop().loader.get()->activeSelf(); }
  SandboxPurchasePopup* Dialog() {
    // The search starts at the parent of the shop's object because the dialog need not lie below
    // the shop itself. The result is null when there is no dialog.
    std::vector<SandboxPurchasePopup*> found;
    Shop().gameObject().parent()->GetComponentsInChildren(found);
    return found.empty() ? nullptr : found[0];
  }
  // Presses the dialog's button as a player or a script does.
  void Answer(const char* method) {
    // The button is found by the name of its handler. The frames after it let the answer travel
    // from the service to the shop before the test looks at the result.
    ASSERT_TRUE(engine::UiSystem::ClickByHandler(game.engine(), method, std::nullopt));
    game.Step(3);
  }
  // Starts a purchase and runs one frame, after which the dialog is open if the product can be
  // bought. A refused purchase just leaves its log line.
  void Buy(const std::string& id) {
    Shop().BuyProductID(id);
    game.Step();
  }
};

TEST_F(StoreTest, OnlyActiveProductsAreRegisteredAndKnownOnesGetACard) {
  // The service and the configuration disagree on purpose: jades_secret is unknown to the
  // configuration, and jades_starter is known but inactive.
  Settings({{"purchaseProducts",
             {Product("jades_550", 4.99, "USD"), Product("jades_secret", 1, "USD"),
              Product("jades_14000", 99.99, "EUR"), Product("jades_starter", 2, "USD")}}});
  Open();
  // The configuration's active products, in its order; jades_starter is configured but off.
  std::vector<std::string> active;
  for (const auto& iap : SetupManager::S().data->iaps)
    if (iap.isActive) active.push_back(iap.id);
  // Registration follows the configuration alone, so the service's own list has no influence on
  // these ids or their order.
  EXPECT_EQ(Sandbox().registeredIds(), active);
  EXPECT_TRUE(ShopManager::IsInitialized());
  EXPECT_TRUE(Shop().uiInitialized);

  // A card for every product of the service the configuration knows, its picture by the
  // product's position in the service's list.
  const auto cards = Cards();
  // Four products are listed and jades_secret gets no card. It still takes position 1, which is
  // why the pictures below go 0, 2, 3. The inactive jades_starter does get a card.
  ASSERT_EQ(cards.size(), 3u);
  struct Expect {
    std::string id;
    std::string picture;
    std::string jades;
    int discount;
    std::string price;
  };
  const Expect expect[] = {
      {"jades_550", "Graphics/Store/Jades0", "550", 10, CurrencyTools::FormatCurrency(4.99, "USD")},
      {"jades_14000", "Graphics/Store/Jades2", "14000", 40,
       CurrencyTools::FormatCurrency(99.99, "EUR")},
      {"jades_starter", "Graphics/Store/Jades3", "300", 50,
       CurrencyTools::FormatCurrency(2, "USD")}};
  for (size_t i = 0; i < cards.size(); ++i) {
    SCOPED_TRACE(expect[i].id);
    EXPECT_EQ(cards[i]->id, expect[i].id);
    EXPECT_EQ(cards[i]->image.get()->picture, expect[i].picture);
    EXPECT_EQ(cards[i]->jadeAmountText.get()->text, expect[i].jades);
    EXPECT_EQ(cards[i]->priceText.get()->text, expect[i].price);
    EXPECT_TRUE(cards[i]->discountObject.get()->activeSelf());
    EXPECT_EQ(cards[i]->discountText.get()->text, "%" + std::to_string(expect[i].discount) + " " +
                                                      Translator::TranslateText("discount"));
  }
}

TEST_F(StoreTest, NoDiscountHidesTheBadge) {
  Settings(
      {{"purchaseProducts", {Product("jades_100", 0.99, "USD"), Product("jades_550", 1, "USD")}}});
  // A negative discount has to count as none and must not end up as a text on the badge.
  Open([](SetupManager::ConfigRoot& c) { c.iaps[1].discountAmount = -5; });
  const auto cards = Cards();
  ASSERT_EQ(cards.size(), 2u);
  for (auto* card : cards) EXPECT_FALSE(card->discountObject.get()->activeSelf()) << card->id;
}

TEST_F(StoreTest, WithEveryProductInactiveNothingIsRegisteredAndNoCardIsBuilt) {
  Settings({{"purchaseProducts", {Product("jades_100", 0.99, "USD")}}});
  // With no active product there is nothing to register, so initialization fails and a later
  // purchase is refused before the loader is shown.
  Open([](SetupManager::ConfigRoot& c) {
    for (auto& iap : c.iaps) iap.isActive = false;
  });
  EXPECT_TRUE(Sandbox().registeredIds().empty());
  EXPECT_TRUE(game.Logged("OnInitializeFailed InitializationFailureReason:NoProductsAvailable"));
  EXPECT_TRUE(Cards().empty());
  Buy("jades_100");
  EXPECT_TRUE(game.Logged("BuyProductID FAIL. Not initialized."));
  EXPECT_FALSE(Loader());
  // The popup says why it is empty.
  Shop().popup.get()->Open();
  // The note is checked after opening the popup, because an empty store has to explain itself at
  // the moment the player sees it.
  EXPECT_TRUE(dynamic_cast<ShopPopup*>(Shop().popup.get())->unavailableNote.get()->activeSelf());
}

TEST_F(StoreTest, ACompletedPurchaseCreditsItsJadesOnceAndClosesTheStore) {
  test::TempDir dir;
  const std::string analytics = (dir.path() / "analytics.jsonl").string();
  Settings(
      {{"purchaseProducts", {Product("jades_550", 4.99, "USD")}}, {"analyticsFile", analytics}});
  Open();
  Shop().popup.get()->Open();
  Buy("jades_550");
  // The loader stays on while the question is open and goes off once the purchase has ended,
  // whichever way it ends.
  EXPECT_TRUE(Loader());
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_TRUE(Dialog()->isOpen);
  EXPECT_EQ(Dialog()->priceText.get()->text, CurrencyTools::FormatCurrency(4.99, "USD"));
  Answer("ConfirmSandboxPurchase");
  EXPECT_EQ(Jades(), 550);
  // The balance in memory and the stored one must agree, or the jades would be gone at the next
  // launch.
  EXPECT_EQ(game.prefs().GetInt("jades"), 550);
  EXPECT_FALSE(Loader());
  EXPECT_FALSE(Shop().popup.get()->isOpen);
  // Both traces of the purchase have to go after the credit: the record in the prefs and the
  // service's unfinished entry. A record left behind is credited at the next launch, which would
  // pay this purchase twice.
  EXPECT_TRUE(game.prefs().KeysWithPrefix("pendingPurchase-").empty());
  EXPECT_TRUE(Sandbox().unfinished().empty());
  // Nothing more arrives later, however long the game runs.
  game.StepSeconds(2);
  EXPECT_EQ(Jades(), 550);

  std::ifstream in(analytics);
  std::string line;
  std::vector<json> events;
  while (std::getline(in, line)) events.push_back(json::parse(line));
  // A single event in the file shows that the purchase went through processing once.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "purchaseVerified_jades_550");
}

TEST_F(StoreTest, ACancelledOrFailedPurchaseNeverCredits) {
  json decline = Product("jades_1200", 9.99, "USD");
  // This product can be ordered as usual and fails with this reason after the player confirms,
  // which separates a declined payment from a cancelled one.
  decline["failWith"] = "PaymentDeclined";
  Settings(
      {{"purchaseProducts",
        {Product("jades_550", 4.99, "USD"), decline, Product("jades_2500", 19.99, "USD", false)}}});
  Open();
  Buy("jades_550");
  Answer("CancelSandboxPurchase");
  // The failure log names the product by its store id, with the `sandbox.` prefix, and not by the
  // id passed to BuyProductID.
  EXPECT_TRUE(
      game.Logged("OnPurchaseFailed: FAIL. Product: 'sandbox.jades_550', PurchaseFailureReason: "
                  "UserCancelled"));
  EXPECT_FALSE(Loader());
  // Closing the question in another way (Escape) is cancelling it.
  Buy("jades_550");
  ASSERT_TRUE(Dialog()->isOpen);
  Dialog()->Close();
  game.Step(3);
  // Closing must also release the service's open question. Otherwise the purchase would still be
  // waiting for an answer when the next one begins.
  EXPECT_EQ(Sandbox().awaitingAnswer(), nullptr);
  EXPECT_FALSE(Loader());
  Buy("jades_1200");
  Answer("ConfirmSandboxPurchase");
  EXPECT_TRUE(
      game.Logged("OnPurchaseFailed: FAIL. Product: 'sandbox.jades_1200', PurchaseFailureReason: "
                  "PaymentDeclined"));
  // An unavailable product and an unknown one are turned down before any question is asked, so
  // there is no dialog to answer here.
  Buy("jades_2500");
  EXPECT_TRUE(
      game.Logged("BuyProductID: FAIL. Not purchasing product, either is not found or is "
                  "not available for purchase"));
  Buy("jades_none");
  EXPECT_FALSE(Loader());
  game.StepSeconds(1);
  // Checked once at the end, so it covers all five attempts: none may add jades or leave a record
  // that a later launch could credit.
  EXPECT_EQ(Jades(), 0);
  EXPECT_TRUE(game.prefs().KeysWithPrefix("pendingPurchase-").empty());
}

TEST_F(StoreTest, BuyingBeforeTheServiceAnswersIsRefused) {
  Settings({{"purchaseProducts", {Product("jades_100", 0.99, "USD")}}});
  ASSERT_TRUE(game.Boot());
  {
    engine::World::CreationBatch batch(game.engine().world());
    BuildStore(game.engine());
  }
  // The first frame registers the products; the service answers in a later one.
  game.engine().Step(test::GameFixture::kFrame);
  // The store exists but has no answer from the service yet, so the call is refused and the loader
  // stays off, as no result would come to end it.
  Shop().BuyProductID("jades_100");
  EXPECT_TRUE(game.Logged("BuyProductID FAIL. Not initialized."));
  EXPECT_FALSE(Loader());
  Shop().RestorePurchases();
  EXPECT_TRUE(game.Logged("RestorePurchases FAIL. Not initialized."));
  game.Step(2);
  // After two more frames the store is initialized, so the same call gets past the first check and
  // is refused for the platform instead.
  Shop().RestorePurchases();
  EXPECT_TRUE(game.Logged("RestorePurchases FAIL. Not supported on this platform. Current = " +
                          engine::PlatformName()));
}

TEST(StoreUnknownProductTest, APurchaseOfAnUnknownProductStaysPendingUntilItIsKnown) {
  // The directory outlives every game in this test, so all three launches share one prefs file.
  test::TempDir dir;
  const std::string store = (dir.path() / "prefs.sqlite3").string();
  const json products = {Product("jades_100", 0.99, "USD"), Product("jades_mystery", 3, "USD")};
  {
    // The game lives in its own scope and is gone before the next one opens the same file, as with
    // a quit and a new start.
    test::GameFixture game(test::GameFixture::Options().StoreFile(store));
    game.engine().mutableSettings().Merge({{"purchaseProducts", products}});
    ASSERT_TRUE(game.Boot());
    {
      engine::World::CreationBatch batch(game.engine().world());
      BuildStore(game.engine());
    }
    game.Step(2);
    auto& sandbox = dynamic_cast<engine::SandboxPurchaseService&>(engine::Purchases(game.engine()));
    ShopManager::instance()->BuyProductID("jades_mystery");
    game.Step();
    sandbox.ConfirmSandboxPurchase();
    game.Step(2);
    EXPECT_TRUE(game.Logged("ProcessPurchase: FAIL. Unrecognized product: 'jades_mystery'"));
    EXPECT_EQ(EconomyManager::GetInstance()->jades, 0);
    // The purchase is paid but cannot be credited, so it stays open at the service and its record
    // keeps the product id. That record is what lets a later launch find the right amount.
    EXPECT_EQ(sandbox.unfinished().size(), 1u);  // not consumed
    const auto keys = game.prefs().KeysWithPrefix("pendingPurchase-");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(game.prefs().GetString(keys[0]), "jades_mystery");
  }
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE("launch with the product configured, " + std::to_string(launch));
    test::GameFixture game(test::GameFixture::Options().StoreFile(store));
    game.engine().mutableSettings().Merge({{"purchaseProducts", products}});
    ASSERT_TRUE(game.Boot());
    auto& s = SetupManager::S();
    s.data->iaps.push_back({"jades_mystery", 0, true, 700});
    s.iapsById["jades_mystery"] = &s.data->iaps.back();
    {
      engine::World::CreationBatch batch(game.engine().world());
      BuildStore(game.engine());
    }
    game.Step(2);
    // The first launch credits the 700 jades and removes the record. The second reads the saved
    // 700 and must add nothing; 1400 would mean the purchase was credited twice.
    EXPECT_EQ(EconomyManager::GetInstance()->jades, 700);
    EXPECT_TRUE(game.prefs().KeysWithPrefix("pendingPurchase-").empty());
  }
}

}  // namespace
}  // namespace game

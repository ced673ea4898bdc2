// The items screen as a player drives it: its buttons pressed through the interface (the same
// lookup the scripted `click` uses), with the wallet, the stones and the saved keys read back.

#include "ui/items_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "content/scenes/items_content.h"
#include "content/ui/lasting_services.h"
#include "content/ui/ui_kit.h"
#include "engine/ui_system.h"
#include "foundation/economy_manager.h"
#include "foundation/service_seams.h"
#include "store/shop_manager.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;
using Item = SetupManager::Item;

// Returns the live item, not a copy, so a test that writes purchaseState, level or tier through it
// changes what the panel reads next. The lookup uses at(), so a mistyped id fails at once instead
// of yielding an empty entry.
Item& ItemNamed(const std::string& id) {
  return *SetupManager::S().items.at(id);
}
// One list holds the different stones: index 5 is the fist stone, 7 the sword stone and 9 the tier
// stone. The saved key of a stone ends in the same number, as in updatedPackItem7.
SetupManager::PackItem& Stone(int index) {
  return SetupManager::S().data->packItems.at(static_cast<size_t>(index));
}

// Builds the store and the items screen on a booted game. Tests arrange ownership and money
// straight on the shared data, press buttons through Click, and call the panel's handlers directly
// where a button would not answer, since a handler has to hold its own checks. The panel pointer
// is borrowed from the engine's world, so nothing here deletes it.
class ItemsPanelTest : public ::testing::Test {
 protected:
  GameFixture game;
  ItemsPanel* panel = nullptr;

  void SetUp() override {
    // Both keys are written before Boot so that start-up finds them. Tests that check exact sums
    // set the wallet again themselves.
    game.prefs().SetInt("souls", 2000000);
    game.prefs().SetInt("jades", 1000);
    ASSERT_TRUE(game.Boot());
    {
      // The block ends the batch before the step below, so the screen gets its first frame once
      // the store, the canvas and both layers are in place.
      engine::World::CreationBatch batch(game.engine().world());
      BuildStore(game.engine());
      auto& canvas = UiCanvas(game.engine(), "MenuCanvas");
      auto& content = UiRect(canvas, "Screen", UiPlace::Centre({1920, 1080}));
      auto& popups = UiRect(canvas, "Popups", UiPlace::Centre({1920, 1080}));
      panel = &BuildItemsContent(game.engine(), content, popups);
    }
    game.StepSeconds(0.2);  // the screen initialises 0.1 s after it starts
  }

  EconomyManager& Wallet() { return *EconomyManager::GetInstance(); }
  // False also when there is no store or no popup, so a test can ask without checking first.
  bool StoreOpen() {
    PopUp* store = ShopManager::instance() ? ShopManager::instance()->popup.get() : nullptr;
    return store && store->isOpen;
  }
  // Presses the first shown, responding button bound to `method`, then lets a frame pass.
  bool Click(std::string_view method, std::optional<std::string_view> arg = std::nullopt) {
    // The result tells whether a button took the press, not whether its handler did anything. A
    // hidden or disabled button gives false, which is how tests check that something is not
    // offered. The frame runs in both cases.
    const bool clicked = engine::UiSystem::ClickByHandler(game.engine(), method, arg);
    game.Step();
    return clicked;
  }
  // Walks to an item with the panel's own moves. It goes one item on until the sub-category
  // matches, then jumps to the wanted tier. tier counts from 1 and currentTier from 0, so sword2
  // needs ChangeTier(1). The limit of 40 moves keeps an unreachable id from looping forever.
  void Select(int category, const std::string& id) {
    panel->ChangeCategory(category);
    for (int guard = 0; guard < 40 && panel->CurrentItem()->id != id; ++guard) {
      const Item& want = ItemNamed(id);
      if (panel->CurrentItem()->subCategory == want.subCategory &&
          want.tier - 1 != panel->currentTier)
        panel->ChangeTier(want.tier - 1);
      else
        panel->ChangeItem(1);
    }
    // ASSERT returns from Select alone, so after a failure here the calling test still runs on
    // with the wrong item on screen.
    ASSERT_EQ(panel->CurrentItem()->id, id);
    // A popup left open by an earlier case could still offer its buttons to Click, so open ones
    // are closed. The casts give the braced list one element type, which the range-for needs.
    for (PopUp* p : {static_cast<PopUp*>(panel->buyPopup.get()),
                     static_cast<PopUp*>(panel->upgradePopup.get()), panel->buyWithJadePopup.get(),
                     panel->tierUpgradePopup.get()})
      if (p->isOpen) p->Close();
    game.StepSeconds(0.3);  // every popup has faded out
  }
  // activeInHierarchy also turns false when a parent is hidden, so a button inside a hidden panel
  // counts as not shown. A null reference counts the same.
  bool Shown(const engine::ObjectRef& o) { return o && o->activeInHierarchy(); }
};

TEST_F(ItemsPanelTest, OpensOnTheEquippedWeaponAndWrapsBetweenItems) {
  ItemNamed("dagger1").Buy();
  ItemNamed("dagger1").Equip();
  // Leaving category 0 and coming back makes the panel pick its item afresh, now that dagger1 is
  // equipped.
  panel->ChangeCategory(1);
  panel->ChangeCategory(0);
  EXPECT_EQ(panel->CurrentItem()->id, "dagger1");
  EXPECT_EQ(panel->tierButtons[0]->image->color, ItemsPanel::kHighlight);
  EXPECT_TRUE(Shown(panel->playButtons));
  // The last index of the first tier. dagger1 stands at index 1, so two steps left go to 0 and
  // then wrap to last, and one step right wraps back to 0.
  const int last = static_cast<int>(panel->CurrentCategory()->tier[0].size()) - 1;
  panel->ChangeItem(-1);
  panel->ChangeItem(-1);
  EXPECT_EQ(panel->currentItemId, last);
  panel->ChangeItem(1);
  EXPECT_EQ(panel->currentItemId, 0);
  EXPECT_TRUE(Shown(panel->equipButton)) << "the starter fists are owned, not equipped";
  EXPECT_NE(panel->itemNameText->text.find("LVL"), std::string::npos);
  panel->ChangeCategory(3);
  EXPECT_NE(panel->itemDescriptionText->text.find("packs"), std::string::npos);
}

// Where the price can be paid, the click buys and the direct call after it must refuse because the
// item is now owned: 5000 souls less 1000 leave 4000, not 3000. Where the wallet falls short, the
// click finds no button and the direct call must refuse by itself, so 999 stays 999.
TEST_F(ItemsPanelTest, BuyingWithEachCurrencyChargesOnlyWhatIsForSale) {
  const struct Case {
    int category;
    std::string id;
    int souls, jades;  // the wallet before
    bool bought;
    int soulsAfter, jadesAfter;
  } cases[] = {
      {0, "sword1", 5000, 0, true, 4000, 0},      // a first-tier weapon costs 1000 souls
      {0, "sword1", 999, 0, false, 999, 0},       // short by one
      {1, "hat2", 10000, 0, true, 0, 0},          // a hat's own price
      {1, "hat6", 900000, 450, true, 900000, 0},  // sold for jades only
      {1, "hat6", 900000, 449, false, 900000, 449},
      {2, "bracelet0", 5000, 0, false, 5000, 0},  // already owned: not sold again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id + " with " + std::to_string(c.souls) + " souls, " + std::to_string(c.jades) +
                 " jades");
    Item& item = ItemNamed(c.id);
    // sword1 and hat6 appear in two rows, so a purchase from the row before is undone first.
    // bracelet0 keeps its state, since its row needs an owned item.
    if (c.id != "bracelet0") item.purchaseState = 0;
    Select(c.category, c.id);
    // Set after Select and before the popup opens, so its buttons are judged against the sums of
    // this row.
    Wallet().souls = c.souls;
    Wallet().jades = c.jades;
    const bool jade = item.jadePrice != 0;
    ASSERT_TRUE(Click("OpenBuyPopup") || c.id == "bracelet0");
    // The confirm answers only when the price can be paid; the script's click then finds none.
    Click(jade ? "BuyWithJade" : "BuyWithSoul");
    // The handlers re-check whatever the popup showed.
    if (jade)
      panel->BuyWithJade();
    else
      panel->BuyWithSoul();
    EXPECT_EQ(item.purchaseState == 1, c.bought || c.id == "bracelet0");
    EXPECT_EQ(Wallet().souls, c.soulsAfter);
    EXPECT_EQ(Wallet().jades, c.jadesAfter);
    if (c.bought) {
      // The key joins the prefix, the category and the item, for sword1
      // itemPurchaseStateweaponssword1. The default of -1 tells a key that was not written from a
      // saved 0.
      EXPECT_EQ(game.prefs().GetInt("itemPurchaseState" + item.categoryId + c.id, -1), 1);
      EXPECT_EQ(panel->CurrentCategory()->equippedItemId, c.id) << "a purchase equips";
      EXPECT_TRUE(Shown(panel->playButtons));
      EXPECT_FALSE(Shown(panel->buyButton));
    }
  }
}

TEST_F(ItemsPanelTest, APriceOfMinusOneIsNeverPaidNorAJadeItemSoldForSouls) {
  Item& sword4 = ItemNamed("sword4");
  sword4.tier = 5;  // beyond the price table: not for sale
  panel->ChangeCategory(0);
  // Placed by index because Select works from the item's tier: with tier set to 5 it would ask for
  // index 4, while sword4 is still listed under index 3.
  panel->currentTier = 3;
  panel->currentItemId = 2;
  ASSERT_EQ(panel->CurrentItem(), &sword4);
  // A plain check of 100 >= -1 would pass, and 100 - (-1) would leave 101 souls, so the missing
  // price has to be caught before the wallet is compared.
  Wallet().souls = 100;
  panel->BuyWithSoul();
  EXPECT_EQ(Wallet().souls, 100) << "paying -1 would credit a soul";
  EXPECT_EQ(sword4.purchaseState, 0);

  Item& hat6 = ItemNamed("hat6");
  Select(1, "hat6");
  // Any wallet covers a price of 0, so a check of the souls alone would hand the hat out for free.
  panel->BuyWithSoul();  // its coin price is 0; it is sold for jades only
  EXPECT_EQ(hat6.purchaseState, 0);
}

TEST_F(ItemsPanelTest, UpgradesWithSoulsThenStonesUpToTheTopLevelAndNoFurther) {
  Item& sword = ItemNamed("sword1");
  sword.Buy();
  Select(0, "sword1");
  Wallet().souls = 1000000;
  // 2 is the sword's sub-category. With the offset it gives 7, the number in updatedPackItem7
  // below.
  SetupManager::PackItem& stone = Stone(2 + ItemsPanel::kUpgradeStoneOffset);  // sword stone
  stone.Gain(100);
  // Souls from levels 1 to 3 at the table's prices.
  for (int price : {5000, 10000, 15000}) {
    const int before = Wallet().souls;
    ASSERT_TRUE(Click("UpgradeButtonPressed"));
    ASSERT_TRUE(Click("UpgradeItem", "true"));
    EXPECT_EQ(before - Wallet().souls, price);
    game.StepSeconds(0.3);
  }
  EXPECT_EQ(sword.level, 4);
  EXPECT_EQ(game.prefs().GetInt("itemLevelweaponssword1", -1), 4);
  // Beyond level 3 the soul side is closed, even if called directly.
  const int souls = Wallet().souls;
  panel->UpgradeItem(true);
  EXPECT_EQ(Wallet().souls, souls);
  EXPECT_EQ(sword.level, 4);
  // Stones: tier 1 asks the level in stones.
  while (sword.level < sword.maxLevel) {
    // Both values are read before the press because the upgrade changes them. The step from level
    // 4 costs 4 stones, the next one 5, and so on; a refused press ends the test through ASSERT.
    const int before = stone.amount, level = sword.level;
    ASSERT_TRUE(Click("UpgradeButtonPressed"));
    ASSERT_TRUE(Click("UpgradeItem", "false"));
    EXPECT_EQ(before - stone.amount, level);
    game.StepSeconds(0.3);
  }
  EXPECT_EQ(game.prefs().GetInt("updatedPackItem7", -1), stone.amount);
  // At the top nothing is offered and nothing is spent.
  const int left = stone.amount;
  // The button no longer answers at the top level, so both ways of paying are tried on the handler
  // itself.
  EXPECT_FALSE(Click("UpgradeButtonPressed"));
  panel->UpgradeItem(false);
  panel->UpgradeItem(true);
  EXPECT_EQ(stone.amount, left);
  EXPECT_EQ(sword.level, sword.maxLevel);
  EXPECT_TRUE(Shown(panel->upgradePanels[2])) << "a maxed weapon offers the next tier";
}

TEST_F(ItemsPanelTest, ReachingLevelFourOpensTheNextTierForTheSubCategory) {
  Item& axe = ItemNamed("axe1");
  axe.Buy();
  // One soul upgrade short of level 4, the level that opens the next tier.
  axe.level = 3;
  Select(0, "axe1");
  Wallet().souls = 100000;
  // The first argument is the sub-category, 3 for axes; the second is the tier position counted
  // from 0, so 1 is the second tier. True means locked. The saved key ends in the same pair, and
  // reading it with a default of true makes a missing key fail the check.
  EXPECT_TRUE(panel->CurrentCategory()->categoryTierLocks.Get(3, 1));
  ASSERT_TRUE(Click("UpgradeButtonPressed"));
  ASSERT_TRUE(Click("UpgradeItem", "true"));
  EXPECT_FALSE(panel->CurrentCategory()->categoryTierLocks.Get(3, 1));
  EXPECT_FALSE(game.prefs().GetBool("categoryTierLock3-1", true));
  panel->NextTierButtonPressed();
  EXPECT_EQ(panel->CurrentItem()->id, "axe2");
}

TEST_F(ItemsPanelTest, TheTierStoneIsSpentOnceAndEvenWhenNothingOpens) {
  Select(0, "fist1");
  SetupManager::PackItem& tierStone = *ItemsPanel::TierStone();
  tierStone.Gain(2);
  ASSERT_TRUE(Click("TierUpgradeButtonPressed"));
  // T2 is the tier about to open. It has position 1, where the view stands after the upgrade.
  EXPECT_EQ(panel->tierUpgradePopup->title->text, "T2 Fist Weapon");
  ASSERT_TRUE(Click("TierUpgrade"));
  EXPECT_FALSE(Click("TierUpgrade")) << "the closing popup takes no second tap";
  EXPECT_EQ(tierStone.amount, 1);
  EXPECT_EQ(game.prefs().GetInt("updatedPackItem9", -1), 1);
  EXPECT_EQ(panel->currentTier, 1);
  EXPECT_EQ(panel->CurrentItem()->id, "fist2");

  // With both early tiers open nothing is left to unlock: the stone still goes and the view
  // returns to the first tier.
  ItemNamed("fist1").UnlockTier();
  ASSERT_EQ(ItemNamed("fist1").GetLockedTier(), 0);
  game.StepSeconds(0.3);
  // Called with the last stone and then with none: the count goes 1, 0, 0 and must not reach -1.
  panel->TierUpgrade();
  EXPECT_EQ(tierStone.amount, 0);
  EXPECT_EQ(panel->currentTier, 0);
  panel->TierUpgrade();
  EXPECT_EQ(tierStone.amount, 0) << "no stone, nothing spent";
}

TEST_F(ItemsPanelTest, TierPositionsBeyondTheCategoryAreNeverRead) {
  SetupManager::ItemCategory& weapons = SetupManager::S().data->itemCategories[0];
  // Shortens the category to positions 0 and 1. Once position 1 is open for swords, sub-category
  // 2, no locked tier is left in range, and GetLockedTier answers 0 for that.
  weapons.numberOfTiers = 2;
  Item& sword2 = ItemNamed("sword2");
  sword2.Buy();
  sword2.Equip();
  weapons.categoryTierLocks.Set(2, 1, false);
  EXPECT_EQ(ItemNamed("sword1").GetLockedTier(), 0) << "position 2 does not exist here";
  panel->ChangeCategory(0);
  ASSERT_EQ(panel->CurrentItem(), &sword2);
  // The equipped sword2 makes the category open at position 1, already the last one, so ten more
  // presses have to stay there.
  for (int i = 0; i < 10; ++i) panel->NextTierButtonPressed();
  EXPECT_EQ(panel->currentTier, 1);
  // -1 lies just below the range of 0 to 1 and 2 just above it. A refused position leaves the view
  // where it was.
  for (int t : {-1, 2, 6, 7, 100}) {
    panel->ChangeTier(t);
    EXPECT_EQ(panel->currentTier, 1) << t;
  }
  EXPECT_FALSE(Shown(panel->tierButtons[2]->gameObject().ref()));
}

TEST_F(ItemsPanelTest, DoubleTapsOnEveryConfirmChargeOnce) {
  const struct {
    std::string id;
    int category;
    const char* open;
    const char* confirm;
    const char* arg;
  } cases[] = {
      {"dagger1", 0, "OpenBuyPopup", "BuyWithSoul", nullptr},
      {"cape7", 3, "OpenBuyPopup", "BuyWithJade", nullptr},
      {"hat1", 1, "UpgradeButtonPressed", "UpgradeItem", "true"},
      {"bracelet1", 2, "UpgradeButtonPressed", "UpgradeItem", "false"},
  };
  Stone(5).Gain(50);  // hats and bracelets, of sub-category 0, take the fist stone
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Item& item = ItemNamed(c.id);
    if (std::string(c.open) == "UpgradeButtonPressed") item.Buy();
    Select(c.category, c.id);
    // Raised after Select and before the popup opens, so the upgrade asks for 4 stones.
    if (std::string(c.arg ? c.arg : "") == "false") item.level = 4;  // stones only from here
    Wallet().souls = 2000000;
    Wallet().jades = 1000;
    const int souls = Wallet().souls, jades = Wallet().jades, stones = Stone(5).amount;
    const int level = item.level;
    ASSERT_TRUE(Click(c.open));
    // A string_view built from a null pointer is undefined behaviour, so a case without an
    // argument becomes nullopt.
    const auto arg = c.arg ? std::optional<std::string_view>(c.arg) : std::nullopt;
    ASSERT_TRUE(Click(c.confirm, arg));
    // A second and a third tap while the popup fades out.
    Click(c.confirm, arg);
    game.Step(3);
    Click(c.confirm, arg);
    // The three differences are added so that one figure fits whichever currency a case uses. The
    // upgrades compare it exactly: from level 1 hat1 costs 50000 souls, and bracelet1 at level 4
    // costs 4 stones, so a second charge would show.
    const int spent =
        (souls - Wallet().souls) + (jades - Wallet().jades) + (stones - Stone(5).amount);
    EXPECT_GT(spent, 0);
    EXPECT_EQ(item.purchaseState, 1);
    if (std::string(c.open) == "UpgradeButtonPressed") {
      EXPECT_EQ(item.level, level + 1);
      // Souls: 50000 a level; stones: a first-tier item asks its level.
      const int once = std::string(c.arg) == "true" ? 50000 * level : level;
      EXPECT_EQ(spent, once);
    }
  }
}

TEST_F(ItemsPanelTest, EquippingSavesTheChoiceAndRedressesTheShowcase) {
  ItemNamed("axe1").Buy();
  Select(0, "axe1");
  EXPECT_TRUE(Shown(panel->equipButton));
  ASSERT_TRUE(Click("EquipItem"));
  EXPECT_EQ(game.prefs().GetString("equippedweapons", ""), "axe1");
  EXPECT_TRUE(Shown(panel->playButtons));
  engine::SkeletonComponent* figure = panel->playerShowcaseAnim.get();
  // HasData is asked before the skeleton is used. The skin carries the item's id as its name, so
  // it tells what the figure wears.
  ASSERT_TRUE(figure && figure->HasData());
  EXPECT_EQ(figure->skeleton().GetSkin().Name(), "axe1");
  // Browsing hats keeps the equipped axe on the showcase.
  panel->ChangeCategory(1);
  EXPECT_EQ(figure->skeleton().GetSkin().Name(), "axe1");
  // An item not owned is shown but cannot be equipped.
  Select(0, "sword1");
  EXPECT_EQ(figure->skeleton().GetSkin().Name(), "sword1");
  // Called directly, so the refusal must come from the handler. The figure previews the sword
  // while equippedItemId keeps the axe.
  panel->EquipItem();
  EXPECT_EQ(panel->CurrentCategory()->equippedItemId, "axe1");
}

TEST_F(ItemsPanelTest, PricesThatCannotBePaidShowInRedWithTheirButtonDisabled) {
  Select(0, "sword1");
  Wallet().souls = 10;
  // The wallet was changed after Select had drawn the price, so the item is drawn again against 10
  // souls.
  panel->UpdateItem();
  EXPECT_EQ(panel->buyPriceText->text, "1.000") << "the price shows on the screen too";
  EXPECT_EQ(panel->buyPriceText->color, ItemsPanel::kShort);
  ASSERT_TRUE(Click("OpenBuyPopup"));
  // The popup opens even when the price is out of reach; its pay button is what refuses.
  EXPECT_FALSE(panel->buyPopup->buttons[0]->interactable);
  EXPECT_EQ(panel->buyPopup->amounts[0]->color, ItemsPanel::kShort);
  EXPECT_EQ(panel->buyPopup->amounts[0]->text, "1.000");
  panel->buyPopup->Close();
  game.StepSeconds(0.3);
  // Exactly the price: 1000 has to count as enough, and reopening must replace the red with the
  // normal colour.
  Wallet().souls = 1000;
  ASSERT_TRUE(Click("OpenBuyPopup"));
  EXPECT_TRUE(panel->buyPopup->buttons[0]->interactable);
  EXPECT_EQ(panel->buyPopup->amounts[0]->color, panel->priceColor);
}

TEST_F(ItemsPanelTest, NavigationGoesThroughTheSeams) {
  std::vector<int> scenes;
  // Scene numbers are recorded instead of loaded, so the screen stays up between presses. The
  // store opens as a popup and adds no number, which leaves 4 for the packs and 2 for survival.
  Seams().loadScene = [&](int n) { scenes.push_back(n); };
  ASSERT_TRUE(Click("PacksClicked"));
  ASSERT_TRUE(Click("ShopClicked"));
  ASSERT_TRUE(Click("SurvivalClicked"));
  EXPECT_EQ(scenes, (std::vector<int>{4, 2}));
  EXPECT_TRUE(StoreOpen());

  // Rankings: a failed sign-in stays; a signed-in player is tied to the id and sent on.
  bool signIn = false;
  // Answers at once with the value signIn has at that moment. It is captured by reference, so
  // setting it to true later makes the same service succeed.
  Seams().socialSignIn = [&](std::function<void(bool)> done) { done(signIn); };
  Seams().socialUserId = [] { return std::string("player-7"); };
  int posted = 0;
  // Copies the score at the moment of posting, which shows that it had not been cleared by then.
  Seams().postPendingScore = [&] { posted = SetupManager::S().tempHighScore; };
  SetupManager::S().tempHighScore = 321;
  ASSERT_TRUE(Click("RankingsClicked"));
  // Still the two loads from above: the failed sign-in asked for no scene.
  EXPECT_EQ(scenes.size(), 2u);
  signIn = true;
  ASSERT_TRUE(Click("RankingsClicked"));
  EXPECT_EQ(scenes.back(), 5);
  EXPECT_EQ(SetupManager::S().socialId, "player-7");
  EXPECT_EQ(posted, 321) << "the best score made while signed out goes with the sign-in";
}

}  // namespace
}  // namespace game

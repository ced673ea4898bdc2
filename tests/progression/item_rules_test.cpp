/*
 * Checks the rules for buying, upgrading, equipping and unlocking items, and the prices of
 * weapons. Tests that touch items boot a game first, since the catalogue is shared state reached
 * through SetupManager. They change an item and then compare up to three results: the item in
 * memory, the saved preferences and the achievements now completed. The achievements are compared
 * as a whole set, so one too many fails just like one too few. Larger groups of cases sit in
 * tables, and each row runs as a test with a game of its own.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;
using test::ShippedAsset;
using testsupport::TempDir;
using Item = SetupManager::Item;
using Completed = std::set<std::pair<int, int>>;

Item& ItemNamed(const std::string& id) {
  return *SetupManager::S().items.at(id);
}
SetupManager::ItemCategory& Category(int index) {
  return SetupManager::S().data->itemCategories.at(static_cast<size_t>(index));
}

// Each pair is an achievement category and an index within it. The first number is not the item
// category: in the tables below weapons complete {2, n}, hats {3, n}, bracelets {4, n}, and capes
// and poses {5, n}.
Completed AchievedNow() {
  Completed out;
  for (auto& category : SetupManager::S().data->achievementCategories)
    for (auto& a : category.achievements)
      if (a.achieved) out.insert({a.categoryIndex, a.index});
  return out;
}

class ItemRulesTest : public ::testing::Test {
 protected:
  GameFixture game;
  void SetUp() override { ASSERT_TRUE(game.Boot()); }
};

TEST_F(ItemRulesTest, StatsGrowByTheirUpgradeAmountPerLevel) {
  Item& sword = ItemNamed("sword2");
  ASSERT_GE(sword.baseStats.size(), 2u);
  EXPECT_EQ(sword.GetStat(0), sword.baseStats[0]);
  sword.level = 4;
  // Level 1 is the base, so level 4 adds three upgrade amounts and not four.
  EXPECT_EQ(sword.GetStat(1), sword.baseStats[1] + 3 * sword.statUpgradeAmounts[1]);
  // An index past the end or below zero gives 0, and so does any index on an item without stats.
  EXPECT_EQ(sword.GetStat(99), 0);
  EXPECT_EQ(sword.GetStat(-1), 0);
  Item& cape = ItemNamed("cape3");  // capes have no stats
  EXPECT_TRUE(cape.baseStats.empty());
  EXPECT_EQ(cape.GetStat(0), 0);
}

TEST_F(ItemRulesTest, SubCategoryNamesAreForWeaponsOnly) {
  // The last two rows show the other branch: an item that is no weapon returns its category's id
  // instead of a display name.
  const std::pair<const char*, const char*> cases[] = {
      {"fist1", "Fist Weapon"}, {"dagger3", "Dagger"}, {"sword1", "Sword"}, {"axe4", "Axe"},
      {"polearm2", "Polearm"},  {"hat2", "hats"},      {"skin6", "skins"},
  };
  for (auto [id, name] : cases) EXPECT_EQ(ItemNamed(id).getSubCategory(), name) << id;
}

TEST_F(ItemRulesTest, AWeaponUpgradedToItsMaximumCompletesEachLevelsAchievements) {
  Item& sword = ItemNamed("sword1");
  // Buying comes first because Upgrade does nothing for an item that is not owned. What the
  // purchase itself completes goes into the starting set and is not counted for level 2.
  sword.Buy();
  const Completed afterBuy = AchievedNow();
  // What each new level adds, with every other weapon still at level 1.
  const std::vector<Completed> perLevel = {
      {{2, 1}},  // level 2
      {{2, 2}},  // level 3
      {},        // level 4
      {{2, 3}},  // level 5
      {{2, 4}},  // level 6
  };
  Completed before = afterBuy;
  for (size_t i = 0; i < perLevel.size(); ++i) {
    const int level = static_cast<int>(i) + 2;
    sword.Upgrade();
    EXPECT_EQ(sword.level, level);
    // The key is "itemLevel", the category id "weapons" and the item id run together.
    EXPECT_EQ(game.prefs().GetInt("itemLevelweaponssword1", 0), level);
    Completed now = AchievedNow();
    Completed added;
    // Completed achievements stay completed, so the new ones are found by leaving out those
    // already present before this upgrade.
    for (auto& a : now)
      if (!before.count(a)) added.insert(a);
    EXPECT_EQ(added, perLevel[i]) << "level " << level;
    before = now;
  }
  game.log().ClearCaptured();
  sword.Upgrade();  // at maxLevel: nothing at all
  EXPECT_EQ(sword.level, 6);
  EXPECT_EQ(AchievedNow(), before);
}

// One upgrade from levelBefore to the next level, and the full set of achievements it has to
// complete in a fresh game.
struct UpgradeCase {
  const char* name;
  const char* item;
  int levelBefore;
  int othersAt;  // level of every other item of the category
  Completed completes;
};
// gtest finds this function by the argument's type and prints the case's name in messages instead
// of its raw bytes.
void PrintTo(const UpgradeCase& c, std::ostream* os) {
  *os << c.name;
}

class ItemUpgradeTest : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(ItemUpgradeTest, CompletesTheAchievementsOfTheLevelReached) {
  GameFixture game;
  ASSERT_TRUE(game.Boot());
  const UpgradeCase& c = GetParam();
  Item& item = ItemNamed(c.item);
  // This loop also sets the level of the item under test, so its own level has to be assigned
  // afterwards.
  for (Item& other : item.category().items) other.level = c.othersAt;
  // Marks the item as owned without calling Buy, which keeps the buying achievements out of the
  // expected set.
  item.purchaseState = 1;
  item.level = c.levelBefore;
  item.Upgrade();
  EXPECT_EQ(item.level, c.levelBefore + 1);
  EXPECT_EQ(AchievedNow(), c.completes);
}

// In WeaponTo6OthersAtFour, axe2 goes from 5 to 6 with the others at 4. It gets {2, 1}, which
// every weapon row has, {2, 4} for reaching 6, and {2, 10}, which already comes with the others at
// 3. It does not get {2, 11}, which appears once the others are at 5, nor {2, 2} and {2, 3}, which
// belong to reaching 3 and 5 themselves.
const UpgradeCase kUpgradeCases[] = {
    {"WeaponTo3", "axe2", 2, 1, {{2, 1}, {2, 2}}},
    {"WeaponTo4AllAtThree", "axe2", 3, 3, {{2, 1}, {2, 10}}},
    {"WeaponTo5AllAtFive", "axe2", 4, 5, {{2, 1}, {2, 3}, {2, 11}, {2, 10}}},
    {"WeaponTo6AllAtSix", "axe2", 5, 6, {{2, 1}, {2, 4}, {2, 12}, {2, 11}, {2, 10}}},
    {"WeaponTo6OthersAtFour", "axe2", 5, 4, {{2, 1}, {2, 4}, {2, 10}}},
    {"WeaponTo6OthersAtOne", "axe2", 5, 1, {{2, 1}, {2, 4}}},
    {"HatTo3", "hat3", 2, 1, {{3, 0}, {3, 1}}},
    {"HatTo6AllAtSix", "hat3", 5, 6, {{3, 0}, {3, 3}, {3, 5}}},
    {"BraceletTo5", "bracelet2", 4, 1, {{4, 0}, {4, 2}}},
    {"BraceletTo2", "bracelet2", 1, 1, {{4, 0}}},
};

// The names become part of the test names, so they have to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ItemUpgradeTest, ::testing::ValuesIn(kUpgradeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Upgrade has two separate reasons to refuse: an item that is not owned and an item already at its
// maximum. A refusal changes no level and completes nothing.
TEST_F(ItemRulesTest, UpgradeNeedsOwnershipAndRoomToGrow) {
  Item& dagger = ItemNamed("dagger2");  // not owned
  dagger.Upgrade();
  EXPECT_EQ(dagger.level, 1);
  EXPECT_FALSE(game.prefs().HasKey("itemLevelweaponsdagger2"));
  Item& cape = ItemNamed("cape0");  // owned, maxLevel 1
  cape.Upgrade();
  EXPECT_EQ(cape.level, 1);
  EXPECT_TRUE(AchievedNow().empty());
}

struct BuyCase {
  const char* name;
  const char* item;
  std::vector<std::string> alreadyOwned;
  Completed completes;
};
void PrintTo(const BuyCase& c, std::ostream* os) {
  *os << c.name;
}

class ItemBuyTest : public ::testing::TestWithParam<BuyCase> {};

TEST_P(ItemBuyTest, CompletesTheBuyingAchievements) {
  GameFixture game;
  ASSERT_TRUE(game.Boot());
  const BuyCase& c = GetParam();
  // Earlier purchases are set directly, so the single Buy below is the one call that can complete
  // achievements.
  for (const std::string& id : c.alreadyOwned) ItemNamed(id).purchaseState = 1;
  Item& item = ItemNamed(c.item);
  item.Buy();
  EXPECT_EQ(item.purchaseState, 1);
  EXPECT_EQ(game.prefs().GetInt("itemPurchaseState" + item.categoryId + item.id, 0), 1);
  EXPECT_EQ(AchievedNow(), c.completes);
}

// With the starter cape counted, FourthCape owns 4 and completes nothing, FifthCape owns 5 and
// NinthCape owns 9, and both complete {5, 0}. From the tenth on a different achievement takes its
// place instead of being added to it.
const BuyCase kBuyCases[] = {
    {"FirstWeapon", "sword1", {}, {{2, 0}}},
    {"TierTwoWeapon", "sword2", {}, {{2, 0}, {2, 5}}},
    {"TierThreeWeapon", "sword3", {}, {{2, 0}, {2, 6}}},
    {"LastOfTierOne", "polearm1", {"dagger1", "sword1", "axe1"}, {{2, 0}, {2, 7}}},
    {"LastOfTierTwo", "axe2", {"fist2", "dagger2", "sword2", "polearm2"}, {{2, 0}, {2, 5}, {2, 8}}},
    {"Hat", "hat4", {}, {{3, 0}}},
    {"LastHat", "hat6", {"hat1", "hat2", "hat3", "hat4", "hat5"}, {{3, 0}, {3, 4}}},
    {"LastBracelet",
     "bracelet5",
     {"bracelet1", "bracelet2", "bracelet3", "bracelet4"},
     {{4, 0}, {4, 4}}},
    {"FourthCape", "cape4", {"cape1", "cape2"}, {}},
    {"FifthCape", "cape4", {"cape1", "cape2", "cape3"}, {{5, 0}}},
    // Ten capes owned (the starter counts): the ten-cape achievement.
    {"TenthCape",
     "cape9",
     {"cape1", "cape2", "cape3", "cape4", "cape5", "cape6", "cape7", "cape8"},
     {{5, 1}}},
    // Eleven owned, but the last one bought completes the collection instead.
    {"LastCape",
     "cape10",
     {"cape1", "cape2", "cape3", "cape4", "cape5", "cape6", "cape7", "cape8", "cape9"},
     {{5, 2}}},
    {"NinthCape",
     "cape9",
     {"cape1", "cape2", "cape3", "cape4", "cape5", "cape6", "cape7"},
     {{5, 0}}},
    {"Skin", "skin3", {}, {}},
    {"Pose", "VictoryBow", {}, {{5, 3}}},
    {"LastPose",
     "VictoryTaunt",
     {"VictoryBow", "VictoryFlex", "VictorySalute", "VictoryMeditate"},
     {{5, 3}, {5, 4}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ItemBuyTest, ::testing::ValuesIn(kBuyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemRulesTest, EquipSavesTheChoiceWhateverIsOwned) {
  // This sword was not bought: Equip does not ask about ownership, so a caller that cares has to
  // check first.
  Item& sword = ItemNamed("sword3");
  sword.Equip();
  EXPECT_EQ(Category(0).equippedItem, &sword);
  EXPECT_EQ(Category(0).equippedItemId, "sword3");
  EXPECT_EQ(&Category(0).EquippedOrFirst(), &sword);
  EXPECT_EQ(game.prefs().GetString("equippedweapons"), "sword3");
}

TEST_F(ItemRulesTest, TierUnlocksOpenTheNextLockedPositionOfTheSubCategory) {
  Item& sword = ItemNamed("sword1");
  // The first index is the weapon sub-category, 2 for swords, and the second is the tier position
  // within it.
  auto& locks = Category(0).categoryTierLocks;
  EXPECT_EQ(sword.GetLockedTier(), 1);
  sword.UnlockTier();
  EXPECT_FALSE(locks.Get(2, 1));
  EXPECT_FALSE(game.prefs().GetBool("categoryTierLock2-1", true));
  EXPECT_TRUE(locks.Get(1, 1));  // other sub-categories stay locked
  EXPECT_EQ(sword.GetLockedTier(), 2);
  // The lock belongs to the whole sub-category, so unlocking through sword1 changes the answer for
  // sword2 as well.
  EXPECT_EQ(ItemNamed("sword2").GetLockedTier(), 2);
  sword.UnlockTier();
  EXPECT_FALSE(game.prefs().GetBool("categoryTierLock2-2", true));
  EXPECT_EQ(sword.GetLockedTier(), 0);
  // Nothing left to unlock: the designed rewrite of position 0, which is open anyway.
  sword.UnlockTier();
  EXPECT_TRUE(game.prefs().HasKey("categoryTierLock2-0"));
  EXPECT_FALSE(locks.Get(2, 0));
  EXPECT_EQ(ItemNamed("sword3").GetLockedTier(), 0);  // tier 3 and up report nothing
  EXPECT_EQ(ItemNamed("hat2").GetLockedTier(), 0);    // a one-tier category has no columns
}

// The saved key holds the sub-category and the position but not the item category. A lock opened
// for fists is therefore read for hats too when the next launch loads the locks.
TEST(ItemTierLocks, TheKeyIsSharedByEveryCategoryOnTheNextLaunch) {
  TempDir dir;
  nlohmann::json config = nlohmann::json::parse(ShippedAsset("Data/Config.json"));
  // Hats need a second position for this, otherwise they would have no lock at 0-1 to share.
  config["itemCategories"][1]["numberOfTiers"] = 2;  // hats with a second tier position
  dir.Write("Data/Config.json", config.dump());
  dir.Write("Data/Translations/English.json", ShippedAsset("Data/Translations/English.json"));
  const std::string store = (dir.path() / "prefs.sqlite3").string();
  {
    GameFixture game(GameFixture::Options().Assets(dir.path()).StoreFile(store));
    ASSERT_TRUE(game.Boot());
    // In memory the unlock reaches the weapons' table alone, and the inner block ends this game
    // before the second one opens the same store.
    ItemNamed("fist1").UnlockTier();
    EXPECT_TRUE(Category(1).categoryTierLocks.Get(0, 1));  // not in memory during this launch
  }
  GameFixture next(GameFixture::Options().Assets(dir.path()).StoreFile(store));
  ASSERT_TRUE(next.Boot());
  EXPECT_FALSE(Category(0).categoryTierLocks.Get(0, 1));
  EXPECT_FALSE(Category(1).categoryTierLocks.Get(0, 1));
  EXPECT_TRUE(Category(0).categoryTierLocks.Get(0, 2));
}

TEST(WeaponPrices, FollowTheTablesWithMinusOneNotForSale) {
  // Tiers run from 1 to 4; a tier on either side of that range gives -1.
  const std::pair<int, int> buy[] = {{1, 1000},    {2, 50000}, {3, 250000},
                                     {4, 1250000}, {0, -1},    {5, -1}};
  for (auto [tier, price] : buy)
    EXPECT_EQ(SetupManager::GetLinearWeaponTierSoulPrice(tier), price) << "tier " << tier;
  // The price stops rising at level 3: tier 1 costs 15000 at level 3 and at level 5 alike.
  const struct {
    int tier, level, price;
  } upgrade[] = {
      {1, 1, 5000},    {1, 2, 10000},   {1, 3, 15000},   {1, 5, 15000},  {2, 1, 25000},
      {2, 2, 50000},   {2, 4, 75000},   {3, 1, 150000},  {3, 2, 200000}, {3, 3, 250000},
      {4, 1, 1000000}, {4, 2, 1250000}, {4, 6, 1500000}, {5, 1, -1},     {0, 2, -1},
  };
  for (const auto& u : upgrade)
    EXPECT_EQ(SetupManager::GetLinearWeaponUpgradeSoulPrice(u.tier, u.level), u.price)
        << "tier " << u.tier << " level " << u.level;
}

TEST_F(ItemRulesTest, APriceThatIsNotForSaleIsNeverPaid) {
  EconomyManager& wallet = *EconomyManager::GetInstance();
  wallet.souls = 10;
  // This is -1. A plain comparison with the balance would accept it, as 10 is more than -1, and
  // taking it away would add a soul. TryPaySouls therefore has to refuse it and save nothing.
  const int notForSale = SetupManager::GetLinearWeaponTierSoulPrice(9);
  EXPECT_FALSE(SetupManager::IsForSale(notForSale));
  EXPECT_FALSE(SetupManager::TryPaySouls(notForSale));
  EXPECT_EQ(wallet.souls, 10);
  EXPECT_FALSE(game.prefs().HasKey("souls"));
  // A price equal to the whole balance can be paid and leaves exactly 0.
  EXPECT_TRUE(SetupManager::TryPaySouls(10));
  EXPECT_EQ(wallet.souls, 0);
  EXPECT_FALSE(SetupManager::TryPaySouls(1));
}

TEST_F(ItemRulesTest, CategoryQueries) {
  auto& hats = Category(1);
  // One hat counts as bought right after the boot, without any purchase.
  EXPECT_EQ(hats.GetBoughtItemsCount(), 1);
  EXPECT_FALSE(hats.CheckIfBoughtAll());
  EXPECT_TRUE(hats.CheckIfAllUpgradedTo(1));
  EXPECT_FALSE(hats.CheckIfAllUpgradedTo(2));
  EXPECT_FALSE(Category(0).CheckIfBoughtAllOfTier(1));
  EXPECT_FALSE(Category(0).CheckIfBoughtAllOfTier(0));  // no such tier
  EXPECT_FALSE(Category(0).CheckIfBoughtAllOfTier(8));
  // Tiers are numbered from 1 but stored from 0, so tier[0] holds the weapons that
  // CheckIfBoughtAllOfTier(1) asks about.
  for (Item* weapon : Category(0).tier[0]) weapon->purchaseState = 1;
  EXPECT_TRUE(Category(0).CheckIfBoughtAllOfTier(1));
}

}  // namespace
}  // namespace game

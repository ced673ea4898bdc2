/*
 * Checks the soul and jade balances: loading, credits, purchases, saving, and the achievements
 * that a save of souls can complete. Tests set the balances directly on the one EconomyManager,
 * call it, and then look at the fields, the stored prefs and the shared setup data. Whether a key
 * exists in the prefs shows whether an operation saved at all, apart from what it saved. The game
 * has to be booted before the wallet is asked for.
 */
#include "foundation/economy_manager.h"

#include <gtest/gtest.h>

#include <climits>

#include "foundation/setup_manager.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;

class EconomyManagerTest : public ::testing::Test {
 protected:
  GameFixture game;
  void SetUp() override { ASSERT_TRUE(game.Boot()); }
  EconomyManager& Wallet() { return *EconomyManager::GetInstance(); }
  // Category 1 holds the soul achievements; its entries live in shared setup data, so a completed
  // one stays so for the rest of the test.
  bool SoulAchieved(size_t i) {
    return SetupManager::S().data->achievementCategories[1].achievements.at(i).achieved;
  }
};

TEST_F(EconomyManagerTest, IsOneObjectLoadedFromTheStore) {
  // Stored before the first Wallet() call, because the balances are read when the wallet is
  // created.
  game.prefs().SetInt("souls", 120);
  game.prefs().SetInt("jades", 7);
  EconomyManager& wallet = Wallet();
  EXPECT_EQ(wallet.souls, 120);
  EXPECT_EQ(wallet.jades, 7);
  EXPECT_EQ(wallet.gameObject().name(), "EconomyManager");
  EXPECT_TRUE(wallet.gameObject().keepsAcrossSceneLoads());
  EXPECT_EQ(EconomyManager::GetInstance(), &wallet);
}

TEST_F(EconomyManagerTest, AFreshStoreHoldsNothing) {
  EXPECT_EQ(Wallet().souls, 0);
  EXPECT_EQ(Wallet().jades, 0);
}

TEST_F(EconomyManagerTest, SoulCreditsAreDoubledSafelyAndNotSaved) {
  // The credited figure is what was really added, not simply twice the amount. From INT_MAX - 10 a
  // credit of 10 would add 20, but only 10 fit. As a float 16777217 rounds to 16777216, so
  // doubling gives 33554432 and not 33554434. The last case caps the doubled amount first and then
  // adds it to -100.
  const struct {
    int start, amount, credited, total;
  } cases[] = {
      {0, 10, 20, 20},
      {5, 0, 0, 5},                       // nothing to credit
      {5, -40, 0, 5},                     // a negative credit never debits
      {0, 16777217, 33554432, 33554432},  // single precision, as the balance was made
      {INT_MAX - 10, 10, 10, INT_MAX},    // the total stops at the int range
      {0, INT_MAX, INT_MAX, INT_MAX},     // doubling beyond the int range is capped
      {-100, 1073741824, INT_MAX, INT_MAX - 100},
  };
  for (const auto& c : cases) {
    Wallet().souls = c.start;
    EXPECT_EQ(Wallet().GainSoul(c.amount), c.credited) << c.start << " + " << c.amount;
    EXPECT_EQ(Wallet().souls, c.total) << c.start << " + " << c.amount;
  }
  EXPECT_FALSE(game.prefs().HasKey("souls"));
  Wallet().SaveSouls();
  // The balance left by the last case; none of the credits before it wrote to the store.
  EXPECT_EQ(game.prefs().GetInt("souls", 0), INT_MAX - 100);
}

TEST_F(EconomyManagerTest, JadeCreditsSaveAndCap) {
  // Credits of zero or less return without saving, so the key is still absent. Unlike souls, jades
  // are not doubled: 25 stays 25.
  Wallet().GainJade(0);
  Wallet().GainJade(-3);
  EXPECT_FALSE(game.prefs().HasKey("jades"));
  Wallet().GainJade(25);
  EXPECT_EQ(game.prefs().GetInt("jades", 0), 25);
  Wallet().GainJade(INT_MAX);
  EXPECT_EQ(Wallet().jades, INT_MAX);
  EXPECT_EQ(game.prefs().GetInt("jades", 0), INT_MAX);
}

TEST_F(EconomyManagerTest, PurchasesDebitOnlyWhatTheTotalCovers) {
  const struct {
    int balance, price;
    bool bought;
    int left;
  } cases[] = {
      {500, 500, true, 0},     // the exact balance
      {500, 501, false, 500},  // one more than the balance
      {500, 0, true, 500},
      {500, -1, false, 500},  // "not for sale" is never paid, and never credits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.balance << " for " << c.price);
    // A new game for each case, so that a key in its prefs can only come from this case's
    // purchase. The wallet is fetched after its boot for the same reason.
    GameFixture fresh;
    ASSERT_TRUE(fresh.Boot());
    EconomyManager& wallet = *EconomyManager::GetInstance();
    wallet.souls = wallet.jades = c.balance;
    EXPECT_EQ(wallet.TryBuyWithSoul(c.price), c.bought);
    EXPECT_EQ(wallet.TryBuyWithJade(c.price), c.bought);
    EXPECT_EQ(wallet.souls, c.left);
    EXPECT_EQ(wallet.jades, c.left);
    // A purchase saves at once, even at price 0, and a refused one leaves the store untouched.
    EXPECT_EQ(fresh.prefs().HasKey("souls"), c.bought);
    EXPECT_EQ(fresh.prefs().HasKey("jades"), c.bought);
    if (c.bought) {
      EXPECT_EQ(fresh.prefs().GetInt("souls", -1), c.left);
    }
  }
}

// The shipped soul thresholds start 1000, 5000, 10000, 25000, 50000.
TEST_F(EconomyManagerTest, SoulAchievementsNeedABalanceStrictlyAbove) {
  auto& list = SetupManager::S().data->achievementCategories[1].achievements;
  ASSERT_EQ(list[0].amount, 1000);
  ASSERT_EQ(list[1].amount, 5000);
  ASSERT_EQ(list[4].amount, 50000);

  Wallet().souls = 1000;
  Wallet().SaveSouls();
  EXPECT_FALSE(SoulAchieved(0));  // 1000 is not above 1000
  Wallet().souls = 5000;
  Wallet().SaveSouls();
  EXPECT_TRUE(SoulAchieved(0));
  EXPECT_FALSE(SoulAchieved(1));
  // The key is made of the category and the index within it.
  EXPECT_TRUE(game.prefs().GetBool("achievement1-0completed", false));
}

TEST_F(EconomyManagerTest, OneCheckCompletesOnlyTheHighestThresholdBelow) {
  Wallet().souls = 50;
  Wallet().SaveSouls();
  Wallet().souls = 50001;
  Wallet().SaveSouls();
  // 50001 is above all five thresholds, yet the check stops at the highest one, so the four below
  // stay open until a save finds the balance in their own range.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(SoulAchieved(i), false) << i;
  EXPECT_TRUE(SoulAchieved(4));
  // A later check with a balance between the first two thresholds takes the first.
  Wallet().souls = 3000;
  Wallet().SaveSouls();
  EXPECT_TRUE(SoulAchieved(0));
  EXPECT_FALSE(SoulAchieved(1));
}

}  // namespace
}  // namespace game

/*
 * Boots a game for each case, then opens packs and checks what comes back against the live state
 * and the saved prefs. The flow is the same in most cases: build a pack or take one from the
 * loaded data, call RollPackContents, and compare the returned stones, jades and item with the
 * pack items, the wallet and the item categories. A roll changes that shared state as well as
 * returning a result, so cases take a snapshot before each roll or reset the state between rolls.
 * The last case counts outcomes over many rolls and compares the shares with the configured
 * chances.
 */
#include "progression/packs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "foundation/economy_manager.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;
using Pack = SetupManager::Pack;

// Needs the singleton's data pointer to be set. The cases reach it only after SetUp has booted the
// game.
SetupManager::ConfigRoot& Data() {
  return *SetupManager::S().data;
}

class PacksTest : public ::testing::Test {
 protected:
  GameFixture game;
  // A fatal failure in SetUp makes gtest skip the test body, so no case runs on a game that failed
  // to boot.
  void SetUp() override { ASSERT_TRUE(game.Boot()); }
};

TEST_F(PacksTest, CountsAreSavedAtOnce) {
  Pack& pack = Data().packs[2];
  pack.Gain(2);
  // The fallback of -1 tells a key that was never written apart from a stored 0.
  EXPECT_EQ(game.prefs().GetInt("packAmount2", -1), 2);
  EXPECT_TRUE(pack.Open());
  EXPECT_TRUE(pack.Open());
  EXPECT_EQ(game.prefs().GetInt("packAmount2", -1), 0);  // the last one opened stores 0
  // The third opening finds nothing left: it must return false and leave the amount at 0, not take
  // it to -1.
  EXPECT_FALSE(pack.Open());
  EXPECT_EQ(pack.amount, 0);

  auto& stone = Data().packItems[5];
  stone.Gain(4);
  stone.Use(3);
  // 4 gained less 3 used leaves 1, and the pref must already hold it without a separate save.
  EXPECT_EQ(game.prefs().GetInt("updatedPackItem5", -1), 1);
}

// A pack with the jade and drop odds switched off unless a case sets them.
Pack QuietPack() {
  Pack p;
  p.lowMinJade = 5;
  p.highMaxJade = 10;
  return p;
}

TEST_F(PacksTest, StonesComeInDistinctKindsWithTheirStack) {
  const struct {
    int buff, buffStack, upgrade, upgradeStack;
  } cases[] = {{3, 10, 0, 4}, {2, 1, 3, 2}, {0, 5, 8, 1}, {1, 3, 20, 6}, {3, 0, 2, 5}};
  // The first three pack items are the buff stones, so k - 3 kinds remain for the upgrade draw.
  const int k = static_cast<int>(Data().packItems.size());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.buff << "x" << c.buffStack << " + " << c.upgrade << "x" << c.upgradeStack);
    // The kinds are drawn at random, so each configuration is rolled repeatedly.
    for (int roll = 0; roll < 20; ++roll) {
      Pack p = QuietPack();
      p.buffStoneAmount = c.buff;
      p.buffStoneStackAmount = c.buffStack;
      p.upgradeStoneAmount = c.upgrade;
      p.upgradeStoneStackAmount = c.upgradeStack;
      // The roll adds stones to the stored amounts itself, so the amounts are copied first to
      // measure what it added.
      std::vector<int> before;
      for (auto& stone : Data().packItems) before.push_back(stone.amount);
      PackContents got = RollPackContents(p);
      int buffKinds = 0, upgradeKinds = 0, lastIndex = -1;
      for (auto& s : got.stones) {
        // Strictly rising indexes prove the order and also that no kind comes twice, since a
        // repeat would fail the comparison.
        EXPECT_GT(s.packItem->index, lastIndex);  // in pack item order
        lastIndex = s.packItem->index;
        const bool buff = s.packItem->index < 3;
        (buff ? buffKinds : upgradeKinds) += 1;
        EXPECT_EQ(s.count, buff ? c.buffStack : c.upgradeStack);
        EXPECT_EQ(s.packItem->amount, before[static_cast<size_t>(s.packItem->index)] + s.count);
        EXPECT_EQ(game.prefs().GetInt("updatedPackItem" + std::to_string(s.packItem->index), -1),
                  s.packItem->amount);
      }
      // A stack size of 0 must give no entries at all, not entries with count 0. Asking for more
      // kinds than exist is capped: {1, 3, 20, 6} gives one buff kind and at most k - 3 upgrade
      // kinds.
      EXPECT_EQ(buffKinds, c.buffStack > 0 ? std::min(c.buff, 3) : 0);
      EXPECT_EQ(upgradeKinds, c.upgradeStack > 0 ? std::min(c.upgrade, k - 3) : 0);
    }
  }
}

TEST_F(PacksTest, JadesComeFromTheBandTheirChancePicks) {
  EconomyManager& wallet = *EconomyManager::GetInstance();
  const struct {
    float highChance;
    int lo, hi;  // [lo, hi)
  } cases[] = {{0.0f, 1, 5}, {1.0f, 5, 10}};
  // With lowMinJade 5 and highMaxJade 10 the bands are 1 to 4 and 5 to 9. A chance of 0 must stay
  // in the low one and a chance of 1 in the high one.
  for (const auto& c : cases) {
    std::set<int> seen;
    for (int roll = 0; roll < 200; ++roll) {
      Pack p = QuietPack();
      p.highJadeChance = c.highChance;
      const int before = wallet.jades;
      PackContents got = RollPackContents(p);
      EXPECT_GE(got.jades, c.lo);
      EXPECT_LT(got.jades, c.hi);
      EXPECT_EQ(wallet.jades, before + got.jades);
      EXPECT_EQ(game.prefs().GetInt("jades", -1), wallet.jades);
      seen.insert(got.jades);
    }
    // The range checks above keep every value inside the band, so a set as large as the band (4 or
    // 5) means each amount came up. With even draws, 200 rolls leave practically no chance of
    // missing one.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.hi - c.lo)) << "every amount of the band comes";
  }
  // Both bounds at 1 leave no value inside [1, 1), and the roll must still give 1 jade.
  Pack equalBounds = QuietPack();
  equalBounds.lowMinJade = equalBounds.highMaxJade = 1;
  EXPECT_EQ(RollPackContents(equalBounds).jades, 1);
}

TEST_F(PacksTest, ItemsDropUntilEveryEligibleOneIsOwned) {
  Pack p = QuietPack();
  p.itemDropChance = 1;
  p.capeLength = 1;
  p.specialSkin = false;
  std::set<std::string> dropped;
  // The chance of 1 makes a missing item mean that the candidates have run out. The limit of 100
  // ends the loop even if that never happens.
  for (int roll = 0; roll < 100; ++roll) {
    PackContents got = RollPackContents(p);
    if (!got.item) break;
    EXPECT_TRUE(dropped.insert(got.item->id).second) << got.item->id << " dropped twice";
    EXPECT_EQ(got.item->purchaseState, 1);
    EXPECT_GE(got.item->categoryIndex, 3);
    if (got.item->categoryIndex == 3) {
      EXPECT_LE(got.item->length, 1) << got.item->id;
    }
    if (got.item->categoryIndex == 4) {
      EXPECT_FALSE(got.item->isSpecial) << got.item->id;
    }
  }
  // Computed after the drops, when the dropped items already count as owned. They are added back
  // through the dropped set, so the result is what was eligible before the first roll.
  std::set<std::string> eligible;
  for (size_t c = 3; c <= 5; ++c)
    for (auto* item : Data().itemCategories[c].tier[0])
      if (item->purchaseState == 0 || dropped.count(item->id)) {
        if (c == 3 && item->length > 1) continue;
        if (c == 4 && item->isSpecial) continue;
        eligible.insert(item->id);
      }
  EXPECT_EQ(dropped, eligible);
  EXPECT_FALSE(RollPackContents(p).item);  // nothing left that passes
  // A pack that allows longer capes and special skins still finds some.
  p.capeLength = 3;
  p.specialSkin = true;
  PackContents more = RollPackContents(p);
  ASSERT_TRUE(more.item);
  // Everything the stricter pack allowed is owned by now, so a further item can come only from the
  // loosened cape or skin rule.
  EXPECT_TRUE(more.item->length > 1 || more.item->isSpecial) << more.item->id;
}

TEST_F(PacksTest, NoDropWithoutTheChance) {
  Pack p = QuietPack();
  p.itemDropChance = -1;  // below every draw of [0, 1]
  for (int roll = 0; roll < 50; ++roll) EXPECT_FALSE(RollPackContents(p).item);
}

// Over many seeded openings of the shipped packs, each chance comes out near its configured odds
// (a fixed seed, so the check is repeatable; the bounds are several standard deviations wide).
TEST_F(PacksTest, OpeningsFollowTheConfiguredOdds) {
  // The standard deviation of a share over 1500 openings is at most sqrt(0.25 / 1500), about
  // 0.013. Lowering this count means widening the 0.04 and 0.05 bounds below.
  constexpr int kOpenings = 1500;
  for (int index : {0, 1, 2}) {
    SCOPED_TRACE("pack " + std::to_string(index));
    const Pack& p = Data().packs[static_cast<size_t>(index)];
    int high = 0, drops = 0;
    std::vector<int> buffKinds(3, 0);
    const int k = static_cast<int>(Data().packItems.size());
    std::vector<int> upgradeKinds(static_cast<size_t>(k), 0);
    for (int roll = 0; roll < kOpenings; ++roll) {
      // Every drop candidate not owned again, so the drop chance is what is measured.
      for (size_t c = 3; c <= 5; ++c)
        for (size_t i = 1; i < Data().itemCategories[c].items.size(); ++i)
          Data().itemCategories[c].items[i].purchaseState = 0;
      PackContents got = RollPackContents(p);
      // Low band amounts stay below lowMinJade, so reaching it identifies the high band.
      if (got.jades >= p.lowMinJade) ++high;
      if (got.item) {
        ++drops;
        if (got.item->categoryIndex == 3) {
          EXPECT_LE(got.item->length, p.capeLength);
        }
        if (got.item->categoryIndex == 4 && !p.specialSkin) {
          EXPECT_FALSE(got.item->isSpecial);
        }
      }
      // Both vectors are indexed by the pack item's own index, so the first three slots of
      // upgradeKinds stay 0 and the check below starts at 3.
      for (auto& s : got.stones)
        (s.packItem->index < 3 ? buffKinds
                               : upgradeKinds)[static_cast<size_t>(s.packItem->index)]++;
    }
    // Turns a count into a share of the openings. For an expected 1/3 and a spread of 0.05, counts
    // from 425 to 575 pass.
    auto near = [](int count, double expected, double spread) {
      return std::abs(count / double(kOpenings) - expected) <= spread;
    };
    EXPECT_PRED3(near, high, p.highJadeChance, 0.04);
    EXPECT_PRED3(near, drops, p.itemDropChance, 0.04);
    // Each kind comes out in its share of the draws: amount / candidates.
    for (int i = 0; i < 3; ++i)
      EXPECT_PRED3(near, buffKinds[static_cast<size_t>(i)], std::min(1.0, p.buffStoneAmount / 3.0),
                   0.05);
    for (int i = 3; i < k; ++i)
      EXPECT_PRED3(near, upgradeKinds[static_cast<size_t>(i)],
                   std::min(1.0, p.upgradeStoneAmount / double(k - 3)), 0.05);
  }
}

}  // namespace
}  // namespace game

// The wallet's labels gliding to their totals, and the rank badge.
#include "ui/souls_text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui_text.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"
#include "support/game_fixture.h"
#include "support/menu_fixture.h"
#include "ui/badge.h"

namespace game {
namespace {

using test::GameFixture;

// Drives the wallet labels and the rank badge through a booted game and checks the text they show.
// The label tests change the totals in EconomyManager, step the game and watch the shown amount
// glide to the new total. The badge tests do the same with the rating and mastery in SetupManager.
// Labels boots the game in its constructor, so it has to be built before a test touches the
// wallet.
struct Labels {
  explicit Labels(GameFixture& game) {
    EXPECT_TRUE(game.Boot());
    auto& e = game.engine();
    auto& s = e.CreateObject("Souls");
    soulText = &s.AddComponent<engine::Text>();
    souls = &s.AddComponent<SoulsText>();
    auto& j = e.CreateObject("Jades");
    jadeText = &j.AddComponent<engine::Text>();
    jades = &j.AddComponent<JadesText>();
  }
  engine::Text* soulText;
  SoulsText* souls;
  engine::Text* jadeText;
  JadesText* jades;
};

TEST(CurrencyLabels, CountUpAndSettleOnTheTotalsWithTheirGrouping) {
  GameFixture game;
  Labels labels(game);
  EconomyManager::GetInstance()->souls = 1234;
  EconomyManager::GetInstance()->jades = 56789;
  game.Step();
  EXPECT_NE(labels.soulText->text, "1.234") << "it glides, it does not jump";
  // Starting below zero lets the first reading pass even when the label still shows 0.
  int last = -1;
  for (int i = 0; i < 240; ++i) {
    game.Step();
    // The label keeps a fractional amount; the cast cuts it to whole souls, so the check compares
    // whole numbers.
    const int shown = static_cast<int>(labels.souls->souls);
    EXPECT_GE(shown, last) << "never counts back";
    last = shown;
  }
  EXPECT_EQ(labels.soulText->text, "1.234");
  EXPECT_EQ(labels.jadeText->text, "56.789");
  game.StepSeconds(5);
  EXPECT_EQ(labels.soulText->text, "1.234") << "never 1.235";
}

TEST(CurrencyLabels, CountDownToTheTotalAfterSpending) {
  GameFixture game;
  Labels labels(game);
  auto* wallet = EconomyManager::GetInstance();
  wallet->souls = 1234;
  game.StepSeconds(4);
  ASSERT_EQ(labels.soulText->text, "1.234");
  // 1234 - 500 leaves 734, the total the label has to come down to.
  ASSERT_TRUE(wallet->TryBuyWithSoul(500));
  game.Step(3);
  const double early = labels.souls->souls;
  EXPECT_LT(early, 1234);
  // More than one soul above the target of 734, so three steps must not have finished the glide.
  EXPECT_GT(early, 735) << "still counting";
  game.StepSeconds(4);
  EXPECT_EQ(labels.soulText->text, "734");
}

TEST(CurrencyLabels, StandStillWhileTheGameDoes) {
  GameFixture game;
  Labels labels(game);
  EconomyManager::GetInstance()->souls = 900;
  game.Step(5);
  // A copy, because the label's own string may change in the steps that follow.
  const std::string shown = labels.soulText->text;
  game.engine().SetTimeScale(0);
  game.StepSeconds(2);
  EXPECT_EQ(labels.soulText->text, shown);
  game.engine().SetTimeScale(1);
  game.StepSeconds(4);
  EXPECT_EQ(labels.soulText->text, "900");
}

TEST(CurrencyLabels, AFullWalletSettlesWithoutOverflow) {
  // The largest int, then 2^24 + 1, the first whole number a float cannot hold, then a total that
  // needs no movement at all. The amount is kept in a double so that the first two can be reached
  // exactly.
  for (int total : {INT32_MAX, 16777217, 0}) {
    SCOPED_TRACE(total);
    double shown = 0;
    // 600 steps of 1/60 s give each total ten seconds to settle.
    for (int i = 0; i < 600; ++i) shown = GlideTowards(shown, total, 1.0f / 60);
    EXPECT_EQ(ShownWhole(shown), total);
  }
}

TEST(RankBadge, WritesOnlyChangedValuesAndLeavesZeroesToTheScene) {
  GameFixture game;
  ASSERT_TRUE(game.Boot());
  auto& e = game.engine();
  auto& o = e.CreateObject("Badge");
  auto& rating = e.CreateObject("Rating", &o).AddComponent<engine::Text>();
  auto& mastery = e.CreateObject("Mastery", &o).AddComponent<engine::Text>();
  rating.text = "-";
  mastery.text = "-";
  auto& badge = o.AddComponent<Badge>();
  badge.ratingText = &rating;
  badge.multiplierText = &mastery;
  // With both values at 0 from the start, the badge must leave the "-" placeholders alone.
  SetupManager::S().rating = 0;
  SetupManager::S().mastery = 0;
  game.Step(3);
  EXPECT_EQ(rating.text, "-");
  EXPECT_EQ(mastery.text, "-");
  SetupManager::S().rating = 1480;
  SetupManager::S().mastery = 3;
  game.Step();
  EXPECT_EQ(rating.text, "1480");
  EXPECT_EQ(mastery.text, "3");
  // Written behind the badge's back: a badge that rewrote its text every frame would wipe this out
  // in the next step.
  rating.text = "scribbled";
  game.Step();
  EXPECT_EQ(rating.text, "scribbled") << "unchanged values are not rewritten";
  SetupManager::S().mastery = 0;
  game.Step();
  EXPECT_EQ(mastery.text, "0") << "back to 0 is a change too";
}

// What the main menu's ribbon reads, its texts left to right.
std::string RibbonReads(engine::Engine& e) {
  engine::GameObject* badge = nullptr;
  e.world().ForEachComponent([&](engine::Component& c) {
    if (dynamic_cast<Badge*>(&c)) badge = &c.gameObject();
  });
  // A missing badge and a badge without the child both end as "no ribbon", which fails the
  // comparison with a readable message.
  engine::GameObject* ribbon = badge ? badge->FindChild("BannerImage") : nullptr;
  if (!ribbon) return "no ribbon";
  std::string reads;
  // Only direct children that are active and carry a Text count, joined by single spaces:
  // "Mastery" and "3" read as "Mastery 3".
  for (engine::GameObject* child : ribbon->children())
    if (const auto* text = child->GetComponent<engine::Text>(); text && child->activeSelf())
      reads += (reads.empty() ? "" : " ") + text->text;
  return reads;
}

TEST(RankBadge, TheMenuRibbonNamesTheMasteryBeforeAndAfterItChanges) {
  test::MenuFixture menu;
  EXPECT_EQ(RibbonReads(menu.engine()), "Mastery 0");
  // Ends on 0 so that the way back from 12 is tested too, not just the untouched 0 read above.
  for (int mastery : {3, 12, 0}) {
    SetupManager::S().mastery = mastery;
    menu.game.Step();
    EXPECT_EQ(RibbonReads(menu.engine()), "Mastery " + std::to_string(mastery));
  }
}

}  // namespace
}  // namespace game

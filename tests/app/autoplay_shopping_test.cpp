// The bot between runs on the items and packs screens of the shipped scene list: it reaches what
// it means to buy through the screens' buttons, pays once, and leaves for the next run.
#include "app/autoplay_shopping.h"

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "content/scenes/scene_list.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"
#include "support/game_fixture.h"

namespace game {
namespace {

constexpr int kItemsScreen = 2, kPacksScreen = 5;  // list positions

class BotVisit : public ::testing::Test {
 protected:
  test::GameFixture game;
  app::autoplay::Bot bot;

  void Visit(int position, int screen, int souls, int jades) {
    game.prefs().SetInt("souls", souls);
    game.prefs().SetInt("jades", jades);
    game.engine().SetScenes(SceneList());
    game.engine().LoadScene(0);
    game.Step(2);
    game.engine().LoadScene(position);
    game.Step();
    bot.visit = screen;
  }
  // Frames with the bot looking after each, until it leaves the screen (or the time is up).
  void PlayFor(double seconds, int position) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      game.Step();
      app::autoplay::Step(game.engine(), bot);
      if (game.engine().activeScene() != position) return;
    }
  }
  SetupManager::Item& ItemNamed(const char* id) { return *SetupManager::S().items.at(id); }
};

TEST_F(BotVisit, TakesTheDearestDealItCanPayForAgainUntilTheSoulsRunOut) {
  Visit(kItemsScreen, 1, 60000, 0);
  PlayFor(60, kItemsScreen);
  // The worn starter hat's upgrade (50000) is the dearest deal; of the 10000 left, the dearest
  // better item is hat2 (10000), which is then worn.
  EXPECT_EQ(ItemNamed("hat0").level, 2);
  EXPECT_EQ(ItemNamed("hat2").purchaseState, 1);
  EXPECT_EQ(SetupManager::S().data->itemCategories[1].equippedItemId, "hat2");
  EXPECT_EQ(ItemNamed("bracelet3").purchaseState, 0);
  EXPECT_EQ(EconomyManager::GetInstance()->souls, 0);
  EXPECT_EQ(bot.purchases, 1);
  EXPECT_EQ(bot.upgrades, 1);
  EXPECT_EQ(game.engine().activeScene(), kFightScenePosition) << "then off to the next run";
}

TEST_F(BotVisit, ATierStoneOpensTheNextWeaponForSale) {
  Visit(kItemsScreen, 1, 60000, 0);
  SetupManager::S().data->packItems[9].Gain(1);  // the tier stone
  PlayFor(60, kItemsScreen);
  EXPECT_EQ(SetupManager::S().data->packItems[9].amount, 0);
  EXPECT_EQ(bot.tiersOpened, 1);
  // The opened tier's fists (50000) are then the dearest better item, and are worn.
  EXPECT_EQ(ItemNamed("fist2").purchaseState, 1);
  EXPECT_EQ(SetupManager::S().data->itemCategories[0].equippedItemId, "fist2");
  EXPECT_EQ(EconomyManager::GetInstance()->souls, 0) << "the last 10000 on hat2";
  EXPECT_EQ(ItemNamed("hat2").purchaseState, 1);
}

TEST_F(BotVisit, LeavesWhenNothingIsWithinReach) {
  Visit(kItemsScreen, 1, 900, 0);
  PlayFor(20, kItemsScreen);
  EXPECT_EQ(bot.purchases + bot.upgrades, 0);
  EXPECT_EQ(EconomyManager::GetInstance()->souls, 900);
  EXPECT_EQ(game.engine().activeScene(), kFightScenePosition);
}

TEST_F(BotVisit, OpensThePacksItHoldsAndBuysOneWithItsJades) {
  Visit(kPacksScreen, 4, 0, 60);
  SetupManager::S().data->packs[1].Gain(1);
  PlayFor(40, kPacksScreen);
  EXPECT_EQ(SetupManager::S().data->packs[1].amount, 0);
  EXPECT_EQ(SetupManager::S().data->packs[0].amount, 0) << "bought for 50 jades and opened";
  EXPECT_EQ(bot.packsOpened, 2);
  EXPECT_NE(game.engine().activeScene(), kPacksScreen);
}

}  // namespace
}  // namespace game

// The packs screen as a player drives it: buying, opening and what the prizes show.

#include "ui/packs_panel.h"

#include <gtest/gtest.h>

#include "content/scenes/items_content.h"
#include "content/ui/lasting_services.h"
#include "content/ui/ui_kit.h"
#include "engine/ui_system.h"
#include "foundation/economy_manager.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"
#include "store/shop_manager.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;

// A reference into the shared data, so amounts read through it are current after a purchase or an
// opening.
SetupManager::Pack& Pack(int i) {
  return SetupManager::S().data->packs.at(static_cast<size_t>(i));
}

// Builds the store and the packs screen on a booted game. The wallet is not seeded here, so a test
// that spends sets its own jades. The store has to exist because a purchase that falls short opens
// it.
class PacksPanelTest : public ::testing::Test {
 protected:
  GameFixture game;
  PacksPanel* panel = nullptr;

  void SetUp() override {
    ASSERT_TRUE(game.Boot());
    {
      engine::World::CreationBatch batch(game.engine().world());
      BuildStore(game.engine());
      auto& canvas = UiCanvas(game.engine(), "MenuCanvas");
      auto& content = UiRect(canvas, "Screen", UiPlace::Centre({1920, 1080}));
      auto& popups = UiRect(canvas, "Popups", UiPlace::Centre({1920, 1080}));
      panel = &BuildPacksContent(game.engine(), content, popups);
    }
    game.Step();
  }
  EconomyManager& Wallet() { return *EconomyManager::GetInstance(); }
  bool StoreOpen() {
    PopUp* store = ShopManager::instance() ? ShopManager::instance()->popup.get() : nullptr;
    return store && store->isOpen;
  }
  bool Click(std::string_view method, std::optional<std::string_view> arg = std::nullopt) {
    const bool clicked = engine::UiSystem::ClickByHandler(game.engine(), method, arg);
    game.Step();
    return clicked;
  }
  int ShownPrizes() {
    int n = 0;
    // Counts displays that are switched on, whatever the opacity of their canvas, so prizes count
    // from the first frame of the fade. Empty slots are skipped.
    for (auto& p : panel->packItems)
      if (p && p->gameObject().activeSelf()) ++n;
    return n;
  }
};

TEST_F(PacksPanelTest, BuyingTakesTheJadesOnceOrOpensTheStoreWhenShort) {
  // Enough for two packs at 50, so a second charge by the double tap would go through and leave 20
  // instead of 70.
  Wallet().jades = 120;
  ASSERT_TRUE(Click("OnBuy"));  // the first card: 50 jades
  EXPECT_EQ(panel->buyPackPopup->title->text, "Buy for 50 jades");
  ASSERT_TRUE(Click("PackBought"));
  EXPECT_FALSE(Click("PackBought")) << "the closing popup takes no second tap";
  EXPECT_EQ(Wallet().jades, 70);
  EXPECT_EQ(Pack(0).amount, 1);
  EXPECT_EQ(game.prefs().GetInt("packAmount0", -1), 1);
  EXPECT_EQ(game.prefs().GetInt("jades", -1), 70);
  game.StepSeconds(0.3);

  // The popup opens although 70 jades do not cover 200. The shortage is met at the confirm, which
  // leads to the store and leaves wallet and pack count alone.
  panel->BuyPack(1);  // 200 jades
  game.Step();
  ASSERT_TRUE(Click("PackBought"));
  EXPECT_TRUE(StoreOpen());
  EXPECT_EQ(Wallet().jades, 70);
  EXPECT_EQ(Pack(1).amount, 0);
}

TEST_F(PacksPanelTest, ARewardOnlyPackIsNeverSold) {
  // Far more than a pack costs, so a refusal below cannot come from a lack of jades.
  Wallet().jades = 100000;
  EXPECT_FALSE(panel->packButtons[3]->buyButton->interactable);
  EXPECT_TRUE(panel->packButtons[0]->buyButton->interactable);
  panel->BuyPack(3);
  panel->OpenPack(3);  // none owned: offers to buy, which it cannot
  game.Step();
  EXPECT_FALSE(panel->buyPackPopup->isOpen);
  // Selected by hand because no popup opened to do it. PackBought is then reached with a pack that
  // has no price, and has to refuse without charging or sending the player to the store.
  panel->selectedPack = 3;
  panel->PackBought();
  EXPECT_EQ(Pack(3).amount, 0);
  EXPECT_EQ(Wallet().jades, 100000);
  EXPECT_FALSE(StoreOpen());
}

// A reward-only pack can be opened only once one is owned, so its open button says so.
TEST_F(PacksPanelTest, TheOpenButtonOfARewardOnlyPackWaitsForOne) {
  PackButton& legend = *panel->packButtons[3];
  PackButton& street = *panel->packButtons[0];
  ASSERT_TRUE(legend.openButton);
  ASSERT_TRUE(street.openButton);
  EXPECT_FALSE(legend.openButton->interactable) << "none owned and none for sale";
  EXPECT_TRUE(street.openButton->interactable) << "none owned, but one can be bought";
  // Gained directly on the data; the button follows the count in the next frame.
  Pack(3).Gain(1);
  game.Step();
  EXPECT_TRUE(legend.openButton->interactable);
  panel->OpenPack(3);
  game.Step();
  EXPECT_EQ(Pack(3).amount, 0);
  EXPECT_FALSE(legend.openButton->interactable) << "the last one is opened";
}

TEST_F(PacksPanelTest, OpeningShowsEachPrizeAndFadesThemIn) {
  Pack(2).Gain(2);  // three buff stones, six upgrade stones, always an item
  panel->OpenPack(2);
  game.Step();
  EXPECT_EQ(Pack(2).amount, 1);
  // One display for the jades, three for buff stones, six for upgrade stones and one for the item,
  // 11 in all. Slot 0 holds the jades, which is why the loop below starts at i + 1.
  EXPECT_EQ(ShownPrizes(), 1 + 3 + 6 + 1);
  for (int i = 0; i < 3; ++i) {
    PackItemObject* prize = panel->packItems[static_cast<size_t>(i + 1)].get();
    EXPECT_TRUE(prize->gameObject().activeSelf());
    EXPECT_EQ(prize->amount->text, "10");
  }
  PackItemObject* won = panel->packItems[PacksPanel::kWonItemDisplay].get();
  ASSERT_TRUE(won->gameObject().activeSelf());
  int icons = 0;
  // The display carries several icons, and exactly one may be lit for the item that was won.
  for (auto& icon : won->itemIcons) icons += icon->activeSelf() ? 1 : 0;
  EXPECT_EQ(icons, 1);
  // The item is owned as soon as the pack is opened, before the fade has finished.
  EXPECT_EQ(SetupManager::S().items.at(won->itemId)->purchaseState, 1);
  // After one frame the fade has begun but is still below 0.2; within 1.1 s more it has to reach
  // exactly 1.
  const float faded = panel->packItemsCanvas->alpha();
  EXPECT_GT(faded, 0.0f);
  EXPECT_LT(faded, 0.2f);
  game.StepSeconds(1.1);
  EXPECT_EQ(panel->packItemsCanvas->alpha(), 1.0f);
  // The stock at the bottom follows the counts.
  EXPECT_EQ(panel->smallPackItems[0]->amount->text,
            std::to_string(SetupManager::S().data->packItems[0].amount));

  // A second opening of a smaller pack hides the first one's prizes and fades again.
  Pack(0).Gain(1);
  // The smaller pack shows 1 + 2 + 3 = 6 displays and no item, so leftovers from the earlier 11
  // would raise the count.
  panel->OpenPack(0);
  game.Step();
  EXPECT_EQ(ShownPrizes(), 1 + 2 + 3);
  EXPECT_FALSE(won->gameObject().activeSelf());
  EXPECT_LT(panel->packItemsCanvas->alpha(), 0.2f);
}

TEST_F(PacksPanelTest, OpeningWithoutAPackOffersToBuyOne) {
  // Pack 1 has a price, so opening it with none owned turns into an offer for that same pack, and
  // no prize is shown.
  panel->OpenPack(1);
  game.Step();
  EXPECT_TRUE(panel->buyPackPopup->isOpen);
  EXPECT_EQ(panel->selectedPack, 1);
  EXPECT_EQ(ShownPrizes(), 0);
}

TEST_F(PacksPanelTest, DisplaysExplainWhatTheyShowAndEmptyOnesDoNothing) {
  PackItemObject* stock = panel->smallPackItems[0].get();
  stock->OnClick();
  PopUp* popup = stock->itemPopup.get();
  ASSERT_TRUE(popup->isOpen);
  EXPECT_EQ(popup->title->text, "Soul Stone");
  popup->Close();
  // The fade has to end before the next click, so the popup's state afterwards comes from that
  // click alone.
  game.StepSeconds(0.3);
  PackItemObject* jades = panel->packItems[0].get();
  jades->OnClick();  // hidden, and it names nothing
  EXPECT_FALSE(popup->isOpen);
}

}  // namespace
}  // namespace game

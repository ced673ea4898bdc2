// The packs screen and the items screen as shipped in the scene list, driven by the same click
// lookup a script uses: a pack bought and opened, a weapon bought, worn and upgraded, and all of
// it read back from the store file on the next launch.

#include <gtest/gtest.h>

#include <string>

#include "content/scenes/scene_list.h"
#include "engine/pref_store.h"
#include "engine/ui_system.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

using game::test::GameFixture;

constexpr int kPacksScreen = 5, kItemsScreen = 2;  // list positions: scene number + 1

TEST(ShopScreens, APackAndAWeaponBoughtThroughTheButtonsAreSavedAtOnce) {
  game::test::TempDir dir;
  const std::string store = (dir.path() / "prefs.sqlite3").string();
  {
    GameFixture game(GameFixture::Options().StoreFile(store));
    game.prefs().SetInt("souls", 20000);
    game.prefs().SetInt("jades", 500);
    game.engine().SetScenes(game::SceneList());
    game.engine().LoadScene(0);
    game.Step(2);
    auto click = [&](std::string_view method, std::optional<std::string_view> arg = std::nullopt) {
      const bool clicked = engine::UiSystem::ClickByHandler(game.engine(), method, arg);
      game.StepSeconds(0.4);  // the popup that opened or closed has finished its fade
      return clicked;
    };

    game.engine().LoadScene(kPacksScreen);
    game.Step(2);
    ASSERT_TRUE(click("OnBuy"));  // the first card, 50 jades
    ASSERT_TRUE(click("PackBought"));
    ASSERT_TRUE(click("OnOpen"));
    const auto& data = *game::SetupManager::S().data;
    EXPECT_EQ(data.packs[0].amount, 0);
    const int jades = game::EconomyManager::GetInstance()->jades;
    EXPECT_GT(jades, 450) << "50 paid, a few won";

    game.engine().LoadScene(kItemsScreen);
    game.StepSeconds(0.3);
    ASSERT_TRUE(click("ChangeItem", "1"));  // from the fists to the daggers
    ASSERT_TRUE(click("OpenBuyPopup"));
    ASSERT_TRUE(click("BuyWithSoul"));
    ASSERT_TRUE(click("UpgradeButtonPressed"));
    ASSERT_TRUE(click("UpgradeItem", "true"));
    EXPECT_EQ(game::EconomyManager::GetInstance()->souls, 20000 - 1000 - 5000);
  }
  // The next launch reads it all back.
  engine::Log log;
  log.SetEchoToStderr(false);
  auto prefs = engine::PrefStore::OpenFile(store, log);
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(prefs->GetInt("packAmount0", -1), 0);
  EXPECT_EQ(prefs->GetInt("itemPurchaseStateweaponsdagger1", -1), 1);
  EXPECT_EQ(prefs->GetString("equippedweapons", ""), "dagger1");
  EXPECT_EQ(prefs->GetInt("itemLevelweaponsdagger1", -1), 2);
  EXPECT_EQ(prefs->GetInt("souls", -1), 14000);
  int stones = 0;
  for (int i = 0; i < 11; ++i) stones += prefs->GetInt("updatedPackItem" + std::to_string(i), 0);
  EXPECT_EQ(stones, 2 + 3) << "the first pack's two buff stones and three upgrade stones";
}

}  // namespace

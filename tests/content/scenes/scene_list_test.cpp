// The shipped scene list as the executable runs it: the opening scene boots the profile, keeps
// the long-lived services and hands over to the menu.
#include <gtest/gtest.h>

#include "content/scenes/scene_list.h"
#include "engine/ui_system.h"
#include "foundation/setup_manager.h"
#include "progression/achievement_manager.h"
#include "support/game_fixture.h"
#include "ui/pop_up.h"

namespace {

using game::test::GameFixture;

class SceneListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.engine().SetScenes(game::SceneList());
    game.engine().LoadScene(0);
  }
  GameFixture game;
};

TEST_F(SceneListTest, OpeningSceneBootsAndHandsOverToTheMenu) {
  ASSERT_NE(game::SetupManager::S().data, nullptr);
  EXPECT_EQ(game.engine().activeScene(), 0);
  game.Step();
  EXPECT_EQ(game.engine().activeScene(), 1);
  EXPECT_NE(game::AchievementManager::instance(), nullptr);
}

TEST_F(SceneListTest, AchievementBannerSurvivesSceneLoadsAndClosesByItself) {
  game.Step(2);
  auto* manager = game::AchievementManager::instance();
  ASSERT_NE(manager, nullptr);
  game.engine().LoadScene(1);  // reloading the menu keeps the announcer
  game.Step();
  ASSERT_EQ(game::AchievementManager::instance(), manager);

  auto& achievement = game::SetupManager::S().data->achievementCategories.at(0).achievements.at(0);
  achievement.Complete();
  game.Step();
  game::PopUp* banner = manager->popup.get();
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->isOpen);
  EXPECT_TRUE(game.prefs().GetBool("achievement0-0completed"));
  game.StepSeconds(2.5);
  EXPECT_TRUE(banner->isOpen);
  game.StepSeconds(1.0);
  EXPECT_FALSE(banner->isOpen);
  // Completing it again shows nothing.
  achievement.Complete();
  game.Step();
  EXPECT_FALSE(banner->isOpen);
}

TEST_F(SceneListTest, PlayOnTheMainMenuStartsARunBehindTheLoader) {
  game.Step(2);
  ASSERT_TRUE(engine::UiSystem::ClickByHandler(game.engine(), "SurvivalClicked"));
  game.StepSeconds(0.5);
  EXPECT_EQ(game.engine().activeScene(), 3);  // the fight
}

}  // namespace

namespace {

TEST_F(SceneListTest, EveryScreenAroundTheMenuHasAWayBackAndTheWalletWhereItFits) {
  game.Step(2);
  for (int position : {2, 4, 5, 6}) {
    SCOPED_TRACE(position);
    game.engine().LoadScene(position);
    game.Step(2);
    // The packs and leaderboards screens lead back through their own panels.
    EXPECT_NE(engine::UiSystem::FindByHandler(game.engine(), position == 5   ? "BackButtonPressed"
                                                             : position == 6 ? "BackButtonPresssed"
                                                                             : "BackToMainMenu"),
              nullptr);
    engine::GameObject* canvas = game.engine().world().FindObject("MenuCanvas");
    ASSERT_NE(canvas, nullptr);
    if (position == 6) continue;  // the board fills the leaderboards screen
    EXPECT_NE(canvas->FindChild("Souls"), nullptr);
    EXPECT_NE(canvas->FindChild("Jades"), nullptr);
  }
}

}  // namespace

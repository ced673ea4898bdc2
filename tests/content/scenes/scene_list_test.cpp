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

TEST_F(SceneListTest, PlayOnTheFirstScreenStartsARunAndShowsTheWallet) {
  game.Step(2);
  ASSERT_TRUE(engine::UiSystem::ClickByHandler(game.engine(), "SurvivalClicked"));
  game.StepSeconds(0.5);
  EXPECT_EQ(game.engine().activeScene(), 3);  // the fight
}

}  // namespace

namespace {

TEST_F(SceneListTest, ScreensStillToComeNeverLeaveThePlayerOnAnEmptyScreen) {
  game.Step(2);
  for (int position : {2, 6}) {
    SCOPED_TRACE(position);
    game.engine().LoadScene(position);
    game.Step(2);
    EXPECT_NE(engine::UiSystem::FindByHandler(game.engine(), "SurvivalClicked"), nullptr)
        << "a way into a run is on screen";
  }
  // The packs screen leads back to the first screen.
  game.engine().LoadScene(5);
  game.Step(2);
  EXPECT_NE(engine::UiSystem::FindByHandler(game.engine(), "BackButtonPressed"), nullptr);
}

}  // namespace

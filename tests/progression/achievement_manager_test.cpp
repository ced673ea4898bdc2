/*
 * Follows an achievement from completion to its announcement. CompleteAchievement finds it by
 * category and position, marks and saves it once, and the one live AchievementManager puts its
 * texts in the popup and closes that after `duration` seconds of game time. The tests build that
 * manager and popup by hand and count the openings.
 */
#include "progression/achievement_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"
#include "progression/achievements.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;

// Counts the openings of the announcement.
class CountingPopUp : public PopUp {
 public:
  int opened = 0;
  void Open() override {
    PopUp::Open();
    ++opened;
  }
};

// These are plain pointers to components owned by the world, so they dangle once the holder is
// destroyed.
struct Announcer {
  AchievementManager* manager;
  CountingPopUp* popup;
  engine::Text* title;
  engine::Text* description;
};

// A manager on a child of a surviving holder, with a popup of two texts, as scene content has it.
Announcer AddAnnouncer(engine::Engine& e, double duration) {
  engine::World::CreationBatch batch(e.world());
  auto& holder = e.CreateObject("AchievementCanvas");
  auto& popupObject = e.CreateObject("AchievementPopup", &holder);
  auto& group = popupObject.AddComponent<engine::CanvasGroup>();
  auto& popup = popupObject.AddComponent<CountingPopUp>();
  auto& title = e.CreateObject("Title", &popupObject).AddComponent<engine::Text>();
  auto& description = e.CreateObject("Description", &popupObject).AddComponent<engine::Text>();
  popup.canvasGroup = &group;
  popup.title = &title;
  popup.description = &description;
  auto& manager = e.CreateObject("AchievementManager", &holder).AddComponent<AchievementManager>();
  manager.popup = &popup;
  manager.duration = duration;
  return {&manager, &popup, &title, &description};
}

SetupManager::Achievement& AchievementAt(size_t c, size_t a) {
  return SetupManager::S().data->achievementCategories.at(c).achievements.at(a);
}

class AchievementManagerTest : public ::testing::Test {
 protected:
  GameFixture game;
  Announcer announcer;
  void SetUp() override {
    ASSERT_TRUE(game.Boot());
    announcer = AddAnnouncer(game.engine(), 3);
    // This frame lets the manager start before a test completes anything.
    game.Step();
  }
};

TEST_F(AchievementManagerTest, CompletingTwiceAnnouncesOnce) {
  CompleteAchievement(2, 0);
  CompleteAchievement(2, 0);
  EXPECT_EQ(announcer.popup->opened, 1);
  EXPECT_TRUE(AchievementAt(2, 0).achieved);
  EXPECT_TRUE(game.prefs().GetBool("achievement2-0completed", false));
  EXPECT_EQ(announcer.title->text, Translator::TranslateText("achievementweaponsweapons0Title"));
  EXPECT_EQ(announcer.description->text,
            Translator::TranslateText("achievementweaponsweapons0Description"));
  // Both sides above come from the translator, so a missing key would compare equal; this rules
  // that out.
  EXPECT_NE(announcer.title->text, "txt_not_found");
}

TEST_F(AchievementManagerTest, CountedAchievementsShowTheirThreshold) {
  auto& score = AchievementAt(0, 2);
  // The literal text below contains 500, so the amount in the data is pinned first.
  ASSERT_EQ(score.amount, 500);
  score.Complete();
  EXPECT_EQ(announcer.description->text, "Score more than 500 points in one run.");
  AchievementAt(1, 0).Complete();
  EXPECT_EQ(announcer.description->text, "Hold more than 1000 souls.");
}

TEST_F(AchievementManagerTest, ThePopupClosesOnTheFirstFrameAfterItsDuration) {
  CompleteAchievement(3, 0);
  ASSERT_TRUE(announcer.popup->isOpen);
  game.engine().SetTimeScale(0);
  game.StepSeconds(5);  // game time stands still
  EXPECT_TRUE(announcer.popup->isOpen);
  game.engine().SetTimeScale(1);
  // At 60 frames a second, 179 frames are 2.98 s and the 2 below make 181, or 3.02 s. The 5 s at
  // time scale 0 count for nothing.
  game.Step(179);  // just under 3 s of game time
  EXPECT_TRUE(announcer.popup->isOpen);
  game.Step(2);  // past 3 s
  EXPECT_FALSE(announcer.popup->isOpen);
}

TEST_F(AchievementManagerTest, ALaterCompletionReplacesTheTextsAndRestartsTheTimer) {
  CompleteAchievement(3, 0);
  game.Step(120);
  CompleteAchievement(4, 0);
  EXPECT_EQ(announcer.title->text,
            Translator::TranslateText("achievementbraceletsbracelets0Title"));
  // Without a restart the popup would close 60 frames after the second completion. It is still
  // open at 120, and 61 more frames bring the second timer to 181, past 3 s.
  game.Step(120);  // 4 s after the first, 2 s after the second
  EXPECT_TRUE(announcer.popup->isOpen);
  game.Step(61);
  EXPECT_FALSE(announcer.popup->isOpen);
}

TEST_F(AchievementManagerTest, ASecondManagerRemovesItsWholeHolder) {
  Announcer second = AddAnnouncer(game.engine(), 1);
  // The references are taken before the Step that destroys the second holder; they then test
  // false, where the raw pointers could not be checked.
  engine::Ref<AchievementManager> secondRef(second.manager);
  engine::ObjectRef secondHolder(second.manager->gameObject().parent());
  game.Step();
  EXPECT_FALSE(secondRef);
  EXPECT_FALSE(secondHolder);
  EXPECT_EQ(AchievementManager::instance(), announcer.manager);
  EXPECT_TRUE(announcer.manager->gameObject().parent()->keepsAcrossSceneLoads());
  CompleteAchievement(5, 0);
  EXPECT_EQ(announcer.popup->opened, 1);
}

TEST(AchievementsOnRelaunch, ACompletedAchievementStaysQuiet) {
  GameFixture game;
  // The flag must be in the prefs before Boot, which reads it into `achieved`; completing the
  // achievement again then opens nothing.
  game.prefs().SetBool("achievement3-1completed", true);
  ASSERT_TRUE(game.Boot());
  Announcer announcer = AddAnnouncer(game.engine(), 3);
  game.Step();
  EXPECT_TRUE(AchievementAt(3, 1).achieved);
  CompleteAchievement(3, 1);
  EXPECT_EQ(announcer.popup->opened, 0);
}

TEST(AchievementsWithoutAnnouncer, CompletionStillCounts) {
  GameFixture game;
  ASSERT_TRUE(game.Boot());
  // No manager exists here, so completing must mark and save without one. Positions are counted
  // from 0, which makes 9 the last in category 6.
  CompleteAchievement(6, 9);
  CompleteAchievement(6, 10);  // no such position: skipped
  CompleteAchievement(9, 0);
  EXPECT_TRUE(AchievementAt(6, 9).achieved);
  EXPECT_TRUE(game.prefs().GetBool("achievement6-9completed", false));
}

}  // namespace
}  // namespace game

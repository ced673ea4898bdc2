// The ad manager's plain video every fifth game over (the third on the very first launch), and a
// watched rewarded video postponing it.

#include "store/ad_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "combat/survival_manager.h"
#include "store/video_ad_popup.h"
#include "support/lasting_fixture.h"

namespace game {
namespace {

// The game overs (1 to 12) at which the plain video comes.
std::vector<int> PlainVideosOver12(test::LaunchedGame& g) {
  std::vector<int> at;
  for (int n = 1; n <= 12; ++n) {
    // The service's count before and after the call tells whether this game over brought a video.
    const int before = g.Ads().shownCount();
    AdManager::instance()->Gameover();
    if (g.Ads().shownCount() > before) {
      EXPECT_EQ(g.Ads().lastPlacement(), "normal");
      at.push_back(n);
      // Without this wait the next game over would arrive while the video is still playing.
      g.game.StepSeconds(6);  // the video plays to its end
    }
  }
  return at;
}

TEST(AdManagerTest, ThePlainVideoComesEveryFifthGameOverAndTheThirdOnTheFirstLaunch) {
  struct Case {
    bool firstLaunch;
    std::vector<int> videos;
  };
  // The short first interval applies once: 3, then 3 + 5 = 8, and the next would be 13, past the
  // twelve counted here. A later launch gives 5 and 10.
  for (const Case& c : {Case{true, {3, 8}}, Case{false, {5, 10}}}) {
    SCOPED_TRACE(c.firstLaunch ? "first launch" : "later launch");
    test::LaunchedGame g;
    // The mark has to be in the prefs before Launch, which decides the first interval. Launch
    // leaves it at 1 in both cases, so a first launch happens once per profile.
    if (!c.firstLaunch) g.game.prefs().SetInt("FirstAdShown", 1);
    g.Launch();
    ASSERT_NE(AdManager::instance(), nullptr);
    EXPECT_EQ(g.game.prefs().GetInt("FirstAdShown"), 1);
    EXPECT_EQ(PlainVideosOver12(g), c.videos);
  }
}

TEST(AdManagerTest, TheRunCountsItsGameOverAndTheVideoCoversTheScreen) {
  test::LaunchedGame g;
  g.game.prefs().SetInt("FirstAdShown", 1);
  g.Launch();
  g.StartRun();
  // Four game overs are already counted, so the one from this run is the fifth. It brings the
  // video and sets the count back to 0.
  AdManager::gameOverCount() = 4;
  SurvivalManager::instance()->GameOverScreen();
  g.game.Step();
  EXPECT_EQ(AdManager::gameOverCount(), 0);
  ASSERT_NE(VideoAdPopup::instance(), nullptr);
  EXPECT_TRUE(VideoAdPopup::instance()->playing());
  EXPECT_TRUE(VideoAdPopup::instance()->isOpen);
  g.game.StepSeconds(6);
  EXPECT_FALSE(VideoAdPopup::instance()->playing());
}

TEST(AdManagerTest, AWatchedRewardedVideoPostponesThePlainVideoToTheThirdGameOver) {
  struct Case {
    int counter;
    int soulsToDouble;
    int counterAfter;
  };
  // With souls to double, a count above 2 drops to 2 and a lower one stays: 4 and 3 become 2, 1
  // remains 1. From 2, the following game overs count 3, 4 and 5, so the plain video comes at the
  // third. With no souls to double, the count keeps its 4.
  for (const Case& c : {Case{4, 36, 2}, Case{1, 36, 1}, Case{3, 36, 2}, Case{4, 0, 4}}) {
    SCOPED_TRACE("counter " + std::to_string(c.counter) + ", souls " +
                 std::to_string(c.soulsToDouble));
    test::LaunchedGame g;
    g.game.prefs().SetInt("FirstAdShown", 1);
    g.Launch();
    AdManager::gameOverCount() = c.counter;
    SetupManager::S().doubledSoulAmount = c.soulsToDouble;
    const int souls = g.Wallet().souls;
    AdManager::instance()->ShowRewardedVideo();
    g.game.StepSeconds(6);
    EXPECT_EQ(AdManager::gameOverCount(), c.counterAfter);
    // The wallet gains twice the pending amount, 72 for 36. The amount is then cleared, so the
    // same souls cannot be paid out again by another video.
    EXPECT_EQ(g.Wallet().souls - souls, 2 * c.soulsToDouble);
    EXPECT_EQ(SetupManager::S().doubledSoulAmount, 0);
  }
}

TEST(AdManagerTest, NoVideoIsOfferedWhenTheServiceHasNone) {
  test::LaunchedGame g;
  g.engine().mutableSettings().Merge({{"adsReady", false}});
  g.Launch();
  EXPECT_FALSE(AdManager::instance()->IsAdAvailable());
  const int shown = g.Ads().shownCount();
  AdManager::instance()->ShowNormalVideo();
  EXPECT_EQ(g.Ads().shownCount(), shown);
  EXPECT_FALSE(VideoAdPopup::instance()->isOpen);
}

TEST(AdManagerTest, ALaterCopyDestroysItselfAndKeepsTheCount) {
  test::LaunchedGame g;
  g.Launch();
  AdManager* first = AdManager::instance();
  // The count is reached through the class and not through an object, so a second copy that reset
  // it while starting up would lose these three game overs.
  AdManager::gameOverCount() = 3;
  {
    engine::World::CreationBatch batch(g.engine().world());
    g.engine().CreateObject("AdManager").AddComponent<AdManager>();
  }
  g.game.Step();
  EXPECT_EQ(AdManager::instance(), first);
  EXPECT_EQ(AdManager::gameOverCount(), 3);
}

}  // namespace
}  // namespace game

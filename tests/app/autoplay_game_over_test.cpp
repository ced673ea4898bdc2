// The bot at a game over: it closes the reward popups, waits for a video to end, now and then
// watches the video that doubles the run's souls, and plays again.

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "combat/survival_manager.h"
#include "store/video_ad_popup.h"
#include "support/lasting_fixture.h"
#include "ui/got_reward_popup.h"

namespace game {
namespace {

struct Outcome {
  bool closedReward = false;
  bool watchedVideo = false;
  bool playedAgain = false;
};

Outcome GameOverWithTheBot(uint64_t seed) {
  test::LaunchedGame g(test::GameFixture::Options().Seed(seed));
  g.game.prefs().SetInt("FirstAdShown", 1);
  g.Launch();
  g.StartRun();
  SurvivalManager* run = SurvivalManager::instance();
  run->soulsGained = 20;
  run->GameOverScreen();
  GotRewardPopup::Announce(false, RewardType::freePack);
  app::autoplay::Bot bot;
  Outcome o;
  const engine::SlotId firstRun = run->id();
  for (int frame = 0; frame < 60 * 20; ++frame) {
    g.game.Step();
    app::autoplay::Step(g.engine(), bot);
    if (const auto* ad = VideoAdPopup::instance(); ad && ad->playing()) o.watchedVideo = true;
    if (GotRewardPopup::instance() &&
        GotRewardPopup::instance()->shown().type == RewardType::freePack &&
        !GotRewardPopup::instance()->isOpen)
      o.closedReward = true;
    SurvivalManager* now = SurvivalManager::instance();
    if (now && now->id() != firstRun) {
      o.playedAgain = true;
      break;
    }
  }
  return o;
}

TEST(AutoplayGameOver, TheBotClosesRewardsSometimesWatchesTheVideoAndPlaysAgain) {
  int watched = 0;
  for (uint64_t seed = 10; seed <= 13; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Outcome o = GameOverWithTheBot(seed);
    EXPECT_TRUE(o.closedReward);
    EXPECT_TRUE(o.playedAgain);
    watched += o.watchedVideo;
  }
  // Mostly a new run at once, now and then the video first.
  EXPECT_GE(watched, 1);
  EXPECT_LE(watched, 3);
}

}  // namespace
}  // namespace game

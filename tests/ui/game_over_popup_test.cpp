// The game-over popup: which bottom panel each game over shows, the double-souls video from its
// button to the credited souls, the rate button and the free pack's odds.

#include "ui/game_over_popup.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "combat/survival_manager.h"
#include "store/ad_manager.h"
#include "store/video_ad_popup.h"
#include "support/lasting_fixture.h"
#include "ui/got_reward_popup.h"

namespace game {
namespace {

// Plays game overs in a launched game with a run under way, and checks the popup's effect on its
// panels, the wallet and the saved preferences. Shown() reads the one visible bottom panel from
// three active flags, and GameOver() returns it after an open and a close. The panel is picked
// when the popup opens, so a test sets ad readiness first. The video tests then click the button
// and step game time past the video before reading the souls.
enum class Panel { Review, Video, OfferWall };

class GameOverPopupTest : public ::testing::Test, public test::LaunchedGame {
 protected:
  // A fatal failure in SetUp() keeps the test body from running, so the tests can dereference
  // Run() and Popup() without checking them again.
  void SetUp() override {
    Launch();
    StartRun();
    ASSERT_NE(Run(), nullptr);
    ASSERT_NE(Popup(), nullptr);
  }
  SurvivalManager* Run() { return SurvivalManager::instance(); }
  GameOverPopup* Popup() { return dynamic_cast<GameOverPopup*>(Run()->gameOverPopUp.get()); }
  Panel Shown() {
    GameOverPopup& p = *Popup();
    const bool review = p.reviewPanel.get()->activeSelf();
    const bool video = p.videoPanel.get()->activeSelf();
    const bool wall = p.offerWallPanel.get()->activeSelf();
    // The flags add up as 0 or 1, so no panel fails here just as two do. EXPECT, because ASSERT
    // cannot be used in a function that returns a value.
    EXPECT_EQ(review + video + wall, 1) << "exactly one bottom panel";
    return review ? Panel::Review : video ? Panel::Video : Panel::OfferWall;
  }
  // One game over's popup, opened and closed again.
  Panel GameOver() {
    Popup()->Open();
    const Panel shown = Shown();
    Popup()->Close();
    game.StepSeconds(0.3);
    return shown;
  }
};

TEST_F(GameOverPopupTest, ItClosesItselfAtTheStartOfTheRun) {
  EXPECT_FALSE(Popup()->isOpen);
  EXPECT_FALSE(Popup()->gameObject().activeSelf());
  EXPECT_FALSE(Popup()->playerShowcase.get()->activeSelf());
}

TEST_F(GameOverPopupTest, TheReviewPromptComesEveryTenthGameOverUntilTheRateButton) {
  for (bool adsReady : {true, false}) {
    SCOPED_TRACE(adsReady ? "a video is ready" : "no video");
    Ads().SetReady(adsReady);
    SetupManager::S().reviewShowCount = 0;
    const Panel otherwise = adsReady ? Panel::Video : Panel::OfferWall;
    for (int n = 1; n <= 20; ++n) {
      SCOPED_TRACE("game over " + std::to_string(n));
      EXPECT_EQ(GameOver(), n % 10 == 0 ? Panel::Review : otherwise);
      // The saved count wraps with the prompt: 9 after the ninth game over, 0 after the tenth. The
      // default of -1 keeps a missing key from passing as 0.
      EXPECT_EQ(game.prefs().GetInt("reviewShowCount", -1), n % 10);
    }
  }
  Ads().SetReady(true);
  // The count stands at 0 here, so nine game overs bring it to 9 and the next opening prompts.
  // That one is opened by hand, since GameOver() would close it before the click.
  for (int n = 1; n <= 9; ++n) GameOver();
  Popup()->Open();
  ASSERT_EQ(Shown(), Panel::Review);
  engine().mutableSettings().Merge({{"gameStoreId", "org.example.street game"}});
  ASSERT_TRUE(Click("RateUsButton"));
  EXPECT_FALSE(Popup()->reviewPanel.get()->activeSelf());
  EXPECT_EQ(game.prefs().GetInt("reviewState"), 1);
  // The store page of the game, its id percent-encoded into the link.
  EXPECT_EQ(engine::Links(engine()).lastLink(),
            "https://play.google.com/store/apps/details?id=org.example.street%20game");
  EXPECT_EQ(engine::StorePageLink("a&b=c", "https://store.example/app/"),
            "https://store.example/app/a%26b%3Dc");
  Popup()->Close();
  game.StepSeconds(0.3);
  const int count = game.prefs().GetInt("reviewShowCount");
  // 25 game overs would cross at least two multiples of ten, so a prompt that was still counting
  // would show up.
  for (int n = 1; n <= 25; ++n) EXPECT_EQ(GameOver(), Panel::Video);
  EXPECT_EQ(game.prefs().GetInt("reviewShowCount"), count);
}

TEST_F(GameOverPopupTest, TheDoubleSoulsVideoWatchedToTheEndDoublesTheRunOnce) {
  Run()->soulsGained = 36;
  Popup()->Open();
  ASSERT_EQ(Shown(), Panel::Video);
  // Read after Open(), so the 72 expected below is credited between the click and the end of the
  // video: the run's 36 plus 36 more. The reward popup names only the extra 36.
  const int souls = Wallet().souls;
  ASSERT_TRUE(Click("DoubleSoulButton"));
  EXPECT_TRUE(Popup()->offerWallPanel.get()->activeSelf());
  EXPECT_FALSE(Popup()->videoPanel.get()->activeSelf());
  EXPECT_EQ(SetupManager::S().doubledSoulAmount, 36);
  game.StepSeconds(Ads().shownCount() > 0 ? 1.0 : 0.0);
  EXPECT_EQ(Wallet().souls, souls);  // nothing before the end of the video
  game.StepSeconds(6);
  EXPECT_EQ(Wallet().souls - souls, 72);
  EXPECT_EQ(game.prefs().GetInt("souls"), Wallet().souls);
  EXPECT_EQ(Run()->soulsGained, 72);
  EXPECT_EQ(SetupManager::S().doubledSoulAmount, 0);
  GotRewardPopup* reward = GotRewardPopup::instance();
  ASSERT_TRUE(reward && reward->showing());
  EXPECT_EQ(reward->shown().type, RewardType::doubledSouls);
  EXPECT_EQ(reward->amountText.get()->text, "36");

  // The service answering again, or a second video for the same run, doubles nothing more.
  AdManager::instance()->HandleRewardedShowResult(engine::ShowResult::Finished);
  // Arms the doubling again as a click would, now with 72. If the same run could be doubled twice,
  // the wallet and soulsGained would both go past 72.
  SetupManager::S().doubledSoulAmount = Run()->soulsGained;
  AdManager::instance()->ShowRewardedVideo();
  game.StepSeconds(7);
  EXPECT_EQ(Wallet().souls - souls, 72);
  EXPECT_EQ(Run()->soulsGained, 72);
}

TEST_F(GameOverPopupTest, ASkippedClosedOrFailedVideoGrantsNothingAndChangesNoCounter) {
  enum class End { Skipped, Closed, Failed };
  for (End end : {End::Skipped, End::Closed, End::Failed}) {
    SCOPED_TRACE(static_cast<int>(end));
    Run()->soulsGained = 50;
    AdManager::gameOverCount() = 4;
    Popup()->Open();
    ASSERT_EQ(Shown(), Panel::Video);
    // Switched off only after the panel check: with no video ready at the opening, the offer wall
    // would show and there would be no video button to click.
    if (end == End::Failed) Ads().SetReady(false);  // the video cannot be shown after all
    const int souls = Wallet().souls;
    ASSERT_TRUE(Click("DoubleSoulButton"));
    VideoAdPopup* ad = VideoAdPopup::instance();
    ASSERT_NE(ad, nullptr);
    if (end != End::Failed) {
      game.StepSeconds(1);
      // Neither the skip button nor closing the video works in its first seconds.
      EXPECT_FALSE(Click("SkipVideo"));
      ad->Close();
      EXPECT_TRUE(ad->playing());
      game.StepSeconds(1.5);
      if (end == End::Skipped)
        EXPECT_TRUE(Click("SkipVideo"));
      else
        ad->Close();
      EXPECT_FALSE(ad->playing());
    }
    // A video watched to its end pays within 7 seconds, so a late reward from one that was merely
    // hidden would have arrived by now.
    game.StepSeconds(7);
    EXPECT_EQ(Wallet().souls, souls);
    EXPECT_EQ(Run()->soulsGained, 50);
    EXPECT_EQ(AdManager::gameOverCount(), 4);
    EXPECT_FALSE(GotRewardPopup::instance()->showing());
    EXPECT_TRUE(Popup()->offerWallPanel.get()->activeSelf());
    Popup()->Close();
    game.StepSeconds(0.3);
    Ads().SetReady(true);
  }
}

TEST_F(GameOverPopupTest, TheFreePackComesWithSPlusSixPercentAndSurelyFromNinetyFour) {
  SetupManager::Item& bracelet = EquippedItemOf(2);
  bracelet.level = 1;
  struct Case {
    int s;
    double low, high;  // bounds on the share of wins, fixed seed
  };
  // The chance is s + 6 percent. With s = 0 about 240 of 4000 draws win, and 180 to 300 are
  // accepted; with s = 40 about 1840, and 1640 to 2040 are accepted; with s = 94 every draw must
  // win.
  for (const Case& c : {Case{0, 0.045, 0.075}, Case{94, 1.0, 1.0}, Case{40, 0.41, 0.51}}) {
    SCOPED_TRACE("s = " + std::to_string(c.s));
    bracelet.baseStats.assign(1, c.s);
    constexpr int kDraws = 4000;
    int wins = 0;
    for (int i = 0; i < kDraws; ++i) wins += SetupManager::DidWinReward();
    EXPECT_GE(wins, c.low * kDraws);
    EXPECT_LE(wins, c.high * kDraws);
  }
  // A won pack is announced by the reward popup and granted once.
  bracelet.baseStats.assign(1, 94);
  const int packs = SetupManager::S().data->packs[0].amount;
  Popup()->Open();
  GotRewardPopup* reward = GotRewardPopup::instance();
  ASSERT_TRUE(reward && reward->showing());
  EXPECT_EQ(reward->shown().type, RewardType::freePack);
  EXPECT_EQ(SetupManager::S().data->packs[0].amount, packs + 1);
}

TEST_F(GameOverPopupTest, TheShowcaseWearsTheEquipmentWhileThePopupIsOpen) {
  Popup()->Open();
  EXPECT_TRUE(Popup()->playerShowcase.get()->activeInHierarchy());
  game.Step(2);
  Popup()->Close();
  // Checked without stepping the game: the showcase goes off within Close(), not after the popup
  // has faded.
  EXPECT_FALSE(Popup()->playerShowcase.get()->activeSelf());
}

TEST_F(GameOverPopupTest, ThePacksButtonLeadsToThePacksScreen) {
  Popup()->Open();
  Ads().SetReady(false);
  Popup()->Close();
  game.StepSeconds(0.3);
  Popup()->Open();
  ASSERT_EQ(Shown(), Panel::OfferWall);
  ASSERT_TRUE(Click("PacksButton"));
  game.StepSeconds(2);
  // Scene 0 is the opening scene, so the packs screen, number 4, sits at index 5.
  EXPECT_EQ(engine().activeScene(), 4 + 1);
}

}  // namespace
}  // namespace game

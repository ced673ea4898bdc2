// The reward popup: what each reward type grants and shows, the order in which rewards follow
// each other, and rewards asked for while no popup is alive.

#include "ui/got_reward_popup.h"

#include <gtest/gtest.h>

#include "content/scenes/scene_list.h"
#include "content/ui/lasting_services.h"
#include "engine/ui.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;

// Asks for rewards through the popup itself and through the static Announce(), and compares
// wallet, packs, saved preferences and shown texts before and after. A reward asked for while
// another is on show waits its turn, and each Close() brings up the next. With no popup alive, it
// is paid at once and shown by the next popup built. Launch() loads the opening scene, which
// brings a popup with it; the compensation tests set up their own game, because what the store
// holds before that scene loads decides their outcome.
class RewardPopupTest : public ::testing::Test {
 protected:
  GameFixture game;

  void Launch() {
    game.engine().SetScenes(SceneList());
    game.engine().LoadScene(0);
    game.Step(3);
  }
  GotRewardPopup& Popup() {
    GotRewardPopup* p = GotRewardPopup::instance();
    EXPECT_NE(p, nullptr);
    return *p;
  }
  std::string Picture(GotRewardPopup& p) { return p.rewardImage.get()->picture; }
  int Packs(int pack) { return SetupManager::S().data->packs[static_cast<size_t>(pack)].amount; }
  EconomyManager& Wallet() { return *EconomyManager::GetInstance(); }
};

TEST_F(RewardPopupTest, EveryRewardTypeGrantsWhatItAnnouncesOnce) {
  Launch();
  struct Case {
    bool isDaily;
    int type;
    int amount;
    std::string amountText;
    std::string desc;  // a translation key, or the literal text for the compensation
    std::string picture;
    int souls;
    int jades;
    int pack;  // -1: none
    int packs;
  };
  const std::string gift = "Graphics/UI/Gift";
  // Type 0 pays two souls a unit, so an amount of 5 gives 10. Types 3 and 5 give packs 1 and 3. An
  // amount of 1 is shown as empty text. Types 101 and 999 are passed 0 and still give one pack and
  // 5000 jades. Type 7 grants nothing and shows the gift picture.
  const Case cases[] = {
      {true, 0, 1, "", "dailyChallengeReward", "Graphics/Rewards/Souls", 2, 0, -1, 0},
      {false, 0, 5, "5", "weeklyChallengeReward", "Graphics/Rewards/Souls", 10, 0, -1, 0},
      {true, 1, 30, "30", "dailyChallengeReward", "Graphics/Store/Jades2", 0, 30, -1, 0},
      {false, 3, 1, "", "weeklyChallengeReward", "Graphics/Packs/Pack1", 0, 0, 1, 1},
      {false, 3, 4, "4", "weeklyChallengeReward", "Graphics/Packs/Pack1", 0, 0, 1, 4},
      {true, 5, 2, "2", "dailyChallengeReward", "Graphics/Packs/Pack3", 0, 0, 3, 2},
      {true, 100, 1, "", "reviewReward", "Graphics/Packs/Pack2", 0, 0, 2, 1},
      {false, 101, 0, "", "wonReward", "Graphics/Packs/Pack0", 0, 0, 0, 1},
      {false, 999, 0, "5000", "The upgrade system has changed and old stones are removed!",
       "Graphics/Store/Jades2", 0, 5000, -1, 0},
      {true, 7, 9, "9", "dailyChallengeReward", gift, 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " amount " + std::to_string(c.amount));
    GotRewardPopup& p = Popup();
    // One wallet serves all the cases and keeps growing, so each case is measured from its own
    // start, read before SetReward() and Open().
    const int souls = Wallet().souls, jades = Wallet().jades;
    const int packs = c.pack >= 0 ? Packs(c.pack) : 0;
    p.SetReward(c.isDaily, c.type, c.amount);
    p.Open();
    EXPECT_EQ(p.amountText.get()->text, c.amountText);
    const std::string desc = c.type == 999 ? c.desc : Translator::TranslateText(c.desc);
    EXPECT_EQ(p.descText.get()->text, desc);
    EXPECT_EQ(Picture(p), c.picture);
    EXPECT_EQ(Wallet().souls - souls, c.souls);
    EXPECT_EQ(Wallet().jades - jades, c.jades);
    // Saved at once, not only counted.
    EXPECT_EQ(game.prefs().GetInt("souls"), Wallet().souls);
    EXPECT_EQ(game.prefs().GetInt("jades"), Wallet().jades);
    if (c.pack >= 0) {
      EXPECT_EQ(Packs(c.pack) - packs, c.packs);
      EXPECT_EQ(game.prefs().GetInt("packAmount" + std::to_string(c.pack)), Packs(c.pack));
    }
    // Closing it grants nothing more.
    p.Close();
    game.StepSeconds(0.5);
    EXPECT_EQ(Wallet().souls - souls, c.souls);
    EXPECT_EQ(Wallet().jades - jades, c.jades);
  }
}

TEST_F(RewardPopupTest, TheDoubledSoulsAreOnlyAnnounced) {
  Launch();
  SetupManager::S().doubledSoulAmount = 36;
  // The wallet must not move: doubled souls are credited when the video ends, and the popup only
  // reports them.
  const int souls = Wallet().souls;
  GotRewardPopup::Announce(true, RewardType::doubledSouls, 36);
  GotRewardPopup& p = Popup();
  EXPECT_EQ(p.amountText.get()->text, "36");
  EXPECT_EQ(p.descText.get()->text, "+ " + Translator::TranslateText("souls"));
  EXPECT_EQ(Wallet().souls, souls);
}

TEST_F(RewardPopupTest, RewardsFollowEachOtherOnePerCloseThenThePendingServerRewards) {
  Launch();
  auto& s = SetupManager::S();
  // Each string holds a type and an amount: "1;20" comes up as type 1 and "3;1" as type 3.
  s.dailyRewardString = "1;20";
  s.weeklyRewardString = "3;1";
  GotRewardPopup::Announce(false, 101);  // the free pack of a game over
  GotRewardPopup::Announce(true, 5, 2);  // asked for while the pack is on show
  GotRewardPopup& p = Popup();
  game.StepSeconds(0.5);
  std::vector<int> shown{p.shown().type};
  // Four closes are just enough for 101, 5, 3 and 1. The limit keeps a popup that went on
  // reopening from hanging the test.
  for (int close = 0; close < 4 && p.isOpen; ++close) {
    p.Close();
    // Read without a step in between: the next reward is already on show when Close() returns.
    if (p.isOpen) shown.push_back(p.shown().type);
    game.StepSeconds(0.5);
  }
  // The waiting one first, then the weekly reward before the daily one, one per close.
  EXPECT_EQ(shown, (std::vector<int>{101, 5, 3, 1}));
  EXPECT_FALSE(p.gameObject().activeSelf());
  EXPECT_TRUE(s.dailyRewardString.empty());
  EXPECT_TRUE(s.weeklyRewardString.empty());
}

TEST_F(RewardPopupTest, ARewardAskedForWithoutALivePopupIsGrantedAndShownByTheNextOne) {
  Launch();
  GotRewardPopup* first = GotRewardPopup::instance();
  ASSERT_NE(first, nullptr);
  engine::GameObject* root = &first->gameObject();
  while (root->parent()) root = root->parent();
  game.engine().Destroy(*root);
  game.Step();
  EXPECT_EQ(GotRewardPopup::instance(), nullptr);

  const int jades = Wallet().jades;
  GotRewardPopup::Announce(true, 1, 40);
  EXPECT_EQ(Wallet().jades - jades, 40);  // granted now, not when it is seen
  EXPECT_EQ(GotRewardPopup::waitingCount(), 1u);

  {
    engine::World::CreationBatch batch(game.engine().world());
    BuildRewardPopup(game.engine());
  }
  game.Step();
  GotRewardPopup& next = Popup();
  EXPECT_NE(&next, first);
  EXPECT_TRUE(next.isOpen);
  EXPECT_EQ(next.amountText.get()->text, "40");
  EXPECT_EQ(GotRewardPopup::waitingCount(), 0u);
  // Still 40, so showing the waiting reward has not paid it a second time.
  EXPECT_EQ(Wallet().jades - jades, 40);
}

TEST_F(RewardPopupTest, AnOpenRewardOnADestroyedPopupIsShownAgainByTheNextOne) {
  Launch();
  GotRewardPopup::Announce(false, 101);
  engine::GameObject* root = &Popup().gameObject();
  while (root->parent()) root = root->parent();
  game.engine().Destroy(*root);
  game.Step();
  // The popup was destroyed before its reward was closed, so that reward is waiting again.
  EXPECT_EQ(GotRewardPopup::waitingCount(), 1u);
  // Read after the announcement has granted its pack, so an unchanged count at the end means that
  // showing it again pays nothing.
  const int packs = Packs(0);
  {
    engine::World::CreationBatch batch(game.engine().world());
    BuildRewardPopup(game.engine());
  }
  game.Step();
  EXPECT_EQ(Popup().shown().type, 101);
  EXPECT_EQ(Packs(0), packs);  // shown again, not granted again
}

TEST(RewardCompensationTest, AReturningProfileGetsFiveThousandJadesAndTheMessageOnce) {
  testsupport::TempDir dir;
  // Both launches share this store file. The directory is declared outside the loop and outlives
  // both games, and the first game is destroyed before the second opens the file.
  const std::string store = (dir.path() / "prefs.sqlite3").string();
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    GameFixture game(GameFixture::Options().StoreFile(store));
    // The played tutorial makes this a returning profile; the second launch finds the key in the
    // store.
    if (launch == 0) game.prefs().SetInt("tutorial1Played", 1);
    game.engine().SetScenes(SceneList());
    game.engine().LoadScene(0);
    game.Step(3);
    GotRewardPopup* p = GotRewardPopup::instance();
    ASSERT_NE(p, nullptr);
    // 5000 on both launches: a second payment would make it 10000.
    EXPECT_EQ(EconomyManager::GetInstance()->jades, 5000);
    EXPECT_TRUE(game.prefs().GetBool("hasCompensated"));
    EXPECT_EQ(p->isOpen, launch == 0);
    if (launch == 0) {
      EXPECT_EQ(p->amountText.get()->text, "5000");
      EXPECT_EQ(p->descText.get()->text,
                "The upgrade system has changed and old stones are removed!");
    }
  }
}

TEST(RewardCompensationTest, ANewPlayerIsMarkedCompensatedWithoutAPopup) {
  GameFixture game;
  game.engine().SetScenes(SceneList());
  game.engine().LoadScene(0);
  game.Step(3);
  ASSERT_NE(GotRewardPopup::instance(), nullptr);
  EXPECT_FALSE(GotRewardPopup::instance()->isOpen);
  EXPECT_EQ(EconomyManager::GetInstance()->jades, 0);
  // New players get the flag too; without it they would pass for returning ones at a later launch,
  // once the tutorial has been played.
  EXPECT_TRUE(game.prefs().GetBool("hasCompensated"));
}

}  // namespace
}  // namespace game

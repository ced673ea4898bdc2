/*
 * Checks how SetupManager keeps the player's data: mastery, social id, rating, duel statistics and
 * pending rewards. A server answer goes into OnPlayerData, which rejects it whole or stores its
 * fields and then offers one reward through the showReward callback; CheckForRewards offers the
 * next. The order is the reward tied to reviewState, then weekly, then daily. Tests read both the
 * shared S() object and the saved prefs, since some values live in memory only. Values that a
 * launch should load are written to the prefs before Boot.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "online/server_answers.h"

#include "foundation/setup_manager.h"
#include "support/game_fixture.h"

namespace game {
namespace {

struct MasteryCase {
  int mastery;
  int lastLevel;
  int expected;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of MasteryCase.
void PrintTo(const MasteryCase& c, std::ostream* os) {
  *os << "mastery " << c.mastery << ", level " << c.lastLevel;
}

class MasteryTest : public ::testing::TestWithParam<MasteryCase> {};

// A run that got few waves beyond its start lowers the mastery, a long one raises it.
TEST_P(MasteryTest, FollowsTheLengthOfTheRun) {
  const MasteryCase& c = GetParam();
  test::GameFixture game;
  // The prefs are written before Boot because Boot loads them into SetupManager; the assertion
  // after it confirms the start value.
  game.prefs().SetInt("mastery", c.mastery);
  ASSERT_TRUE(game.Boot());
  ASSERT_EQ(SetupManager::S().mastery, c.mastery);
  SetupManager::UpdateMastery(c.lastLevel);
  EXPECT_EQ(SetupManager::S().mastery, c.expected);
  // The default 12345 is no expected value, so a key that was never saved cannot pass for a saved
  // 0.
  EXPECT_EQ(game.prefs().GetInt("mastery", 12345), c.expected);
}

// The cases sit on both edges of the band that changes nothing. At mastery 4, level 6 lowers it, 7
// and 9 keep it, and 10 raises it. Mastery may go below zero: level 0 takes it from 0 to -1.
INSTANTIATE_TEST_SUITE_P(Runs, MasteryTest,
                         ::testing::Values(MasteryCase{4, 6, 3}, MasteryCase{4, 7, 4},
                                           MasteryCase{4, 9, 4}, MasteryCase{4, 10, 5},
                                           MasteryCase{0, 1, 0}, MasteryCase{0, 2, 1},
                                           MasteryCase{0, 0, -1}, MasteryCase{-1, 0, 0},
                                           MasteryCase{-1, -5, -2}));

TEST(SocialId, IsKeptAndSaved) {
  test::GameFixture game;
  ASSERT_TRUE(game.Boot());
  SetupManager::UpdateSocialId("player-7");
  EXPECT_EQ(SetupManager::S().socialId, "player-7");
  EXPECT_EQ(game.prefs().GetString("socialId"), "player-7");
}

// A reward popup stand-in that records what it was asked to show; `accept` false plays a scene
// that has no popup to show it.
struct ShownRewards {
  std::vector<std::tuple<bool, int, int>> shown;
  bool accept = true;
  void Bind() {
    // The return value decides what becomes of the reward: true lets SetupManager drop it as
    // shown, false keeps it pending. The lambda holds `this`, so the recorder must stay in place
    // for as long as rewards may be offered.
    SetupManager::S().showReward = [this](bool isDaily, int type, int amount) {
      if (accept) shown.emplace_back(isDaily, type, amount);
      return accept;
    };
  }
};

class PlayerDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Boot());
    rewards.Bind();
  }
  test::GameFixture game;
  ShownRewards rewards;
};

TEST_F(PlayerDataTest, FillsTheProfileAndShowsTheWeeklyRewardFirst) {
  auto& s = SetupManager::S();
  SetupManager::OnPlayerData(
      R"({"dailyHighScore": 4200, "dailyReward": "0;100", "weeklyReward": "3;2", "rating": 1377,
          "duelIp": "10.1.2.3:7777"})");
  EXPECT_EQ(s.dailyHighScore, 4200);
  EXPECT_EQ(s.rating, 1377);
  EXPECT_EQ(s.duelIp, "10.1.2.3:7777");
  EXPECT_FALSE(game.prefs().HasKey("rating")) << "the rating follows the server in memory only";
  using Shown = std::vector<std::tuple<bool, int, int>>;
  // OnPlayerData shows one reward, not both, although two arrived; the daily one waits for the
  // next CheckForRewards.
  EXPECT_EQ(rewards.shown, (Shown{{false, 3, 2}}));
  // Each close of the popup asks for the next one.
  SetupManager::CheckForRewards();
  EXPECT_EQ(rewards.shown, (Shown{{false, 3, 2}, {true, 0, 100}}));
  SetupManager::CheckForRewards();
  EXPECT_EQ(rewards.shown.size(), 2u);
}

TEST_F(PlayerDataTest, AbsentKeysReadAsNothing) {
  auto& s = SetupManager::S();
  s.dailyRewardString = "1;5";
  s.rating = 900;
  s.dailyHighScore = 70;
  const std::string duelIp = s.duelIp;
  rewards.accept = false;  // no popup in this scene: the earlier reward stays pending
  // Absent keys do not all act alike. A missing rating or high score is stored as 0, while a
  // missing or empty reward keeps the pending text and a null duelIp keeps the old address.
  SetupManager::OnPlayerData(R"({"weeklyReward": "", "duelIp": null})");
  EXPECT_EQ(s.rating, 0);
  EXPECT_EQ(s.dailyHighScore, 0);
  EXPECT_EQ(s.dailyRewardString, "1;5");
  EXPECT_EQ(s.duelIp, duelIp);
  rewards.accept = true;
  SetupManager::CheckForRewards();
  EXPECT_EQ(rewards.shown, (std::vector<std::tuple<bool, int, int>>{{true, 1, 5}}));
  EXPECT_TRUE(s.dailyRewardString.empty());
}

TEST_F(PlayerDataTest, TheReviewRewardComesFirstAndOnce) {
  auto& s = SetupManager::S();
  s.reviewState = 1;
  SetupManager::OnPlayerData(R"({"weeklyReward": "2;1"})");
  using Shown = std::vector<std::tuple<bool, int, int>>;
  EXPECT_EQ(rewards.shown, (Shown{{false, 100, 1}}));
  // Showing the reward moves reviewState from 1 to 2 and saves it at once, which is what stops a
  // second grant. The weekly reward follows on the next check.
  EXPECT_EQ(game.prefs().GetInt("reviewState", 0), 2);
  SetupManager::CheckForRewards();
  SetupManager::CheckForRewards();
  EXPECT_EQ(rewards.shown, (Shown{{false, 100, 1}, {false, 2, 1}}));
}

TEST_F(PlayerDataTest, NothingIsGrantedWhileNoPopupCanShowIt) {
  auto& s = SetupManager::S();
  s.reviewState = 1;
  rewards.accept = false;
  SetupManager::OnPlayerData(R"({"weeklyReward": "2;1"})");
  EXPECT_EQ(s.reviewState, 1);
  // The default is 0, so a 1 can only be a stored value: after a refused popup the reward is still
  // due at the next launch.
  EXPECT_EQ(game.prefs().GetInt("reviewState", 0), 1);
  EXPECT_EQ(s.weeklyRewardString, "2;1");
}

TEST(RewardTexts, AcceptOnlyKnownTypesAndAmounts) {
  struct Case {
    std::string text;
    std::optional<std::pair<int, int>> reward;
  };
  // A reward is exactly two runs of digits with one semicolon between them, type 0 to 5 and amount
  // 1 to 1000000. Leading zeros are allowed, so 03;007 reads as 3 and 7, but signs, spaces and hex
  // are not. Type 100 is refused here although the game shows it for its own reviewState reward.
  const std::vector<Case> cases = {
      {"0;100", {{0, 100}}},
      {"5;1", {{5, 1}}},
      {"1;1000000", {{1, 1000000}}},
      {"03;007", {{3, 7}}},
      {"", std::nullopt},
      {";", std::nullopt},
      {"3", std::nullopt},
      {"6;1", std::nullopt},
      {"100;1", std::nullopt},
      {"999;1", std::nullopt},
      {"-1;5", std::nullopt},
      {"0;0", std::nullopt},
      {"0;-3", std::nullopt},
      {"0;1000001", std::nullopt},
      {"1;99999999999999999999", std::nullopt},
      {"0;1;2", std::nullopt},
      {" 0;1", std::nullopt},
      {"0;1 ", std::nullopt},
      {"+1;2", std::nullopt},
      {"0x1;2", std::nullopt},
      {"a;b", std::nullopt},
      {"1,5", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto r = ParseRewardText(c.text);
    // This must be an ASSERT: it stops the test before a mismatch could lead to reading an empty
    // optional below.
    ASSERT_EQ(r.has_value(), c.reward.has_value()) << '"' << c.text << '"';
    if (r) {
      EXPECT_EQ(std::make_pair(r->type, r->amount), *c.reward) << c.text;
    }
  }
}

TEST_F(PlayerDataTest, AnUnreadableRewardIsLoggedDroppedAndTheOtherStillShown) {
  auto& s = SetupManager::S();
  SetupManager::OnPlayerData(R"({"weeklyReward": "999;1", "dailyReward": "1;20"})");
  // The refused weekly text does not use up the turn; the daily reward is shown by the same call.
  EXPECT_EQ(rewards.shown, (std::vector<std::tuple<bool, int, int>>{{true, 1, 20}}));
  EXPECT_TRUE(s.weeklyRewardString.empty());
  int lines = 0;
  for (const auto& line : game.log().captured()) lines += line.find("999;1") != line.npos;
  EXPECT_EQ(lines, 1);
  SetupManager::CheckForRewards();
  EXPECT_EQ(rewards.shown.size(), 1u);
}

TEST_F(PlayerDataTest, MalformedAnswersChangeNothing) {
  // An answer is checked in full before anything is stored: the entry with a numeric dailyReward
  // also has a valid rating of 3, which must not be applied. 9999999999 and -2147483649 are whole
  // numbers outside the range of int.
  const std::vector<std::string> answers = {
      "",
      "not json",
      "<html>502 Bad Gateway</html>",
      "[]",
      "null",
      "42",
      R"({"rating": 5)",
      R"({"rating": "12"})",
      R"({"rating": 1.5})",
      R"({"rating": 1e30})",
      R"({"rating": true})",
      R"({"dailyHighScore": 9999999999})",
      R"({"dailyHighScore": -2147483649})",
      R"({"dailyReward": 5, "rating": 3})",
      R"({"weeklyReward": {"type": 0}})",
      R"({"duelIp": ["a"]})",
  };
  auto& s = SetupManager::S();
  for (const std::string& answer : answers) {
    // None of these start values is 0 or empty, so a rejected answer that reset a field, as an
    // absent key does, would be noticed.
    s.rating = 1111;
    s.dailyHighScore = 22;
    s.dailyRewardString = "1;3";
    rewards.accept = false;
    game.log().ClearCaptured();
    SetupManager::OnPlayerData(answer);
    EXPECT_EQ(s.rating, 1111) << answer;
    EXPECT_EQ(s.dailyHighScore, 22) << answer;
    EXPECT_EQ(s.dailyRewardString, "1;3") << answer;
    EXPECT_EQ(game.log().captured().size(), 1u) << answer;
  }
  EXPECT_TRUE(rewards.shown.empty());
}

TEST_F(PlayerDataTest, RewardsAreGrantedOnceAcrossLaunches) {
  testsupport::TempDir dir;
  const std::string store = (dir.path() / "prefs.sqlite3").string();
  for (int launch = 0; launch < 2; ++launch) {
    // Each launch is a new fixture on the same store file, destroyed before the next begins, so
    // the second knows only what the first saved.
    test::GameFixture relaunch(test::GameFixture::Options().StoreFile(store));
    ASSERT_TRUE(relaunch.Boot());
    ShownRewards shown;
    shown.Bind();
    if (launch == 0) {
      SetupManager::S().reviewState = 1;
      relaunch.prefs().SetInt("reviewState", 1);
    }
    // The server sends each reward once; the review reward is the game's own.
    SetupManager::OnPlayerData(launch == 0 ? R"({"dailyReward": "1;50"})" : "{}");
    SetupManager::CheckForRewards();
    SetupManager::CheckForRewards();
    using Shown = std::vector<std::tuple<bool, int, int>>;
    // In launch 0, OnPlayerData shows the 100 reward, the first check shows the daily one and the
    // second finds nothing.
    EXPECT_EQ(shown.shown, launch == 0 ? (Shown{{false, 100, 1}, {true, 1, 50}}) : Shown{})
        << "launch " << launch;
  }
}

struct DuelCase {
  std::string name;
  int wins, streak, losses;  // before the duel
  int result;
  std::vector<int> completed;  // duel achievements completed by it
  int winsAfter, streakAfter, lossesAfter;
};
void PrintTo(const DuelCase& c, std::ostream* os) {
  *os << c.name;
}
class DuelResultTest : public ::testing::TestWithParam<DuelCase> {};

// Result 1 is a win, -1 a loss, and other values count as a draw, which clears both runs. A win
// adds to the count and the streak and clears the losses.
TEST_P(DuelResultTest, KeepsTheStatisticsAndAchievements) {
  const DuelCase& c = GetParam();
  test::GameFixture game;
  game.prefs().SetInt("duelWinCount", c.wins);
  game.prefs().SetInt("consecutiveDuelWins", c.streak);
  game.prefs().SetInt("consecutiveDuelLosses", c.losses);
  ASSERT_TRUE(game.Boot());
  SetupManager::DuelResult(c.result);
  const auto& s = SetupManager::S();
  EXPECT_EQ(s.duelWinCount, c.winsAfter);
  EXPECT_EQ(s.consecutiveDuelWins, c.streakAfter);
  EXPECT_EQ(s.consecutiveDuelLosses, c.lossesAfter);
  EXPECT_EQ(game.prefs().GetInt("duelWinCount", -1), c.winsAfter);
  EXPECT_EQ(game.prefs().GetInt("consecutiveDuelWins", -1), c.streakAfter);
  EXPECT_EQ(game.prefs().GetInt("consecutiveDuelLosses", -1), c.lossesAfter);
  std::vector<int> completed;
  // Category 6 holds the duel achievements. Of those for the win count only the highest one
  // reached is completed, so the tenth win gives 2 and not 1. Index 6 marks a win after three
  // losses, but the sixth win after three losses completes 1 instead.
  const auto& duels = s.data->achievementCategories.at(6).achievements;
  for (size_t i = 0; i < duels.size(); ++i)
    if (duels[i].achieved) completed.push_back(static_cast<int>(i));
  EXPECT_EQ(completed, c.completed);
}

// GoogleTest builds test names from the case names, so these must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Duels, DuelResultTest,
    ::testing::Values(DuelCase{"FifthWinAfterTwoLosses", 4, 0, 2, 1, {0, 1}, 5, 1, 0},
                      DuelCase{"ThirdWinAfterThreeLosses", 2, 0, 3, 1, {0, 6}, 3, 1, 0},
                      DuelCase{"SixthWinAfterThreeLosses", 5, 0, 3, 1, {0, 1}, 6, 1, 0},
                      DuelCase{"HundredthWinInAStreakOfTen", 99, 9, 0, 1, {0, 5, 9}, 100, 10, 0},
                      DuelCase{"TwentyFifthWinThirdInARow", 24, 2, 0, 1, {0, 3, 7}, 25, 3, 0},
                      DuelCase{"FiftiethWinFifthInARow", 49, 4, 0, 1, {0, 4, 8}, 50, 5, 0},
                      DuelCase{"TenthWin", 9, 0, 0, 1, {0, 2}, 10, 1, 0},
                      DuelCase{"Loss", 3, 4, 1, -1, {}, 3, 0, 2},
                      DuelCase{"Draw", 3, 4, 2, 0, {}, 3, 0, 0},
                      DuelCase{"OtherValueIsADraw", 3, 4, 2, 7, {}, 3, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST(Rating, IsSavedOnlyWhenAsked) {
  test::GameFixture game;
  ASSERT_TRUE(game.Boot());
  SetupManager::OnPlayerData(R"({"rating": 1480})");
  EXPECT_FALSE(game.prefs().HasKey("rating"));
  SetupManager::SaveRating();
  EXPECT_EQ(game.prefs().GetInt("rating", 0), 1480);
}

}  // namespace
}  // namespace game

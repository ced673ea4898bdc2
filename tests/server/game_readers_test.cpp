// The game's own readers on the server's answers: what the server sends is what the game takes.

#include <gtest/gtest.h>

#include "online/player_data.h"
#include "server/rules.h"
#include "server_fixture.h"

namespace server_test {
namespace {

class GameReaders : public ::testing::TestWithParam<Backend> {
 protected:
  TestServer srv_{GetParam(), {.postsPerMinute = 0}};

  game::SetupManager::PlayerData Read(const std::string& id) {
    auto r = srv_.Get("/getPlayerData.php", {{"playerId", id}, {"versionId", "1"}});
    EXPECT_TRUE(r && r->status == 200);
    std::string why;
    const auto data = game::ReadPlayerData(r ? r->body : "", &why);
    EXPECT_TRUE(data) << why << " in " << (r ? r->body : "(no answer)");
    return data.value_or(game::SetupManager::PlayerData{});
  }
};

TEST_P(GameReaders, TakeThePlayerDataWithItsRewards) {
  const auto fresh = Read("new-player");
  EXPECT_EQ(fresh.rating, 1000);
  EXPECT_EQ(fresh.dailyHighScore, 0);
  EXPECT_TRUE(fresh.dailyReward.empty());

  const auto day = server::PeriodsAt(srv_.now());
  for (int i = 0; i < 10; ++i)
    srv_.storage().PostScore({"p" + std::to_string(i), 500 - i, 2, "1;fist1;hat0;bracelet0;;"},
                             day);
  srv_.storage().PostDuelWin({"p0", 2, "1;fist1;hat0;bracelet0;;"}, day);
  srv_.storage().PostDuelWin({"p1", 2, "1;fist1;hat0;bracelet0;;"}, day);
  const auto today = Read("p0");
  EXPECT_EQ(today.dailyHighScore, 500);
  EXPECT_EQ(today.rating, 1000 + server::kDuelWinRatingStep);

  srv_.SetTime(server::WeekStartMs(day.week + 1));
  const auto next = Read("p0");
  const auto daily = game::ParseRewardText(next.dailyReward);
  const auto weekly = game::ParseRewardText(next.weeklyReward);
  ASSERT_TRUE(daily) << next.dailyReward;
  ASSERT_TRUE(weekly) << next.weeklyReward;
  // 1st of 10 is the top 10%: one pack of pack id 1; 1st of 2 duellists the top 50%: souls.
  EXPECT_EQ(daily->type, 3);
  EXPECT_EQ(daily->amount, 1);
  EXPECT_EQ(weekly->type, 0);
  EXPECT_EQ(weekly->amount, 1000);
}

TEST(GameRewardReader, TakesEveryRewardTheServerGrants) {
  for (bool dailyBoard : {true, false}) {
    for (int64_t ranking : {1, 20, 60, 120, 150, 250, 400, 700}) {
      const std::string text = server::RewardFor(dailyBoard, ranking, 1000);
      const auto reward = game::ParseRewardText(text);
      ASSERT_TRUE(reward) << text;
      EXPECT_LE(reward->type, game::kMaxRewardType);
      EXPECT_GE(reward->amount, 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, GameReaders, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
}  // namespace server_test

// The game's own readers on the server's answers: what the server sends is what the game takes.

#include <gtest/gtest.h>

#include <algorithm>

#include "online/leaderboards_panel.h"
#include "online/server_answers.h"
#include "server/rules.h"
#include "server_fixture.h"

namespace server_test {
namespace {

// Each test runs once per backend against a TestServer of its own, so boards start empty and the
// clock can be moved without touching other tests. Scores and duel wins go straight into the
// storage; only the reading goes through HTTP and the game's parser.
class GameReaders : public ::testing::TestWithParam<Backend> {
 protected:
  TestServer srv_{GetParam(), {.postsPerMinute = 0}};

  // A bad status or unreadable body is a non-fatal failure that prints the parser's reason and the
  // body. The caller then gets a default PlayerData, so its own checks fail too instead of the
  // test crashing.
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
  // Scores run from 500 for p0 down to 491 for p9, so p0 leads a board of ten.
  for (int i = 0; i < 10; ++i)
    srv_.storage().PostScore({"p" + std::to_string(i), 500 - i, 2, "1;fist1;hat0;bracelet0;;"},
                             day);
  // The two duellists tie on one win each, and p0, who posted first, must rank first: second of
  // two is the top 100%, which earns nothing.
  srv_.storage().PostDuelWin({"p0", 2, "1;fist1;hat0;bracelet0;;"}, day);
  srv_.storage().PostDuelWin({"p1", 2, "1;fist1;hat0;bracelet0;;"}, day);
  const auto today = Read("p0");
  EXPECT_EQ(today.dailyHighScore, 500);
  EXPECT_EQ(today.rating, 1000 + server::kDuelWinRatingStep);

  // The clock starts on Wednesday 4 March 2026, so this jumps to Sunday 8 March, 07:00 UTC. Both
  // periods are over by then, and the daily reward must still be there although several days have
  // passed.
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

TEST_P(GameReaders, TakeEveryBoardAnswer) {
  const auto now = server::PeriodsAt(srv_.now());
  // Falling scores put p110 at 111 of 120. Only even numbers win a duel, which makes 60 duellists
  // with equal wins; ties keep posting order, so p110 is 110 / 2 + 1 = 56th there.
  for (int i = 0; i < 120; ++i) {
    const std::string id = "p" + std::to_string(i);
    srv_.storage().PostScore({id, 9000 - i, i % 5, "2;sword1;hat1;bracelet0;cape1;skin1"}, now);
    if (i % 2 == 0)
      srv_.storage().PostDuelWin({id, i % 5, "2;sword1;hat1;bracelet0;cape1;skin1"}, now);
  }
  // Quotes, an ampersand, angle brackets and a two-byte letter must all survive the server's
  // encoding and the game's decoding.
  srv_.storage().SetName("p110", "Zoë & \"Co\" <b>");
  for (const char* path :
       {"/getDailyLeaderboardData.php", "/getWeeklyLeaderboardData.php",
        "/getOverallNormalLeaderboardData.php", "/getOverallDuelLeaderboardData.php"}) {
    auto r = srv_.Get(path, {{"playerId", "p110"}});
    ASSERT_TRUE(r && r->status == 200) << path;
    size_t length = 0;
    std::string why;
    const auto rows = game::ReadLeaderboard(r->body, game::LeaderboardsPanel::kRows, &length, &why);
    ASSERT_TRUE(rows) << path << ": " << why;
    EXPECT_EQ(length, rows->size());
    const bool duel = std::string(path).find("Weekly") != std::string::npos ||
                      std::string(path).find("Duel") != std::string::npos;
    // 60 duellists fit in one answer. Of 120 scorers only 99 rows are sent, here positions 22 to
    // 120.
    EXPECT_EQ(rows->size(), duel ? 60u : 99u) << path;
    const auto me = std::find_if(rows->begin(), rows->end(),
                                 [](const auto& row) { return row.playerId == "p110"; });
    ASSERT_NE(me, rows->end()) << path;
    EXPECT_EQ(me->playerName, "Zoë & \"Co\" <b>");
    EXPECT_EQ(me->totalCount, duel ? 60 : 120);
    EXPECT_EQ(me->ranking, duel ? 56 : 111);
    EXPECT_EQ(me->itemsList, "2;sword1;hat1;bracelet0;cape1;skin1");
    EXPECT_EQ(me->playedDuelThisWeek, 1);
    // The screen numbers its rows on from the player's own position.
    const int offset = me->ranking - static_cast<int>(me - rows->begin());
    for (size_t k = 0; k < rows->size(); ++k)
      EXPECT_EQ((*rows)[k].ranking, offset + static_cast<int>(k));
  }
}

TEST(GameRewardReader, TakesEveryRewardTheServerGrants) {
  for (bool dailyBoard : {true, false}) {
    // Out of 1000 these positions run from the top 0% to the top 70%, inside the 80% that still
    // earns something on both boards, so no text here may be empty.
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

// The game's endpoints against a real server on loopback, the same cases on both backends.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/rules.h"
#include "server_fixture.h"

namespace server_test {
namespace {

using json = nlohmann::json;
using server::Board;

// A list the server accepts: six fields separated by semicolons. The bad request cases below use
// lists with too few fields or forbidden characters.
constexpr const char* kItems = "4;sword1;hat1;bracelet0;cape1;skin1";
constexpr const char* kDaily = "/getDailyLeaderboardData.php";
constexpr const char* kWeekly = "/getWeeklyLeaderboardData.php";
constexpr const char* kOverall = "/getOverallNormalLeaderboardData.php";
constexpr const char* kDuels = "/getOverallDuelLeaderboardData.php";

// Each case runs once per backend. The helpers send real HTTP requests to srv_, and some cases
// also write to its storage directly or move its clock.
class Endpoints : public ::testing::TestWithParam<Backend> {
 protected:
  // Zero must switch the post limit off, since the cases post repeatedly and expect 200 each time.
  // The limit has its own case, which calls Start again.
  void SetUp() override { Start({.postsPerMinute = 0}); }
  void Start(server::ServiceOptions options) {
    // Destroys the old server before building the new one. Assigning alone would construct the
    // second while the first is still running.
    srv_.reset();
    srv_ = std::make_unique<TestServer>(GetParam(), options);
  }

  json GetJson(const std::string& path, const httplib::Params& params) {
    auto r = srv_->Get(path, params);
    if (!r) {
      ADD_FAILURE() << path << ": no answer";
      // Converts to a JSON null, so the caller's own checks fail on it after the failure is
      // recorded here.
      return nullptr;
    }
    EXPECT_EQ(r->status, 200) << path << ": " << r->body;
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
    // Parsing without exceptions turns a malformed body into a discarded value, which then fails
    // the caller's comparison instead of throwing.
    return json::parse(r->body, nullptr, false);
  }
  json Board(const char* path, const std::string& id) { return GetJson(path, {{"playerId", id}}); }
  json PlayerData(const std::string& id) {
    return GetJson("/getPlayerData.php", {{"playerId", id}, {"versionId", "1"}});
  }
  // Returns -1 when there was no answer, which can't be mistaken for an HTTP status.
  int Status(const std::string& path, const httplib::Params& params) {
    auto r = srv_->Get(path, params);
    return r ? r->status : -1;
  }
  // Posts through the endpoint and expects acceptance, so it fits valid scores within the limit.
  // Refused posts are checked with Status.
  void PostScore(const std::string& id, int64_t score, int mastery = 3) {
    EXPECT_EQ(Status("/dailyScorePost.php", {{"playerId", id},
                                             {"score", std::to_string(score)},
                                             {"multiplier", std::to_string(mastery)},
                                             {"itemsList", kItems}}),
              200);
  }
  void DuelWin(const std::string& id) {
    EXPECT_EQ(
        Status("/duelWin.php", {{"playerId", id}, {"multiplier", "2"}, {"itemsList", kItems}}),
        200);
  }
  static std::vector<std::string> Ids(const json& rows) {
    std::vector<std::string> ids;
    for (const auto& r : rows) ids.push_back(r.at("playerId").get<std::string>());
    return ids;
  }

  std::unique_ptr<TestServer> srv_;
};

// The types the game's records read: text for the shown values, whole numbers for positions.
void ExpectRowShape(const json& row) {
  ASSERT_TRUE(row.is_object());
  for (const char* key :
       {"playerId", "playerName", "rating", "dailyHighScore", "itemsList", "multiplier"})
    EXPECT_TRUE(row.contains(key) && row[key].is_string()) << key << " in " << row.dump();
  for (const char* key : {"ranking", "totalCount", "playedDuelThisWeek"})
    EXPECT_TRUE(row.contains(key) && row[key].is_number_integer()) << key << " in " << row.dump();
  EXPECT_EQ(row.size(), 9u) << row.dump();
}

TEST_P(Endpoints, PlayerDataAlwaysCarriesRatingAndDailyBest) {
  const json fresh = PlayerData("nobody-yet");
  ASSERT_TRUE(fresh.is_object());
  // A player the server has never seen gets full defaults, as numbers, not an error or missing
  // keys.
  EXPECT_EQ(fresh.at("rating"), 1000);
  EXPECT_EQ(fresh.at("dailyHighScore"), 0);
  EXPECT_EQ(fresh.at("dailyReward"), "");
  EXPECT_EQ(fresh.at("weeklyReward"), "");
  EXPECT_FALSE(fresh.contains("duelIp"));

  PostScore("p1", 1520);
  // The lower second score must not replace the daily best of 1520.
  PostScore("p1", 900);
  const json after = PlayerData("p1");
  EXPECT_TRUE(after.at("dailyHighScore").is_number_integer());
  EXPECT_EQ(after.at("dailyHighScore"), 1520);
  EXPECT_TRUE(after.at("rating").is_number_integer());
  EXPECT_EQ(PlayerData("").at("rating"), 1000);  // no social id yet: the defaults
}

TEST_P(Endpoints, EveryBoardAnswersRowsAsTheGameReadsThem) {
  // An empty board is an empty array, not null or an error.
  EXPECT_EQ(Board(kDaily, "p1"), json::array());
  // The name mixes a non-ASCII letter with characters that are special in HTML and in URLs, to
  // catch escaping or loss on the way in or out.
  ASSERT_EQ(Status("/authentication.php", {{"user", "p1"}, {"username", "Zoë & <Co>"}}), 200);
  PostScore("p1", 1520, 3);
  DuelWin("p1");
  for (const char* path : {kDaily, kOverall, kWeekly, kDuels}) {
    const json rows = Board(path, "p1");
    ASSERT_TRUE(rows.is_array()) << path;
    ASSERT_EQ(rows.size(), 1u) << path;
    ExpectRowShape(rows[0]);
    EXPECT_EQ(rows[0]["playerId"], "p1");
    EXPECT_EQ(rows[0]["playerName"], "Zoë & <Co>") << "names are kept exactly";
    EXPECT_EQ(rows[0]["itemsList"], kItems);
    // The score was posted with 3 and the win with 2. The later value shows on all four boards,
    // including the score boards.
    EXPECT_EQ(rows[0]["multiplier"], "2");  // the duel win posted last
    // One win adds 25 to the starting 1000. Boards send it as text, while the player data sends a
    // number.
    EXPECT_EQ(rows[0]["rating"], "1025");
    EXPECT_EQ(rows[0]["ranking"], 1);
    EXPECT_EQ(rows[0]["totalCount"], 1);
    EXPECT_EQ(rows[0]["playedDuelThisWeek"], 1);
  }
  EXPECT_EQ(Board(kDaily, "p1")[0]["dailyHighScore"], "1520");
  // The same key carries the score on the score boards and the rating on the duel boards.
  EXPECT_EQ(Board(kWeekly, "p1")[0]["dailyHighScore"], "1025");  // duel boards show the rating
}

TEST_P(Endpoints, ScoresRankBestFirstAndTiesGoToTheEarlierScore) {
  PostScore("early", 100);
  PostScore("late", 100);
  PostScore("low", 50);
  // Posting again must not refresh the time of the best score either, or "early" would lose its
  // place to "late".
  PostScore("early", 90);  // worse than its best: changes nothing
  // "x" has no row of its own and still gets the board, read from the top.
  EXPECT_EQ(Ids(Board(kDaily, "x")), (std::vector<std::string>{"early", "late", "low"}));
  PostScore("late", 100);  // equal to its best: keeps its earlier time, still behind
  EXPECT_EQ(Ids(Board(kDaily, "x")), (std::vector<std::string>{"early", "late", "low"}));
  // 101 beats both scores of 100, so the last player moves to the front.
  PostScore("low", 101);
  const json rows = Board(kOverall, "x");
  EXPECT_EQ(Ids(rows), (std::vector<std::string>{"low", "early", "late"}));
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]["ranking"], i + 1);
    EXPECT_EQ(rows[i]["totalCount"], 3);
  }
}

TEST_P(Endpoints, DailyBoardResetsAtSevenUtcAndOverallKeepsTheBest) {
  // One second before the reset still belongs to the day that began at 07:00 on the 3rd.
  srv_->SetTime(UtcMs(2026, 3, 4, 6, 59, 59));
  PostScore("p1", 800);
  EXPECT_EQ(Board(kDaily, "p1").size(), 1u);
  // Exactly 07:00 is already the new day, so the boundary belongs to the later period.
  srv_->SetTime(UtcMs(2026, 3, 4, 7));
  EXPECT_EQ(Board(kDaily, "p1"), json::array());
  EXPECT_EQ(PlayerData("p1").at("dailyHighScore"), 0);
  // 300 is a new daily best although it is below the 800 of the day before, which the overall
  // board keeps.
  PostScore("p1", 300);
  EXPECT_EQ(Board(kDaily, "p1")[0]["dailyHighScore"], "300");
  EXPECT_EQ(Board(kOverall, "p1")[0]["dailyHighScore"], "800");
  EXPECT_EQ(PlayerData("p1").at("dailyHighScore"), 300);
}

TEST_P(Endpoints, DuelWinsRaiseTheRatingAndTheWeekResetsOnSunday) {
  srv_->SetTime(UtcMs(2026, 3, 7, 22));  // a Saturday
  DuelWin("a");
  DuelWin("b");
  DuelWin("b");
  DuelWin("c");
  // b has 1050, while a and c both have 1025. The tie goes to a, who reached it first.
  EXPECT_EQ(Ids(Board(kWeekly, "a")), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(PlayerData("b").at("rating"), 1000 + 2 * server::kDuelWinRatingStep);
  srv_->SetTime(UtcMs(2026, 3, 8, 6, 59));
  EXPECT_EQ(Board(kWeekly, "a").size(), 3u);
  srv_->SetTime(UtcMs(2026, 3, 8, 7));
  // The reset empties the weekly board but not the ratings: the overall board still lists all
  // three, with their played flag back at 0.
  EXPECT_EQ(Board(kWeekly, "a"), json::array());
  const json overall = Board(kDuels, "a");
  ASSERT_EQ(overall.size(), 3u);
  EXPECT_EQ(overall[0]["rating"], "1050");
  for (const auto& row : overall) EXPECT_EQ(row["playedDuelThisWeek"], 0);
  DuelWin("c");
  // The new win lifts c to 1050, level with b. b got there earlier and stays ahead, and c passes
  // a.
  EXPECT_EQ(Ids(Board(kDuels, "a")), (std::vector<std::string>{"b", "c", "a"}));
  // c is the one player with a win in the new week, so it is the first row here.
  EXPECT_EQ(Board(kWeekly, "a")[0]["playedDuelThisWeek"], 1);
  EXPECT_EQ(PlayerData("nobody").at("rating"), 1000);
}

TEST_P(Endpoints, BoardReadsAnswerTheRowsAroundThePlayer) {
  // Writes straight to the storage to fill the board without 150 requests. Scores fall by one per
  // player, so player i has rank i + 1.
  for (int i = 0; i < 150; ++i)
    srv_->storage().PostScore({"p" + std::to_string(i), 10'000 - i, 1, kItems},
                              server::PeriodsAt(srv_->now()));
  // A read returns up to 99 rows, starting three places above the player where possible. p19 has
  // rank 20, so its window starts at 17 with p19 at index 3. p3 starts at 1, as nothing lies
  // above. p119 would start at 117, but the window is held back to 150 - 99 + 1 = 52, putting p119
  // at index 120 - 52 = 68. A stranger gets the top.
  struct {
    std::string id;
    int64_t first;
    size_t playerIndex;
  } cases[] = {{"p0", 1, 0},     {"p3", 1, 3},     {"p19", 17, 3},
               {"p119", 52, 68}, {"p149", 52, 98}, {"stranger", 1, 0}};
  for (const auto& c : cases) {
    const json rows = Board(kDaily, c.id);
    ASSERT_EQ(rows.size(), 99u) << c.id;
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i]["ranking"], c.first + static_cast<int64_t>(i)) << c.id;
      ASSERT_EQ(rows[i]["totalCount"], 150);
    }
    // The stranger has no row to look for, so just the window itself is checked.
    if (c.id != "stranger") {
      EXPECT_EQ(rows[c.playerIndex]["playerId"], c.id);
    }
  }
}

TEST_P(Endpoints, RewardsAreGrantedOnceAndHandedOutOnce) {
  // Scores are stored under this fixed period, whatever the server's clock says. With 100 players
  // a rank equals its percentage, so p0 is in the top 1%.
  const server::Periods day1 = server::PeriodsAt(UtcMs(2026, 3, 4, 12));
  for (int i = 0; i < 100; ++i)
    srv_->storage().PostScore({"p" + std::to_string(i), 1000 - i, 1, kItems}, day1);
  EXPECT_EQ(PlayerData("p0").at("dailyReward"), "") << "nothing before the day is over";

  // The daily period closes at 07:00, and the first request after that must deliver the reward.
  srv_->SetTime(UtcMs(2026, 3, 5, 7));
  const json first = PlayerData("p0");
  EXPECT_EQ(first.at("dailyReward"), "1;20");  // top 1%
  EXPECT_EQ(first.at("weeklyReward"), "");
  EXPECT_EQ(PlayerData("p0").at("dailyReward"), "") << "handed out once";
  EXPECT_EQ(PlayerData("p9").at("dailyReward"), "3;1");  // 10th of 100: the top 10%
  EXPECT_EQ(PlayerData("p95").at("dailyReward"), "");    // beyond the top 80%

  // A player who posts on the new day before asking still gets yesterday's reward, once.
  PostScore("p4", 10);
  // p4 was 5th of 100. Its new score of 10 belongs to the next day and must neither erase nor
  // repeat the reward of the finished one.
  EXPECT_EQ(PlayerData("p4").at("dailyReward"), "1;10");
  EXPECT_EQ(PlayerData("p4").at("dailyReward"), "");
  // Day two ended at 07:00 on the 6th with p4 as its one player: rank 1 of 1 is the top 100%,
  // outside the rewarded range.
  srv_->SetTime(UtcMs(2026, 3, 6, 8));
  EXPECT_EQ(PlayerData("p4").at("dailyReward"), "")
      << "alone on day two: the top 100% earns nothing";

  // The weekly duel board pays out after Sunday 07:00.
  srv_->SetTime(UtcMs(2026, 3, 7, 10));
  DuelWin("d1");
  DuelWin("d1");
  DuelWin("d2");
  srv_->SetTime(UtcMs(2026, 3, 8, 7, 1));
  EXPECT_EQ(PlayerData("d1").at("weeklyReward"), "0;1000");  // 1st of 2: the top 50%
  EXPECT_EQ(PlayerData("d1").at("weeklyReward"), "");
  EXPECT_EQ(PlayerData("d2").at("weeklyReward"), "");  // 2nd of 2 is the top 100%
}

TEST_P(Endpoints, BadRequestsAnswer400AndStoreNothing) {
  // Each entry breaks a single rule: sign, trailing characters, range, field count, forbidden
  // characters, length, encoding, or a missing, unknown or repeated parameter. 2147483648 is one
  // more than a signed 32-bit integer holds. Params is a multimap, so "score" can appear twice.
  // "\xFF" and "\xC3(" are not valid UTF-8.
  const struct {
    std::string path;
    httplib::Params params;
  } cases[] = {
      {"/dailyScorePost.php",
       {{"playerId", "p"}, {"score", "-5"}, {"multiplier", "1"}, {"itemsList", kItems}}},
      {"/dailyScorePost.php",
       {{"playerId", "p"}, {"score", "12x"}, {"multiplier", "1"}, {"itemsList", kItems}}},
      {"/dailyScorePost.php",
       {{"playerId", "p"}, {"score", "2147483648"}, {"multiplier", "1"}, {"itemsList", kItems}}},
      {"/dailyScorePost.php",
       {{"playerId", "p"}, {"score", "10"}, {"multiplier", "99999999"}, {"itemsList", kItems}}},
      {"/dailyScorePost.php",
       {{"playerId", "p"}, {"score", "10"}, {"multiplier", "1"}, {"itemsList", "4;a;b"}}},
      {"/dailyScorePost.php",
       {{"playerId", "p"}, {"score", "10"}, {"multiplier", "1"}, {"itemsList", "4;a;b;c;d;<e>"}}},
      {"/dailyScorePost.php",
       {{"playerId", ""}, {"score", "10"}, {"multiplier", "1"}, {"itemsList", kItems}}},
      {"/dailyScorePost.php",
       {{"playerId", std::string(200, 'p')},
        {"score", "10"},
        {"multiplier", "1"},
        {"itemsList", kItems}}},
      {"/dailyScorePost.php",
       {{"playerId", "p\xFF"}, {"score", "10"}, {"multiplier", "1"}, {"itemsList", kItems}}},
      {"/dailyScorePost.php", {{"playerId", "p"}, {"score", "10"}, {"itemsList", kItems}}},
      {"/dailyScorePost.php",
       {{"playerId", "p"},
        {"score", "10"},
        {"multiplier", "1"},
        {"itemsList", kItems},
        {"admin", "1"}}},
      {"/dailyScorePost.php",
       {{"playerId", "p"},
        {"score", "10"},
        {"score", "99"},
        {"multiplier", "1"},
        {"itemsList", kItems}}},
      {"/duelWin.php", {{"playerId", "p"}, {"multiplier", "x"}, {"itemsList", kItems}}},
      {"/duelWin.php", {{"playerId", "p"}, {"multiplier", "1"}, {"itemsList", ""}}},
      {"/authentication.php", {{"user", "p"}, {"username", ""}}},
      {"/authentication.php", {{"user", "p"}, {"username", "a\nb"}}},
      {"/authentication.php", {{"user", "p"}, {"username", std::string(65, 'n')}}},
      {"/authentication.php", {{"user", "p"}, {"username", "\xC3("}}},
      {"/authentication.php", {{"username", "name"}}},
      {"/getPlayerData.php", {{"playerId", "p"}}},
      {"/getPlayerData.php", {{"playerId", "p"}, {"versionId", "one"}}},
      {kDaily, {}},
      {kDaily, {{"playerId", "p\x01"}}},
  };
  for (const auto& c : cases) {
    auto r = srv_->Get(c.path, c.params);
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->status, 400) << c.path << " "
                              << (c.params.empty() ? "" : c.params.begin()->second);
    // A short body means that long input, such as the 200-character id, is not echoed back in
    // full.
    EXPECT_LT(r->body.size(), 80u);
  }
  // Empty boards and default player data afterwards show that no refused request left a partial
  // write.
  for (const char* path : {kDaily, kOverall, kWeekly, kDuels})
    EXPECT_EQ(Board(path, "p"), json::array());
  const json p = PlayerData("p");
  EXPECT_EQ(p.at("dailyHighScore"), 0);
  EXPECT_EQ(p.at("rating"), 1000);
  PostScore("q", 5);
  EXPECT_EQ(Board(kDaily, "q")[0]["playerName"], "Player") << "the refused name was not stored";
}

TEST_P(Endpoints, PostsAreLimitedPerAddress) {
  // Replaces the unlimited server from SetUp. 60 posts a minute refill one token per second, and
  // at most three can be saved up.
  Start({.postsPerMinute = 60, .postBurst = 3});
  // Uses up all three tokens with scores 10, 11 and 12.
  for (int i = 0; i < 3; ++i) PostScore("p", 10 + i);
  // Duel wins draw on the same allowance as score posts, so this one is refused although it is the
  // first win.
  EXPECT_EQ(Status("/duelWin.php", {{"playerId", "p"}, {"multiplier", "1"}, {"itemsList", kItems}}),
            429);
  EXPECT_EQ(Board(kDaily, "p")[0]["dailyHighScore"], "12");
  EXPECT_EQ(Board(kDuels, "p"), json::array()) << "the refused win changed nothing";
  EXPECT_EQ(PlayerData("p").at("rating"), 1000) << "reads are not limited";
  // Moving the server's clock by 1000 ms refills a token without a real wait. The next post uses
  // it, and the one after is refused again.
  srv_->SetTime(srv_->now() + 1000);  // one token back after a second
  PostScore("p", 50);
  EXPECT_EQ(
      Status("/dailyScorePost.php",
             {{"playerId", "p"}, {"score", "60"}, {"multiplier", "1"}, {"itemsList", kItems}}),
      429);
}

// The name generator puts the backend's name into each test name, so a failure shows which storage
// it came from.
INSTANTIATE_TEST_SUITE_P(Backends, Endpoints, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
}  // namespace server_test

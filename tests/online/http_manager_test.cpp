/*
 * Drives the leaderboard client of a booted game against a scripted local server, and checks what
 * goes out and what comes back. A test scripts a reply for a path, calls the manager directly or
 * through the free seam functions, and steps the engine until no request is pending. Only then
 * does it compare the recorded request targets, the callbacks, the captured log and the profile.
 * The profile in SetupManager::S() is both input and output: its id, mastery and pending score
 * feed the queries, and answers are written back to it.
 */
#include "online/http_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/http.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"
#include "support/fake_server.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::FakeServer;

// A booted game whose leaderboard address is the fake server.
class ServerRequests : public ::testing::Test {
 protected:
  // EXPECT is used because gtest's fatal ASSERT macros cannot be used in a constructor. The id
  // holds a space on purpose, so every target shows whether it was encoded: "p 1" must be sent as
  // "p%201".
  ServerRequests() {
    EXPECT_TRUE(game_.Boot());
    game_.engine().mutableSettings().Merge({{"leaderboardBaseUrl", server_.base()}});
    SetupManager::S().socialId = "p 1";
    manager_ = &HttpManager::GetInstance();
  }

  // Requests complete while the engine steps, so a test settles before it reads answers, log lines
  // or the profile.
  bool Settle() {
    return test::StepUntil(game_.engine(), [this] { return game_.engine().http().pending() == 0; });
  }
  // Counts lines, not occurrences: a line that holds the text twice adds one.
  int LoggedLinesWith(const std::string& text) {
    int n = 0;
    for (const auto& line : game_.engine().log().captured()) n += line.find(text) != line.npos;
    return n;
  }

  // Members are destroyed in reverse order, so the server declared first outlives the game that
  // sends to it. The manager pointer is borrowed from the game and is set only after boot.
  FakeServer server_;
  test::GameFixture game_;
  HttpManager* manager_ = nullptr;
};

TEST_F(ServerRequests, BoardsAreChosenByModeAndPeriod) {
  struct Case {
    bool isNormal;
    bool isOverall;
    std::string path;
  };
  const std::vector<Case> cases = {
      {true, true, "/getOverallNormalLeaderboardData.php"},
      {true, false, "/getDailyLeaderboardData.php"},
      {false, true, "/getOverallDuelLeaderboardData.php"},
      {false, false, "/getWeeklyLeaderboardData.php"},
  };
  for (const Case& c : cases) {
    server_.Script(c.path, FakeServer::Reply::Body("[]"));
    std::vector<std::string> answers;
    manager_->GetLeaderboardsData(c.isNormal, c.isOverall,
                                  [&answers](const std::string& a) { answers.push_back(a); });
    ASSERT_TRUE(Settle());
    // Comparing the whole list checks two things at once: the callback ran exactly once, and it
    // received the body unchanged.
    EXPECT_EQ(answers, std::vector<std::string>{"[]"}) << c.path;
    const auto sent = server_.requestsTo(c.path);
    ASSERT_EQ(sent.size(), 1u) << c.path;
    EXPECT_EQ(sent[0].target, c.path + "?playerId=p%201");
  }
}

TEST_F(ServerRequests, EveryOperationSendsItsQueryEncoded) {
  auto& s = SetupManager::S();
  s.mastery = 3;
  // A raw "&" in the name would end the username parameter early, so it has to arrive as "%26".
  Seams().socialUserName = [] { return std::string("Tom & Jerry"); };
  // The expected text goes through the engine's own escaping. The next check makes sure it holds
  // at least one encoded ";", or the comparisons below would prove nothing about encoding.
  const std::string items = engine::EscapeQueryValue(SetupManager::GetItemsJsonString());
  ASSERT_NE(items.find("%3B"), std::string::npos) << "the items string carries its separators";
  for (const char* path :
       {"/getPlayerData.php", "/dailyScorePost.php", "/duelWin.php", "/authentication.php"})
    server_.Script(path, FakeServer::Reply::Body("{}"));

  manager_->GetStartupData(nullptr);
  manager_->SendNewScore(1520);
  manager_->SendDuelWin();
  manager_->Authenticate();
  ASSERT_TRUE(Settle());

  // With any count other than one, the count itself is returned, for example "requests: 2", so a
  // failed comparison shows how many were sent.
  auto target = [this](const std::string& path) {
    auto sent = server_.requestsTo(path);
    return sent.size() == 1 ? sent[0].target : "requests: " + std::to_string(sent.size());
  };
  EXPECT_EQ(target("/getPlayerData.php"), "/getPlayerData.php?playerId=p%201&versionId=1");
  EXPECT_EQ(target("/dailyScorePost.php"),
            "/dailyScorePost.php?playerId=p%201&score=1520&multiplier=3&itemsList=" + items);
  EXPECT_EQ(target("/duelWin.php"), "/duelWin.php?playerId=p%201&multiplier=3&itemsList=" + items);
  EXPECT_EQ(target("/authentication.php"),
            "/authentication.php?user=p%201&username=Tom%20%26%20Jerry");
}

TEST_F(ServerRequests, AMissingSocialIdIsSentAsEmptyText) {
  SetupManager::S().socialId.clear();
  server_.Script("/getPlayerData.php", FakeServer::Reply::Body("{}"));
  manager_->GetStartupData(nullptr);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].target, "/getPlayerData.php?playerId=&versionId=1");
}

TEST_F(ServerRequests, AFailedRequestLogsOneLineAndNeverCallsBack) {
  struct Case {
    std::string name;
    FakeServer::Reply reply;
  };
  // The 500 reply carries well-formed player data, so the status alone must keep the callback from
  // running.
  const std::vector<Case> cases = {
      {"server error", FakeServer::Reply::Body("{\"rating\": 5}", 500)},
      {"not found", FakeServer::Reply::Body("", 404)},
  };
  for (const Case& c : cases) {
    server_.Script("/getPlayerData.php", c.reply);
    game_.engine().log().ClearCaptured();
    int calls = 0;
    manager_->GetStartupData([&calls](const std::string&) { ++calls; });
    ASSERT_TRUE(Settle());
    EXPECT_EQ(calls, 0) << c.name;
    EXPECT_EQ(LoggedLinesWith("getPlayerData.php"), 1) << c.name;
    EXPECT_EQ(LoggedLinesWith("playerId"), 0) << "the log leaves the query out";
  }
}

TEST(ServerDown, EachRequestLogsOneLineAndNothingCallsBack) {
  test::GameFixture game;
  ASSERT_TRUE(game.Boot());
  game.engine().mutableSettings().Merge(
      {{"leaderboardBaseUrl",
        "http://127.0.0.1:" + std::to_string(FakeServer::ClosedPort()) + "/"}});
  SetupManager::S().socialId = "p1";
  HttpManager& manager = HttpManager::GetInstance();
  // Drops the lines logged during boot, so the five counted at the end belong to the five requests
  // below.
  game.log().ClearCaptured();
  int calls = 0;
  auto count = [&calls](const std::string&) { ++calls; };
  manager.GetStartupData(count);
  manager.GetLeaderboardsData(true, false, count);
  manager.SendNewScore(10, [&calls] { ++calls; });
  manager.SendDuelWin();
  manager.Authenticate();
  ASSERT_TRUE(test::StepUntil(game.engine(), [&] { return game.engine().http().pending() == 0; }));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(game.log().captured().size(), 5u);
}

TEST_F(ServerRequests, ThePendingBestIsClearedOnlyOnceItsPostSucceeded) {
  auto& s = SetupManager::S();
  s.tempHighScore = 830;
  server_.Script("/dailyScorePost.php", FakeServer::Reply::Body("", 503));
  PostPendingScore();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(server_.requestsTo("/dailyScorePost.php").size(), 1u);
  // The trailing "&" pins the whole number: "score=8300&" would not match.
  EXPECT_NE(server_.requestsTo("/dailyScorePost.php")[0].target.find("score=830&"),
            std::string::npos);
  EXPECT_EQ(s.tempHighScore, 830) << "a failed post keeps the score for the next sign-in";

  server_.Script("/dailyScorePost.php", FakeServer::Reply::Body("ok"));
  PostPendingScore();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server_.requestsTo("/dailyScorePost.php").size(), 2u);
  EXPECT_EQ(s.tempHighScore, 0);

  // The successful post left the pending score at 0, so the total stays at the two posts already
  // recorded.
  PostPendingScore();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server_.requestsTo("/dailyScorePost.php").size(), 2u)
      << "nothing pending, nothing sent";
}

TEST_F(ServerRequests, TheSeamsOfTheFightAndTheMenusReachTheServer) {
  for (const char* path : {"/dailyScorePost.php", "/authentication.php", "/getPlayerData.php"})
    server_.Script(path, FakeServer::Reply::Body(R"({"rating": 1234, "dailyHighScore": 99})"));
  RequestScorePost(77);
  RequestAuthentication();
  RequestPlayerData();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(server_.requestsTo("/dailyScorePost.php").size(), 1u);
  EXPECT_NE(server_.requestsTo("/dailyScorePost.php")[0].target.find("score=77&"),
            std::string::npos);
  EXPECT_EQ(server_.requestsTo("/authentication.php").size(), 1u);
  EXPECT_EQ(SetupManager::S().rating, 1234) << "the player data reaches the profile";
  EXPECT_EQ(SetupManager::S().dailyHighScore, 99);
}

TEST_F(ServerRequests, TheManagerOutlivesScreensAndStaysSingle) {
  EXPECT_TRUE(manager_->gameObject().keepsAcrossSceneLoads());
  // A second manager under the same name must give way after a step, leaving the first as both the
  // instance and the object found by name.
  engine::GameObject& second = game_.engine().CreateObject("HttpManager");
  second.AddComponent<HttpManager>();
  game_.Step();
  EXPECT_EQ(HttpManager::instance(), manager_);
  EXPECT_EQ(game_.engine().world().FindObject("HttpManager"), &manager_->gameObject());

  // Destroying the manager unbinds its seams: nothing is sent any more.
  game_.engine().Destroy(manager_->gameObject());
  game_.Step();
  EXPECT_EQ(HttpManager::instance(), nullptr);
  RequestScorePost(5);
  // Steps a few frames so that a request sent by mistake has time to show up. The server's list
  // covers the whole test, so the duplicate manager must have sent nothing either.
  game_.Step(3);
  EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace game

/*
 * Runs a leaderboards panel inside a booted test game while a fake HTTP server answers its
 * requests. The panel asks for the board of its current mode and period on its first frame and
 * again after a toggle. OnLoadComplete takes the answer's text, fills or hides a fixed set of
 * rows, finds the player's row and moves the grid to it. Many tests hand it an answer directly,
 * after one Step so that the panel has started. The rest follow what hangs off the board: rewards
 * list, player card, scrolling and Escape.
 */
#include "online/leaderboards_panel.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/scenes/leaderboards_content.h"
#include "content/ui/ui_kit.h"
#include "engine/http.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"
#include "online/http_manager.h"
#include "online/leaderboard_item.h"
#include "online/leaderboard_player_popup.h"
#include "online/rewards_list_popup.h"
#include "online/row_wobble.h"
#include "progression/dresser.h"
#include "support/fake_server.h"
#include "support/game_fixture.h"
#include "ui/screen_navigator.h"

namespace game {
namespace {

using test::FakeServer;

// Gives names, rating and high score as texts but ranking and total as numbers. The high score is
// ranking times 10, taken in int64_t because one test passes the largest int as the ranking.
nlohmann::json Record(const std::string& id, int ranking, int total = 200, int duel = 1) {
  return {{"playerId", id},
          {"playerName", "Name " + id},
          {"rating", "1000"},
          {"dailyHighScore", std::to_string(int64_t{ranking} * 10)},
          {"itemsList", "4;w;h;bracelet0;c;s"},
          {"multiplier", "3"},
          {"ranking", ranking},
          {"totalCount", total},
          {"playedDuelThisWeek", duel}};
}
// `count` consecutive records from position `first`, the player ("me") at `mine` (−1: absent).
std::string Board(int count, int first = 1, int mine = -1, int total = 200) {
  nlohmann::json a = nlohmann::json::array();
  // `mine` is an index from 0, not a ranking: Board(10, 116, 4) gives the fifth record the id "me"
  // and the ranking 120. The default of -1 matches no index.
  for (int i = 0; i < count; ++i)
    a.push_back(Record(i == mine ? "me" : "p" + std::to_string(i), first + i, total));
  return a.dump();
}

// Builds the panel but runs no frame, so a test can script the server's reply before the first
// Step. server_ is declared before game_, so it exists when the constructor asks for its base
// address and is destroyed after the game that talks to it.
class LeaderboardsScreen : public ::testing::Test {
 protected:
  LeaderboardsScreen() {
    EXPECT_TRUE(game_.Boot());
    // The address must be set before the panel's first request, and the socialId below must equal
    // the id Board gives the player's record, or no row would count as the player's.
    game_.engine().mutableSettings().Merge({{"leaderboardBaseUrl", server_.base()}});
    SetupManager::S().socialId = "me";
    HttpManager::GetInstance();
    engine::World::CreationBatch batch(game_.engine().world());
    auto& canvas = UiCanvas(game_.engine(), "LeaderboardsCanvas");
    panel_ = &BuildLeaderboardsContent(game_.engine(), canvas);
    // As the screen's scene has it: Escape closes a dialog, or leaves through the panel.
    auto& navigator = game_.engine().CreateObject("Navigator").AddComponent<ScreenNavigator>();
    navigator.escapeGoesBack = true;
    navigator.backTarget = panel_->gameObject().ref();
    navigator.backMethod = "BackButtonPresssed";
  }

  LeaderboardItem& Row(int i) { return *panel_->leaderboardItems.at(static_cast<size_t>(i)).get(); }
  // The position is read from `score`; `rank` holds the daily high score and `duelRanking` the
  // rating, as the first test shows.
  std::string Ordinal(int i) { return Row(i).score->text; }
  bool Shown(int i) { return Row(i).gameObject().activeSelf(); }
  float GridY() { return panel_->gridObject->transform().localPosition.y; }
  // Runs frames until no HTTP request is pending. A false result means the wait ended with one
  // still open, so callers assert on it.
  bool Settle() {
    return test::StepUntil(game_.engine(), [this] { return game_.engine().http().pending() == 0; });
  }

  FakeServer server_;
  test::GameFixture game_;
  LeaderboardsPanel* panel_ = nullptr;
};

TEST_F(LeaderboardsScreen, StartsOnTheDailyNormalBoardAndFillsItsRows) {
  server_.Script("/getDailyLeaderboardData.php", FakeServer::Reply::Body(Board(7, 1, 2)));
  game_.Step();
  ASSERT_EQ(panel_->leaderboardItems.size(), 99u);
  EXPECT_TRUE(panel_->loadingObject->activeSelf());
  EXPECT_EQ(panel_->titleText->text, "Daily Normal");
  EXPECT_EQ(panel_->typeButtonText->text, "Duel");
  EXPECT_EQ(panel_->typeButtonText2->text, "Overall");
  EXPECT_EQ(panel_->textTimeLeft->text, "Resets every day at\n07:00 UTC");
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(panel_->loadingObject->activeSelf());
  // The 99 rows are reused between answers, so 7 records show rows 0 to 6 and the other 92 must be
  // hidden.
  for (int i = 0; i < 99; ++i) EXPECT_EQ(Shown(i), i < 7) << i;
  EXPECT_EQ(Row(0).nameText->text, "Name p0");
  EXPECT_EQ(Row(0).rank->text, "10");
  EXPECT_EQ(Row(0).multiplier->text, "3");
  EXPECT_EQ(Row(0).duelRanking->text, "1000");
  EXPECT_EQ(Row(0).dressString, "4;w;h;bracelet0;c;s");
  EXPECT_EQ(Ordinal(0), "1st");
  EXPECT_EQ(Ordinal(6), "7th");
  EXPECT_EQ(panel_->playerItem.get(), &Row(2).gameObject());
}

TEST_F(LeaderboardsScreen, RowsNumberOnFromThePlayersPosition) {
  game_.Step();
  const float yRef = panel_->yRef;
  // The first row's number is the player's ranking less the player's index, 120 - 4 = 116, and the
  // rows below count up from it.
  panel_->OnLoadComplete(Board(10, 116, 4));
  const std::vector<std::string> expected = {"116th", "117th", "118th", "119th", "120th",
                                             "121st", "122nd", "123rd", "124th", "125th"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Ordinal(i), expected[static_cast<size_t>(i)]);
  EXPECT_FLOAT_EQ(GridY(), yRef) << "line 1 sits one line below the top";

  panel_->OnLoadComplete(Board(5, 1, 0));
  EXPECT_FLOAT_EQ(GridY(), yRef - 268);
  EXPECT_EQ(Ordinal(0), "1st");

  panel_->OnLoadComplete(Board(30, 40, 22));
  EXPECT_FLOAT_EQ(GridY(), yRef + 268 * 6);
  EXPECT_EQ(Ordinal(0), "40th");

  // Without the player the rows count from 1, and no row keeps the highlight.
  panel_->OnLoadComplete(Board(3, 50));
  EXPECT_EQ(Ordinal(0), "1st");
  EXPECT_EQ(panel_->playerItem.get(), nullptr);
}

TEST_F(LeaderboardsScreen, APlayersRankingThatWouldNumberRowsBelowOneIsLoggedAndNotUsed) {
  game_.Step();
  struct Case {
    int ranking;  // of the player's row, the fifth
    const char* first;
    size_t logged;
  };
  // With the player at index 4 the first row gets ranking - 4: ranking 5 gives 1 and 6 gives 2.
  // Ranking 3 would give -1, so the rows count from 1 and one line is logged. The player's row
  // stays marked either way.
  for (const Case& c : {Case{0, "1st", 1}, Case{3, "1st", 1}, Case{-40, "1st", 1},
                        Case{5, "1st", 0}, Case{6, "2nd", 0}}) {
    nlohmann::json a = nlohmann::json::parse(Board(8, 1, 4));
    a[4]["ranking"] = c.ranking;
    game_.log().ClearCaptured();
    panel_->OnLoadComplete(a.dump());
    EXPECT_EQ(Ordinal(0), c.first) << c.ranking;
    EXPECT_EQ(game_.log().captured().size(), c.logged) << c.ranking;
    EXPECT_EQ(panel_->playerItem.get(), &Row(4).gameObject()) << c.ranking;
  }
  // A player listed twice is the first of the two rows.
  nlohmann::json a = nlohmann::json::parse(Board(8, 10, 2));
  a[6] = Record("me", 30);
  // The first "me" has ranking 12 at index 2, so the rows start at 10. The second, 30 at index 6,
  // would start them at 24.
  panel_->OnLoadComplete(a.dump());
  EXPECT_EQ(Ordinal(0), "10th");
  EXPECT_EQ(panel_->playerItem.get(), &Row(2).gameObject());
}

TEST_F(LeaderboardsScreen, AnswersFillAtMostTheRowsThereAre) {
  game_.Step();
  panel_->OnLoadComplete(Board(120));
  for (int i = 0; i < 99; ++i) ASSERT_TRUE(Shown(i)) << i;
  EXPECT_EQ(Ordinal(98), "99th");
  panel_->OnLoadComplete("[]");
  for (int i = 0; i < 99; ++i) ASSERT_FALSE(Shown(i)) << i;
  // Records past the rows are not even read.
  nlohmann::json a = nlohmann::json::parse(Board(99));
  // Element 99 has no row. If it were read, a text in place of a record would get the whole answer
  // rejected and row 98 would not show again.
  a.push_back("not a record");
  panel_->OnLoadComplete(a.dump());
  EXPECT_TRUE(Shown(98));
}

TEST_F(LeaderboardsScreen, PositionsNearTheIntLimitDoNotOverflow) {
  game_.Step();
  const int max = std::numeric_limits<int>::max();
  nlohmann::json a = nlohmann::json::array();
  // The second row's number is one past the largest int, so rows must be numbered in 64 bits. The
  // percentage has the same need, since the largest int times 100 does not fit in an int.
  a.push_back(Record("me", max, max));
  a.push_back(Record("p1", max));
  panel_->OnLoadComplete(a.dump());
  EXPECT_EQ(Ordinal(0), "2147483647th");
  EXPECT_EQ(Ordinal(1), "2147483648th");
  EXPECT_EQ(panel_->dailyRewards->percentage, 100);
}

TEST_F(LeaderboardsScreen, MalformedAnswersLeaveTheBoardAsItWas) {
  game_.Step();
  panel_->OnLoadComplete(Board(4, 1, 1));
  // These are texts that are not JSON, JSON that is not an array, elements that are not objects,
  // and fields of a wrong type or beyond int, such as 3000000000. A rejected answer costs one log
  // line and touches no row.
  const std::vector<std::string> answers = {
      "",
      "<html>",
      "{}",
      "null",
      "[1, 2]",
      R"([{"ranking": "1"}])",
      R"([{"ranking": 1e40}])",
      R"([{"totalCount": 3000000000}])",
      R"([{"playerName": {"first": "x"}}])",
      R"([{"itemsList": 12}])",
      R"([{"playerId": true}])",
      "[" + std::string(50, '['),
  };
  for (const std::string& answer : answers) {
    game_.log().ClearCaptured();
    panel_->loadingObject->SetActive(true);
    panel_->OnLoadComplete(answer);
    EXPECT_EQ(game_.log().captured().size(), 1u) << answer;
    EXPECT_TRUE(Shown(3)) << answer;
    EXPECT_FALSE(Shown(4)) << answer;
    EXPECT_EQ(Ordinal(0), "1st") << answer;
    EXPECT_TRUE(panel_->loadingObject->activeSelf()) << "the indicator waits for its timeout";
  }
  // Whole numbers where the board sends texts are shown as their digits.
  panel_->OnLoadComplete(R"([{"playerName": "n", "dailyHighScore": 1520, "rating": 1111}])");
  EXPECT_EQ(Row(0).rank->text, "1520");
  EXPECT_EQ(Row(0).duelRanking->text, "1111");
}

// Once the waiting is over, an empty board says why: nobody is on it yet, or no answer came.
TEST_F(LeaderboardsScreen, AnEmptyBoardSaysWhyOnceTheWaitingIsOver) {
  struct Case {
    const char* endpoint;
    const char* toggle;  // how the player reaches the board
    FakeServer::Reply reply;
    std::string says;  // empty: the notice stays hidden
  };
  // The cases run in order on one panel, each starting from the board before it: daily normal,
  // ToggleType to weekly duel, ToggleType2 to overall duel.
  const Case cases[] = {
      {"/getDailyLeaderboardData.php", nullptr, FakeServer::Reply::Body("[]"),
       "No scores on this board yet"},
      {"/getWeeklyLeaderboardData.php", "ToggleType", FakeServer::Reply::Body("down", 500),
       "cannot be reached"},
      {"/getOverallDuelLeaderboardData.php", "ToggleType2", FakeServer::Reply::Body(Board(2)), ""}};
  ASSERT_NE(panel_->emptyText.get(), nullptr);
  const engine::GameObject& notice = panel_->emptyText->gameObject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endpoint);
    server_.Script(c.endpoint, c.reply);
    if (c.toggle) panel_->CallMethod(c.toggle, {});
    game_.Step();
    EXPECT_FALSE(notice.activeInHierarchy()) << "nothing to say while it waits";
    ASSERT_TRUE(Settle());
    // An answer that cannot be used leaves the indicator on until it times out, and the notice
    // stays hidden as long as the indicator shows.
    game_.StepSeconds(10.5);  // past the indicator's own timeout
    ASSERT_FALSE(panel_->loadingObject->activeSelf());
    EXPECT_EQ(notice.activeInHierarchy(), !c.says.empty());
    if (!c.says.empty()) {
      EXPECT_NE(panel_->emptyText->text.find(c.says), std::string::npos) << panel_->emptyText->text;
    }
  }
}

TEST_F(LeaderboardsScreen, OtherPlayersTextsAreShownAsWritten) {
  game_.Step();
  nlohmann::json a = nlohmann::json::array();
  nlohmann::json r = Record("p0", 1);
  r["playerName"] = "<COLOR=#FF0000FF>Red</COLOR> <b>";
  r["multiplier"] = "<COLOR=#00FF00FF>9";
  a.push_back(r);
  panel_->OnLoadComplete(a.dump());
  EXPECT_EQ(Row(0).nameText->text, "<COLOR=#FF0000FF>Red</COLOR> <b>");
  EXPECT_FALSE(Row(0).nameText->richText);
  EXPECT_FALSE(Row(0).multiplier->richText);
  Row(0).OnClickedFromLB();
  auto& card = *Row(0).pop.get();
  EXPECT_EQ(card.lbItem->nameText->text, "<COLOR=#FF0000FF>Red</COLOR> <b>");
  EXPECT_FALSE(card.lbItem->nameText->richText);
}

TEST_F(LeaderboardsScreen, TogglesSwitchBoardsAndLabelsAtOnce) {
  struct Case {
    bool modeToggle;  // else the period toggle
    std::string path, title, typeLabel, periodLabel, timeLeft;
    bool rewardButton;
  };
  // ToggleType switches between normal and duel, ToggleType2 between overall and the periodic
  // board, which is daily for normal and weekly for duel. The labels name what a press leads to,
  // so Daily Normal offers Duel and Overall.
  const std::vector<Case> cases = {
      {false, "/getOverallNormalLeaderboardData.php", "Overall Normal", "Duel", "Daily", "", false},
      {true, "/getOverallDuelLeaderboardData.php", "Overall Duel", "Normal", "Weekly", "", false},
      {false, "/getWeeklyLeaderboardData.php", "Weekly Duel", "Normal", "Overall",
       "Resets every week on\nSunday 07:00 UTC", true},
      {true, "/getDailyLeaderboardData.php", "Daily Normal", "Duel", "Overall",
       "Resets every day at\n07:00 UTC", true},
  };
  game_.Step();
  ASSERT_TRUE(Settle());
  for (const Case& c : cases) {
    const size_t before = server_.requestsTo(c.path).size();
    if (c.modeToggle)
      panel_->ToggleType();
    else
      panel_->ToggleType2();
    EXPECT_EQ(panel_->titleText->text, c.title);
    EXPECT_EQ(panel_->typeButtonText->text, c.typeLabel);
    EXPECT_EQ(panel_->typeButtonText2->text, c.periodLabel);
    EXPECT_EQ(panel_->textTimeLeft->text, c.timeLeft);
    EXPECT_EQ(panel_->rewardButton->activeSelf(), c.rewardButton) << c.title;
    EXPECT_TRUE(panel_->loadingObject->activeSelf());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server_.requestsTo(c.path).size(), before + 1) << c.title;
  }
}

TEST_F(LeaderboardsScreen, AnAnswerForABoardNoLongerShownIsDropped) {
  // The overall answer has 2 rows and the late daily one has 9, so a visible third row would prove
  // that the daily answer was applied on top.
  server_.Script("/getDailyLeaderboardData.php", FakeServer::Reply::Late(Board(9, 1, -1), 250));
  server_.Script("/getOverallNormalLeaderboardData.php", FakeServer::Reply::Body(Board(2, 500)));
  game_.Step();
  panel_->ToggleType2();  // to the overall board while the daily answer is on its way
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server_.requestsTo("/getDailyLeaderboardData.php").size(), 1u);
  EXPECT_TRUE(Shown(1));
  EXPECT_FALSE(Shown(2)) << "the late daily rows must not appear under the overall title";
  EXPECT_EQ(panel_->titleText->text, "Overall Normal");
}

TEST_F(LeaderboardsScreen, ThePlayersRowWobblesAndTheOthersStayStill) {
  game_.Step();
  panel_->OnLoadComplete(Board(6, 1, 1));
  game_.StepSeconds(0.3);
  auto& mine = Row(1).gameObject().transform();
  EXPECT_NE(mine.localRotation, 0.0f);
  EXPECT_GE(mine.localRotation, -5.0f);
  EXPECT_LE(mine.localRotation, 5.0f);
  EXPECT_GE(mine.localScale.x, 0.95f);
  EXPECT_LE(mine.localScale.x, 1.05f);
  EXPECT_EQ(Row(0).gameObject().transform().localRotation, 0.0f);
  // The next answer without the player stills the row.
  panel_->OnLoadComplete(Board(6));
  game_.Step();
  // The match is exact because stilling resets the transform; a row merely halted in mid-wobble
  // would stay tilted for whoever fills it next.
  EXPECT_EQ(mine.localRotation, 0.0f);
  EXPECT_EQ(mine.localScale.x, 1.0f);
}

TEST(RowWobble, PingPongRisesAndFalls) {
  // With length 10 the value rises to 10 and falls back over a period of 20: 13 gives 20 - 13 = 7,
  // 25 is 5 into the next rise, and -3 mirrors to 3.
  const std::vector<std::pair<double, float>> cases = {{0, 0},  {3, 3},  {10, 10}, {13, 7},
                                                       {20, 0}, {25, 5}, {-3, 3}};
  for (const auto& [v, expected] : cases) EXPECT_FLOAT_EQ(PingPong(v, 10), expected) << v;
}

TEST(Ordinals, FollowEnglish) {
  // The last digit picks the ending unless the last two digits are 11, 12 or 13: 111 gives 111th
  // but 101 gives 101st.
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {1, "1st"},       {2, "2nd"},     {3, "3rd"},
      {4, "4th"},       {11, "11th"},   {12, "12th"},
      {13, "13th"},     {21, "21st"},   {22, "22nd"},
      {111, "111th"},   {112, "112th"}, {101, "101st"},
      {1003, "1003rd"}, {0, "0th"},     {2147483648LL, "2147483648th"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(OrdinalOf(n), text);
}

TEST_F(LeaderboardsScreen, TheRewardsListShowsTheTopPercentageAndTier) {
  struct Case {
    bool isNormal;
    int total, ranking;
    bool played;
    int percentage, index;  // expected after, from 100 and −1
    std::string text;
  };
  // The percentage is the ranking's share of the total, rounded: 3 of 200 is 1.5 and becomes 2, 1
  // of 1000 is 0.1 and becomes 0, and 500 of 100 is held at 100. Daily and weekly lists have their
  // own tiers, so 30 percent is index 4 on one and 3 on the other. A total or ranking that is not
  // positive changes nothing.
  const std::vector<Case> cases = {
      {true, 200, 3, true, 2, 1, "You are in the top %2"},
      {true, 1000, 1, true, 0, 0, "You are in the top %0"},
      {false, 100, 30, true, 30, 3, "You are in the top %30"},
      {true, 100, 30, true, 30, 4, "You are in the top %30"},
      {false, 100, 14, true, 14, 2, "You are in the top %14"},
      {true, 100, 81, true, 81, -1, "You are in the top %81"},
      {true, 100, 500, true, 100, -1, "You are in the top %100"},
      {false, 100, 3, false, 100, -1, "You haven't fought a duel this week."},
      {true, 0, 1, true, 100, -1, ""},
      {true, 10, 0, true, 100, -1, ""},
      {true, -5, -1, true, 100, -1, ""},
  };
  for (const Case& c : cases) {
    RewardsListPopup& list =
        c.isNormal ? *panel_->dailyRewards.get() : *panel_->weeklyRewards.get();
    // The popups are shared by the cases, and SetPercentage leaves old values in place when it
    // declines an input, so the start state is set again here.
    list.percentage = 100;
    list.index = -1;
    list.yourPercantageText->text.clear();
    list.SetPercentage(c.total, c.ranking, c.played, c.isNormal);
    EXPECT_EQ(list.percentage, c.percentage) << c.ranking << "/" << c.total;
    EXPECT_EQ(list.index, c.index) << c.ranking << "/" << c.total;
    EXPECT_EQ(list.yourPercantageText->text, c.text);
  }
  // Above 80 the tier an earlier answer reached stays.
  RewardsListPopup& daily = *panel_->dailyRewards.get();
  daily.SetPercentage(100, 3, true, true);
  daily.SetPercentage(100, 90, true, true);
  EXPECT_EQ(daily.index, 1);
  EXPECT_EQ(daily.percentage, 90);
}

TEST_F(LeaderboardsScreen, TheBoardSetsThePlayersStandingOnPeriodicBoardsOnly) {
  game_.Step();
  // Ranking 3 of 200 gives 2 percent and tier index 1. That index picks the entry that wobbles in
  // the opened list, while entry 0 stays still.
  panel_->OnLoadComplete(Board(5, 3, 0, 200));
  EXPECT_EQ(panel_->dailyRewards->percentage, 2);
  EXPECT_EQ(panel_->dailyRewards->index, 1);
  panel_->ShowRewardsList();
  EXPECT_TRUE(panel_->dailyRewards->isOpen);
  game_.StepSeconds(0.4);
  EXPECT_NE(panel_->dailyRewards->itemsList[1]->transform().localRotation, 0.0f);
  EXPECT_EQ(panel_->dailyRewards->itemsList[0]->transform().localRotation, 0.0f);
  panel_->dailyRewards->Close();

  panel_->ToggleType2();
  panel_->OnLoadComplete(Board(5, 1, 0, 1000));
  EXPECT_EQ(panel_->dailyRewards->percentage, 2) << "overall boards give no standing";
  panel_->ShowRewardsList();
  game_.Step();
  EXPECT_FALSE(panel_->dailyRewards->isOpen);
}

TEST_F(LeaderboardsScreen, ThePlayerCardDressesTheRowsFigure) {
  game_.Step();
  panel_->OnLoadComplete(Board(3));
  auto& card = *Row(1).pop.get();
  EXPECT_FALSE(card.go->activeSelf());
  Row(1).OnClickedFromLB();
  EXPECT_TRUE(card.isOpen);
  EXPECT_TRUE(card.go->activeSelf());
  EXPECT_FALSE(card.hideWhileOpen->activeSelf()) << "the board gives way to the figure";
  EXPECT_EQ(card.lbItem->nameText->text, "Name p1");
  EXPECT_EQ(card.lbItem->score->text, "2nd");
  EXPECT_EQ(card.lbItem->rank->text, "20");
  game_.Step(3);
  card.Close();
  EXPECT_FALSE(card.go->activeSelf()) << "the figure goes before the fade ends";
  EXPECT_TRUE(card.hideWhileOpen->activeSelf());

  // Strings that name nothing dress what they can and never fail.
  for (const char* items : {"", ";;;;;", "999999999999;nope;;x;y;z", ";;;;;;;;;;;;;", "\xff\xfe"}) {
    Row(2).dressString = items;
    Row(2).OnClickedFromLB();
    game_.Step(2);
    card.Close();
    game_.Step(20);
  }
}

TEST_F(LeaderboardsScreen, ScrollingStaysWithinTheShownLines) {
  game_.Step();
  const float yRef = panel_->yRef;
  panel_->OnLoadComplete(Board(12));  // four lines
  panel_->ScrollLines(1);
  EXPECT_FLOAT_EQ(GridY(), yRef + 268);
  panel_->ScrollLines(5);
  EXPECT_FLOAT_EQ(GridY(), yRef + 268 * 2);
  panel_->ScrollLines(-10);
  EXPECT_FLOAT_EQ(GridY(), yRef - 268);
}

TEST_F(LeaderboardsScreen, EscapeClosesTheCardFirstThenLeavesTheScreen) {
  std::vector<int> loads;
  Seams().loadScene = [&loads](int n) { loads.push_back(n); };
  game_.Step();
  panel_->OnLoadComplete(Board(3));
  Row(0).OnClickedFromLB();
  auto& card = *Row(0).pop.get();
  game_.engine().PressKey(engine::Key::Escape);
  game_.Step();
  // One press does one thing: the card uses up the first, and the second leaves the screen for
  // scene 0.
  EXPECT_FALSE(card.isOpen);
  EXPECT_TRUE(loads.empty());
  game_.engine().PressKey(engine::Key::Escape);
  game_.Step();
  EXPECT_EQ(loads, std::vector<int>{0});
}

}  // namespace
}  // namespace game

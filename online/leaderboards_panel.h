#pragma once
// The leaderboards screen: one of four boards (normal or duel play, the daily or weekly board
// or the overall one) in a grid of 99 rows, three to a line. The player's own row is found by
// the social id, wobbles, and the grid moves to bring it into view; the rows around it are
// numbered on from the player's real position. Daily and weekly boards also say when they reset
// and open a rewards list with the player's top percentage.
//
// Every answer is outside input: one that is not a JSON array of board records is logged and
// not applied, records past the 99th are ignored, and an answer for a board that is no longer
// shown (the player toggled meanwhile) is dropped, so rows never appear under another title.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "online/server_answers.h"

namespace game {

class LeaderboardItem;
class RewardsListPopup;

class LeaderboardsPanel : public engine::Component {
 public:
  static constexpr int kRows = 99;
  static constexpr float kLineHeight = 268;  // three rows to a line

  using LeaderboardData = LeaderboardRecord;

  engine::ObjectRef gridObject;
  engine::ObjectRef loadingObject;
  std::vector<engine::Ref<LeaderboardItem>> leaderboardItems;  // built by Initialize
  engine::ObjectRef playerItem;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> typeButtonText;
  engine::Ref<engine::Text> typeButtonText2;
  engine::Ref<engine::Text> dots;
  engine::Ref<engine::Text> textTimeLeft;
  float yRef = 0;
  engine::Ref<RewardsListPopup> dailyRewards;
  engine::Ref<RewardsListPopup> weeklyRewards;
  bool isNormal = true;
  bool isOverall = false;
  engine::ObjectRef rewardButton;
  // Optional: shown once the waiting is over and no row is shown, saying whether the board's
  // answer held nobody or no answer came at all.
  engine::Ref<engine::Text> emptyText;

  void OnStart() override;
  void OnUpdate() override;

  // Takes the 99 rows from the grid's children, asks for the board and sets the labels.
  void Initialize();
  // The mode (normal or duel) and the period (daily or weekly against overall) toggles.
  void ToggleType();
  void ToggleType2();
  // Fills the rows from a board answer.
  void OnLoadComplete(std::string data);
  void SetTexts();
  void SetTimeLeftText();
  void SetFetchingText();
  void ShowRewardsList();
  void BackButtonPresssed();
  // Moves the grid by whole lines (positive: further down the board), from one line above the
  // first to one line above the last line shown.
  void ScrollLines(int lines);

  bool CallMethod(std::string_view name, const std::any& arg) override;

 private:
  void RequestBoard();
  void ShowWhyEmpty();
  size_t shownRows_ = 0;
  bool answered_ = false;  // the board asked for last has answered
};

// English ordinal of a position: 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 111th.
std::string OrdinalOf(int64_t n);

}  // namespace game

#pragma once
// One row of the leaderboards grid: the player's name, score, ordinal position, mastery and
// rating, and the equipped-items string that dresses the row's figure on the player card.
// Everything it shows comes from other players, so its texts are always plain text: a "<" in a
// name is shown as written, never read as a colour run.

#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/ui.h"

namespace game {

class LeaderboardPlayerPopup;

class LeaderboardItem : public engine::Component {
 public:
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> rank;   // the row's score
  engine::Ref<engine::Text> score;  // the row's ordinal position
  engine::Ref<engine::Text> multiplier;
  engine::Ref<engine::Text> duelRanking;
  std::string dressString;
  engine::Ref<LeaderboardPlayerPopup> pop;

  // Sets the name, the `rank` text and the `score` text, in that order.
  void Initialize(const std::string& name, const std::string& ranking, const std::string& score);
  // Bound to the row: opens the player card and dresses it from this row.
  void OnClickedFromLB();

  bool CallMethod(std::string_view name, const std::any& arg) override;
};

// Writes outside text into `text` as plain text.
void SetPlainText(const engine::Ref<engine::Text>& text, const std::string& value);

}  // namespace game

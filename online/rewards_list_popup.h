#pragma once
// The rewards popup of a daily or weekly board: the reward tiers, best first, with the player's
// top percentage and the tier it reaches wobbling.

#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "ui/pop_up.h"

namespace game {

class RewardsListPopup : public PopUp {
 public:
  std::vector<engine::ObjectRef> itemsList;  // one per tier, best first
  engine::Ref<engine::Text> yourPercantageText;
  int index = -1;  // the highlighted tier; −1 none
  int percentage = 100;

  // The player's standing: `ranking` of `totalNumber`, as a whole top percentage from 0 to 100
  // and the tier it reaches (the duel board's tiers are wider in the middle). A duel board
  // player without a duel this week is told so and nothing changes. Positions that cannot be a
  // standing (a total or ranking below 1) change nothing.
  void SetPercentage(int totalNumber, int ranking, bool playedDuelThisWeek, bool isNormal);

  void Open() override;
  // The base fade, then the wobble of the reached tier while open.
  void OnUpdate() override;
};

}  // namespace game

#pragma once
// The player card of a leaderboard row: the row's texts and that player's figure, dressed from
// the row's equipped-items string. The figure stands in the world (`go`), which draws under the
// interface, so while the card is open the board behind it (`hideWhileOpen`) is hidden and the
// figure shows through the card's open window; it goes at once when the card closes.

#include <string_view>

#include "engine/engine.h"
#include "ui/pop_up.h"

namespace game {

class Dresser;
class LeaderboardItem;

class LeaderboardPlayerPopup : public PopUp {
 public:
  engine::ObjectRef go;
  engine::Ref<LeaderboardItem> lbItem;
  engine::Ref<Dresser> dresser;
  engine::ObjectRef hideWhileOpen;

  void Open() override;
  void Close() override;
  void CloseWithoutSound() override;
  // Dresses the figure from `lb`'s equipped-items string and copies its texts onto the card.
  void Dress(const LeaderboardItem& lb);

 private:
  void PutAway();
};

}  // namespace game

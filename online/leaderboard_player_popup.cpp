/*
 * Shows one leaderboard row enlarged, swapping the board for a dressed figure while it is open.
 * Open and PutAway undo each other, and both ways of closing end in PutAway, so the board comes
 * back either way.
 */
#include "online/leaderboard_player_popup.h"

#include "online/leaderboard_item.h"
#include "progression/dresser.h"

namespace game {

void LeaderboardPlayerPopup::Open() {
  PopUp::Open();
  if (engine::GameObject* figure = go.get()) figure->SetActive(true);
  if (engine::GameObject* board = hideWhileOpen.get()) board->SetActive(false);
}

void LeaderboardPlayerPopup::Close() {
  PopUp::Close();
  PutAway();
}

void LeaderboardPlayerPopup::CloseWithoutSound() {
  PopUp::CloseWithoutSound();
  PutAway();
}

void LeaderboardPlayerPopup::PutAway() {
  if (engine::GameObject* figure = go.get()) figure->SetActive(false);
  if (engine::GameObject* board = hideWhileOpen.get()) board->SetActive(true);
}

void LeaderboardPlayerPopup::Dress(const LeaderboardItem& lb) {
  // The figure is dressed even when the card has no item to copy texts to.
  if (Dresser* d = dresser.get()) d->DressWithJSON(lb.dressString);
  LeaderboardItem* card = lbItem.get();
  if (!card) return;
  auto copy = [](const engine::Ref<engine::Text>& from, const engine::Ref<engine::Text>& to) {
    // A text missing on the row leaves the card's previous text standing.
    if (const engine::Text* f = from.get()) SetPlainText(to, f->text);
  };
  copy(lb.rank, card->rank);
  copy(lb.nameText, card->nameText);
  copy(lb.multiplier, card->multiplier);
  copy(lb.score, card->score);
  copy(lb.duelRanking, card->duelRanking);
}

}  // namespace game

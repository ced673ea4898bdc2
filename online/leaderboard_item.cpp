/*
 * Puts outside text into a leaderboard row and, on a click, hands the row to its player card.
 */
#include "online/leaderboard_item.h"

#include "online/leaderboard_player_popup.h"

namespace game {

void SetPlainText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) {
    t->richText = false;
    t->text = value;
  }
}

void LeaderboardItem::Initialize(const std::string& name, const std::string& ranking,
                                 const std::string& scoreText) {
  SetPlainText(nameText, name);
  SetPlainText(rank, ranking);
  SetPlainText(score, scoreText);
}

void LeaderboardItem::OnClickedFromLB() {
  LeaderboardPlayerPopup* card = pop.get();
  if (!card) return;
  // Open switches the figure on before Dress changes its outfit and the card's texts.
  card->Open();
  card->Dress(*this);
}

bool LeaderboardItem::CallMethod(std::string_view name, const std::any& arg) {
  // Built once, on the first call; lookup is by text, so the string must match the caller's
  // spelling.
  static const engine::MethodTable<LeaderboardItem> table(
      engine::Method("OnClickedFromLB", &LeaderboardItem::OnClickedFromLB));
  return table.Call(*this, name, arg);
}

}  // namespace game

/*
 * Turns a board position into a percentage text and a highlighted tier, then animates that tier
 * while the popup is open. SetPercentage may run while it is closed, since Open and OnUpdate read
 * the stored index.
 */
#include "online/rewards_list_popup.h"

#include <string>

#include "foundation/translator.h"
#include "online/row_wobble.h"
#include "online/server_answers.h"

namespace game {

void RewardsListPopup::SetPercentage(int totalNumber, int ranking, bool playedDuelThisWeek,
                                     bool isNormal) {
  const auto standing = StandingOf(totalNumber, ranking, isNormal);
  if (!standing) return;
  // Returns before percentage and index are touched, so only the text changes.
  if (!isNormal && !playedDuelThisWeek) {
    if (engine::Text* t = yourPercantageText.get())
      t->text = Translator::TranslateText("youHaventPlayedDuel");
    return;
  }
  percentage = standing->percentage;
  if (standing->tier >= 0) index = standing->tier;  // above 80 % the tier reached stays
  if (engine::Text* t = yourPercantageText.get())
    t->text = Translator::TranslateText("youAreAtTopPercentage") + std::to_string(percentage);
}

void RewardsListPopup::Open() {
  PopUp::Open();
  // The index may have moved since the last opening, which would leave the former tier tilted.
  for (const engine::ObjectRef& item : itemsList)
    if (engine::GameObject* o = item.get()) StillRow(o->transform());
}

void RewardsListPopup::OnUpdate() {
  PopUp::OnUpdate();
  // An index of -1, or one past the list, highlights nothing.
  if (!isOpen || index < 0 || index >= static_cast<int>(itemsList.size())) return;
  if (engine::GameObject* o = itemsList[static_cast<size_t>(index)].get())
    WobbleRow(o->transform(), engine().time());
}

}  // namespace game

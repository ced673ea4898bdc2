#include "online/rewards_list_popup.h"

#include <algorithm>
#include <array>
#include <string>

#include "foundation/translator.h"
#include "online/row_wobble.h"

namespace game {

namespace {
// The highest top percentage of each tier, best tier first.
constexpr std::array<int, 6> kNormalTiers = {1, 5, 10, 20, 50, 80};
constexpr std::array<int, 6> kDuelTiers = {1, 5, 15, 30, 50, 80};
}  // namespace

void RewardsListPopup::SetPercentage(int totalNumber, int ranking, bool playedDuelThisWeek,
                                     bool isNormal) {
  if (totalNumber < 1 || ranking < 1) return;
  // Single precision as the board was designed; a ranking past the total is clamped to 100.
  float x = static_cast<float>(ranking) / static_cast<float>(totalNumber) * 100.0f + 0.5f;
  x = std::clamp(x, 0.0f, 100.0f);
  const int p = static_cast<int>(x);
  if (!isNormal && !playedDuelThisWeek) {
    if (engine::Text* t = yourPercantageText.get())
      t->text = Translator::TranslateText("youHaventPlayedDuel");
    return;
  }
  percentage = p;
  const auto& tiers = isNormal ? kNormalTiers : kDuelTiers;
  for (size_t i = 0; i < tiers.size(); ++i) {
    if (p <= tiers[i]) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (engine::Text* t = yourPercantageText.get())
    t->text = Translator::TranslateText("youAreAtTopPercentage") + std::to_string(percentage);
}

void RewardsListPopup::Open() {
  PopUp::Open();
  for (const engine::ObjectRef& item : itemsList)
    if (engine::GameObject* o = item.get()) StillRow(o->transform());
}

void RewardsListPopup::OnUpdate() {
  PopUp::OnUpdate();
  if (!isOpen || index < 0 || index >= static_cast<int>(itemsList.size())) return;
  if (engine::GameObject* o = itemsList[static_cast<size_t>(index)].get())
    WobbleRow(o->transform(), engine().time());
}

}  // namespace game

/*
 * Polls the profile's shared state at each update and turns rating and mastery into text. The
 * remembered value advances even when its text reference is empty, so that change is not written
 * later.
 */
#include "ui/badge.h"

#include <string>

#include "engine/ui_text.h"
#include "foundation/setup_manager.h"

namespace game {

void Badge::OnUpdate() {
  const auto& s = SetupManager::S();
  rating = static_cast<float>(s.rating);
  const auto mastery = static_cast<float>(s.mastery);
  if (oldMastery != mastery) {
    if (engine::Text* t = multiplierText.get()) t->text = std::to_string(s.mastery);
    oldMastery = mastery;
  }
  if (oldRating != rating) {
    if (engine::Text* t = ratingText.get()) t->text = std::to_string(static_cast<int>(rating));
    oldRating = rating;
  }
}

}  // namespace game

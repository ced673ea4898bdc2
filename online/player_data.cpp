// The profile logic that follows the server: the mastery after a run and the social id.

#include <string>

#include "engine/engine.h"
#include "foundation/setup_manager.h"

namespace game {

void SetupManager::UpdateMastery(int lastLevel) {
  Statics& s = S();
  const int m = s.mastery;
  const int d = lastLevel - 1;
  // The lower bound is compared in single precision, the upper one in whole numbers.
  int next = m;
  if (static_cast<float>(d) < 1.5f * static_cast<float>(m))
    next = m - 1;
  else if (d > 2 * m)
    next = m + 1;
  if (next == m) return;
  s.mastery = next;
  engine::Engine::Current().prefs().SetInt("mastery", next);
}

void SetupManager::UpdateSocialId(const std::string& id) {
  S().socialId = id;
  engine::Engine::Current().prefs().SetString("socialId", id);
}

}  // namespace game

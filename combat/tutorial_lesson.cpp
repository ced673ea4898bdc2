/*
 * Picks the lesson from the tutorial flags anew on each showing, so nothing is stored between
 * fights.
 */
#include "combat/tutorial_lesson.h"

#include "engine/game_object.h"
#include "engine/ui_text.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"

namespace game {

std::string_view TutorialLesson::KeyNow() {
  const SetupManager::Statics& s = SetupManager::S();
  if (!s.tutorial1Played) return {};
  if (!s.tutorial2Played) return "bruteHint";
  if (!s.tutorial3Played) return "blinkerHint";
  return {};
}

void TutorialLesson::OnShown() {
  engine::Text* shown = text.get();
  if (!shown) return;
  const std::string_view key = KeyNow();
  if (!key.empty()) shown->text = Translator::TranslateText(key);
  // Equal values mean the wrong state: visible without a key, or hidden with one. Otherwise
  // SetActive isn't called.
  if (shown->gameObject().activeSelf() == key.empty()) shown->gameObject().SetActive(!key.empty());
}

}  // namespace game

/*
 * Completes an achievement once: marks it, stores the flag in the preferences and hands translated
 * texts to the popup. Positions are checked in CompleteAchievement; Complete indexes the catalogue
 * with its own categoryIndex unchecked.
 */
#include "progression/achievements.h"

#include <string>

#include "engine/engine.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"
#include "progression/achievement_manager.h"

namespace game {

namespace {
// The search resumes behind the inserted text, so a replacement that contains `what` is not
// expanded again. `what` must not be empty, or the loop would never end.
void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}
}  // namespace

void SetupManager::Achievement::Complete() {
  if (achieved) return;
  achieved = true;
  // The key is built from positions, such as "achievement1-4completed", so reordering the
  // catalogue would attach saved flags to different achievements.
  engine::Engine::Current().prefs().SetBool(
      "achievement" + std::to_string(categoryIndex) + "-" + std::to_string(index) + "completed",
      true);

  const std::string& categoryId =
      S().data->achievementCategories[static_cast<size_t>(categoryIndex)].id;
  std::string title = Translator::TranslateText("achievement" + categoryId + id + "Title");
  std::string description;
  // Score and soul achievements share one text per category with the threshold in it.
  if (categoryIndex == 0 || categoryIndex == 1) {
    description = Translator::TranslateText("achievement" + categoryId + "Description");
    ReplaceAll(description, "{0}", std::to_string(amount));
  } else {
    description = Translator::TranslateText("achievement" + categoryId + id + "Description");
  }
  // The flag is already stored here, so without a manager just the popup is lost.
  if (AchievementManager* manager = AchievementManager::instance())
    manager->ShowAchievement(title, description);
}

void CompleteAchievement(int categoryIndex, int achievementIndex) {
  auto& data = SetupManager::S().data;
  if (!data || categoryIndex < 0 || achievementIndex < 0) return;
  if (static_cast<size_t>(categoryIndex) >= data->achievementCategories.size()) return;
  auto& list = data->achievementCategories[static_cast<size_t>(categoryIndex)].achievements;
  if (static_cast<size_t>(achievementIndex) >= list.size()) return;
  list[static_cast<size_t>(achievementIndex)].Complete();
}

}  // namespace game

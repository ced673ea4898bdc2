/*
 * Keeps one achievement popup alive: the first copy claims the engine's instance slot, and a later
 * copy destroys its holder instead. Showing sets a deadline on the game clock, which the per-frame
 * update checks.
 */
#include "progression/achievement_manager.h"

#include "engine/engine.h"
#include "engine/ui_text.h"

namespace game {

AchievementManager* AchievementManager::instance() {
  return engine::Engine::Current().Instance<AchievementManager>();
}

void AchievementManager::OnCreated() {
  engine::GameObject* holder = gameObject().parent() ? gameObject().parent() : &gameObject();
  if (AchievementManager* existing = instance(); existing && existing != this) {
    duplicate_ = true;
    engine().Destroy(*holder);
    return;
  }
  engine().SetInstance(this);
  holder->KeepAcrossSceneLoads();
}

void AchievementManager::OnDestroyed() {
  engine().ClearInstance(this);
}

void AchievementManager::ShowAchievement(const std::string& titleString,
                                         const std::string& descriptionScript) {
  PopUp* shown = popup.get();
  if (!shown) return;
  if (engine::Text* t = shown->title.get()) t->text = titleString;
  if (engine::Text* d = shown->description.get()) d->text = descriptionScript;
  shown->Open();
  // A call while the popup is open replaces its texts and moves the deadline: shown at 10 and
  // again at 12 with a duration of 3, it closes on the first frame past 15.
  closeTime = engine().time() + duration;
}

void AchievementManager::OnUpdate() {
  if (duplicate_) return;
  PopUp* shown = popup.get();
  if (shown && shown->isOpen && closeTime < engine().time()) shown->Close();
}

}  // namespace game

#pragma once
// The long-lived owner of the achievement announcement: a popup that closes by itself
// `duration` seconds of game time after it was shown.

#include <string>

#include "engine/component.h"
#include "ui/pop_up.h"

namespace game {

class AchievementManager : public engine::Component {
 public:
  static AchievementManager* instance();

  engine::Ref<PopUp> popup;  // scene content: a popup with `title` and `description`
  double closeTime = 0;      // game time at which the popup closes
  double duration = 0;       // seconds the popup stays up (scene content)

  // Fills the popup's texts, opens it and restarts its timer.
  void ShowAchievement(const std::string& titleString, const std::string& descriptionScript);

  // Becomes the instance and keeps its parent object across scene loads, or, when one already
  // exists, removes its parent object (the whole duplicate).
  void OnCreated() override;
  // Closes the popup once its time is up.
  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  bool duplicate_ = false;
};

}  // namespace game

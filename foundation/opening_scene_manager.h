#pragma once
// The opening scene's hand-over: before its first frame it loads the main menu (scene list
// position 1) directly, without the loading overlay.

#include "engine/component.h"

namespace game {

class OpeningSceneManager : public engine::Component {
 public:
  void OnStart() override;
};

}  // namespace game

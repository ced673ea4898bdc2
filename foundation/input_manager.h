#pragma once
// Turns new touches into the fight's one command: strike left or strike right. Posts "OnInput"
// with -1 (left half) or 1 (right half), at most once per side per frame. Switching the component
// or its object off blocks combat input.

#include "engine/component.h"

namespace game {

class InputManager : public engine::Component {
 public:
  static InputManager* instance();

  // The screen size in pixels, read once when the component is created.
  float width = 0;
  float height = 0;

  void OnCreated() override;
  void OnUpdate() override;
  void OnDestroyed() override;
};

}  // namespace game

#pragma once
// A pulse on real time: the object grows from its normal size by up to strength / 10 and back,
// at speed / 10 units of scale a second, also while the game stands still (time scale 0), so the
// loading screen keeps breathing over a paused game.

#include "engine/component.h"

namespace game {

class PingPongEffect : public engine::Component {
 public:
  float speed = 10;    // scene content
  float strength = 1;  // scene content

  void OnUpdate() override;
};

}  // namespace game

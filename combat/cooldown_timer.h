#pragma once
// A cooldown gauge of one of the weapon's special moves on the fight's HUD: it fills up as the
// move comes due and is full when the next tap can fire it. The slowed-time gauge also shows the
// slowdown running out on a second ring. The gauges only read the hero; they freeze once the
// hero is dead.

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class UiImage;
}

namespace game {

class CooldownTimer : public engine::Component {
 public:
  static constexpr int lightning = 0;
  static constexpr int slowTime = 1;

  // 0 lightning, 1 slowed time; any other value shows nothing.
  int type = lightning;
  engine::Ref<engine::UiImage> fill;
  // The slowdown running out (slowed time only).
  engine::Ref<engine::UiImage> fillSlow;

  void OnUpdate() override;
};

}  // namespace game

/*
 * Sets the scale from unscaled time; the default values go from 1 to 1.1 and back in 0.2 seconds.
 */
#include "scenery/ping_pong_effect.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace game {

void PingPongEffect::OnUpdate() {
  const float u = static_cast<float>(engine().unscaledTime());
  const float s = 1 + engine::PingPong(u * speed / 10, strength / 10);
  transform().localScale = {s, s, s};
}

}  // namespace game

/*
 * Sets the world position from a sine of game time, then the local depth, which SetPosition would
 * otherwise overwrite.
 */
#include "scenery/bg_rotater.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"

namespace game {

void BGRotater::OnUpdate() {
  const double t = engine().time();
  transform().SetPosition({static_cast<float>(3 * std::sin(t / 3)), 0, 0});
  transform().localPosition.z = 100;
}

}  // namespace game

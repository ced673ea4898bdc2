/*
 * Derives turn and scale from absolute time, so no state is kept between frames.
 */
#include "online/row_wobble.h"

#include <cmath>

namespace game {

float PingPong(double value, float length) {
  if (length <= 0) return 0;
  const double period = 2.0 * length;
  double phase = std::fmod(value, period);
  // fmod keeps the sign of a negative value: with length 10, -3 becomes 17 and folds back to 3.
  if (phase < 0) phase += period;
  return static_cast<float>(phase <= length ? phase : period - phase);
}

void WobbleRow(engine::Transform& transform, double t) {
  transform.localRotation = PingPong(30 * t, 10) - 5;
  const float scale = 0.95f + PingPong(0.5 * t, 0.1f);
  transform.localScale = {scale, scale, 0};
}

void StillRow(engine::Transform& transform) {
  transform.localRotation = 0;
  transform.localScale = {1, 1, 1};
}

}  // namespace game

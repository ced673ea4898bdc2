#pragma once
// The gentle wobble that marks the player's own row on the leaderboards and the player's tier
// in the rewards list: a swing between −5 and +5 degrees and a breathing scale, on game time.

#include "engine/game_object.h"

namespace game {

// The triangle wave that rises from 0 to `length` and falls back, with slope 1.
float PingPong(double value, float length);
// Turns and scales `transform` for game time `t` seconds.
void WobbleRow(engine::Transform& transform, double t);
// No turn and scale 1.
void StillRow(engine::Transform& transform);

}  // namespace game

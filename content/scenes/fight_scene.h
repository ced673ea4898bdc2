#pragma once
// The survival run's scene (scene number 2): the street, the hero at its centre, the input
// reader, the wave director with its three enemy kinds and the tutorial's tap hints, the combo
// names, the HUD (souls, score, cooldown gauges, the pause corner), the buff bar with its stone
// buttons and notices, the game-over popup and the pause menu. Laid out on the 1920×1080 design
// screen and readable at 1280×720.

#include "engine/engine.h"

namespace game {

void BuildFightScene(engine::Engine& engine);

}  // namespace game

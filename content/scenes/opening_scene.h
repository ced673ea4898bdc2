#pragma once
// The opening scene: the scene the platform opens at launch.

#include "engine/engine.h"

namespace game {

// Places the bootstrap; the SetupManager boots the profile while the scene is built.
void BuildOpeningScene(engine::Engine& engine);

}  // namespace game

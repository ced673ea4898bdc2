#pragma once
// The game's scene list, by list position: 0 the opening scene, then scene number n at n + 1
// (0 main menu, 1 items, 2 survival run, 3 unused, 4 packs, 5 leaderboards).

#include <vector>

#include "engine/engine.h"

namespace game {

// List position of the survival run (scene number 2).
inline constexpr int kFightScenePosition = 3;

std::vector<engine::Engine::SceneBuilder> SceneList();

}  // namespace game

#pragma once
// The leaderboards screen's content: the board with its 99 rows, the header with the toggles and
// the reset time, the player card with its dressed figure and the two rewards lists.

#include "engine/engine.h"

namespace game {

class LeaderboardsPanel;

// Builds everything under `canvas` (a full-screen canvas) plus the card's figure and camera in
// the world, and answers the screen's panel.
LeaderboardsPanel& BuildLeaderboardsContent(engine::Engine& engine, engine::GameObject& canvas);

}  // namespace game

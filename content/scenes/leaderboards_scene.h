#pragma once
// The leaderboards screen (scene number 5).

namespace engine {
class Engine;
}

namespace game {

void BuildLeaderboardsScene(engine::Engine& engine);

}  // namespace game

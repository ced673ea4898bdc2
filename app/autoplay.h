#pragma once
// The autoplay bot: plays through the same touch list as a person.

namespace engine {
class Engine;
}

namespace app::autoplay {

struct Bot {
  double nextTapAt = -1;  // unscaled time of the next planned tap
  int plannedSide = 0;
  bool finished = false;
};

// Looks at the street after a frame and queues the taps a player would make.
void Step(engine::Engine& engine, Bot& bot);
// True once the bot's run has reached the game-over screen.
bool Finished(engine::Engine& engine, const Bot& bot);

}  // namespace app::autoplay

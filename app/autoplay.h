#pragma once
// The autoplay bot: plays through the same touch list as a person. It looks at the street after
// each frame, and when the front enemy of a side is (about to be) within the hero's reach it
// taps that half of the screen after a human reaction delay; it answers a blocking brute and a
// teleported blinker, answers the tutorial's prompts, now and then uses a stone from the buff bar
// and now and then misjudges (taps too early, or the wrong side). At a game over it closes the
// reward popups, waits for videos to end, sometimes watches the video that doubles the souls and
// then plays again. The bot is a player, not part of the game: its delays and mistakes come from
// a random source of its own, seeded from the run's seed, so the same seed and script give the
// same run and a recording of the bot's taps replays to the same end without it.

#include <cstdint>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/random.h"

namespace engine {
class Engine;
}

namespace app::autoplay {

struct Bot {
  engine::Random random;
  // A planned tap: where (design pixels) and when (unscaled seconds); none when tapAt < 0.
  double tapAt = -1;
  engine::Vec2 tapPosition;
  // No new plan before this time (the finger has just lifted).
  double restUntil = 0;
  // The front enemies last judged, and whether the bot will strike at them too early.
  engine::SlotId judged[2];
  bool early[2] = {false, false};
  // The buff bar of this run has been looked at.
  bool stoneDecided = false;
  // Unscaled time at which the current run's game-over popup was first seen.
  double gameOverSeenAt = -1;
  engine::SlotId gameOverRun;  // the run whose game over that was
  engine::SlotId runSeen;      // the run being played, and when the bot first saw it
  double runStartedAt = 0;
  // This game over's popup has had its answer to the double-souls offer.
  bool answeredGameOver = false;
  // The bot has tapped its way out of this game over (into a run or another screen).
  bool leftGameOver = false;
  double leftGameOverAt = 0;
  int runsFinished = 0;
  // Between runs (app/autoplay_shopping.cpp): the screen to visit (0 none, 1 items, 4 packs),
  // the taps made there, and what was bought, upgraded and opened.
  int visit = 0;
  int visitTaps = 0;
  int visitActions = 0;
  double visitLeaveAt = -1;
  int purchases = 0;
  int upgrades = 0;
  int packsOpened = 0;
  int tiersOpened = 0;
  int taps = 0;
  bool finished = false;
};

// The seed of the bot's random source for a run of the given seed: a different stream from the
// game's.
uint64_t BotSeed(uint64_t runSeed);

// Looks at the game after a frame and plans or makes the taps a player would make.
void Step(engine::Engine& engine, Bot& bot);
// True once a run has reached the game-over popup.
bool Finished(engine::Engine& engine, const Bot& bot);

}  // namespace app::autoplay

#pragma once
// The bot between runs: after some game overs it goes to the items screen and buys or upgrades
// the best thing its souls (or stones) pay for, or to the packs screen and opens a pack (buying
// one when it has the jades), pressing the same buttons a player presses, one tap at a time with
// a person's pauses. So long headless sessions walk these screens and the hero grows stronger.

namespace engine {
class Engine;
}

namespace app::autoplay {

struct Bot;

// At a game over: one log line with the run's length against what the hero owns, so long
// sessions show the hero growing ("autoplay run N: 83.2 s, score 950, items owned 7, levels 12,
// souls 4100").
void LogRun(engine::Engine& engine, const Bot& bot, double now);
// At a game over: picks the screen to visit before the next run (or none), from the bot's own
// random source.
void ChooseVisit(engine::Engine& engine, Bot& bot);
// On a screen without a run: plans the next tap of a visit. False when the bot has nothing to
// do here, so the caller starts the next run.
bool VisitScreens(engine::Engine& engine, Bot& bot, double now);

}  // namespace app::autoplay

// Headless frames of the game as launched: the opening scene boots the profile and hands over
// to the menu; frames then step on the fixed clock with no drawing.
#include <benchmark/benchmark.h>

#include "content/scenes/scene_list.h"
#include "engine/engine.h"

namespace {

engine::Engine::Options Quiet() {
  engine::Engine::Options o;
  o.logToStderr = false;
  o.assetRoot = SOULSTREET_ASSET_DIR;
  return o;
}

void BM_HeadlessMenuFrame(benchmark::State& state) {
  engine::Engine e(Quiet());
  e.SetScenes(game::SceneList());
  e.LoadScene(0);
  for (int i = 0; i < 10; ++i) e.Step(1.0f / 60);  // past the hand-over
  for (auto _ : state) e.Step(1.0f / 60);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_LaunchToMenu(benchmark::State& state) {
  for (auto _ : state) {
    engine::Engine e(Quiet());
    e.SetScenes(game::SceneList());
    e.LoadScene(0);
    e.Step(1.0f / 60);
    benchmark::DoNotOptimize(e.activeScene());
  }
}
BENCHMARK(BM_LaunchToMenu)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

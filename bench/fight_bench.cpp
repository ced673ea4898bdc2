// The fight, headless and drawn:
//  - frames per second of whole autoplay runs without drawing (the aim is 10,000 on one core, so
//    that a five-minute fight simulates in under two seconds);
//  - one drawn frame of the fight in the offscreen renderer against a bare clear-and-present
//    loop of the same size (the aim is at most 4×);
//  - how long the bot survives over 20 seeds, as a check on the difficulty curve;
//  - resident memory over a ten-minute autoplay session (runs follow one another), sampled
//    every minute; the aim is under 100 MB and flat.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/bridge.h"
#include "combat/character_controller.h"
#include "combat/survival_manager.h"
#include "content/scenes/scene_list.h"
#include "engine/draw_system.h"
#include "engine/engine.h"
#include "engine/render_device.h"
#include "engine/window.h"
#include "foundation/setup_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A returning player (tutorials done) on a fresh engine, in the fight scene.
struct Session {
  std::unique_ptr<engine::Engine> engine;
  app::autoplay::Bot bot;

  explicit Session(uint64_t seed, bool tutorialsDone = true) {
    engine::Engine::Options o;
    o.seed = seed;
    o.assetRoot = SOULSTREET_ASSET_DIR;
    o.logToStderr = false;
    engine = std::make_unique<engine::Engine>(std::move(o));
    if (tutorialsDone)
      for (const char* key : {"tutorial1Played", "tutorial2Played", "tutorial3Played"})
        engine->prefs().SetInt(key, 1);
    engine->SetScenes(game::SceneList());
    engine->LoadScene(0);
    engine->LoadScene(game::kFightScenePosition);
  }
  void Frame() {
    engine->Step(kFrame);
    app::autoplay::Step(*engine, bot);
  }
  bool HeroDead() const {
    const auto* hero = game::CharacterController::player();
    return hero && hero->state == game::CharacterController::States::Dead;
  }
};

// Resident memory now and at its peak, in kilobytes (Linux).
void ReadMemory(long& rssKb, long& peakKb) {
  std::ifstream status("/proc/self/status");
  std::string line;
  rssKb = peakKb = -1;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) rssKb = std::stol(line.substr(6));
    if (line.rfind("VmHWM:", 0) == 0) peakKb = std::stol(line.substr(6));
  }
}

void BM_AutoplayRunHeadless(benchmark::State& state) {
  long frames = 0;
  long runs = 0;
  uint64_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    Session session(seed++);
    state.ResumeTiming();
    // One whole run: from the scene's start to the death (the game-over popup is not waited for).
    while (!session.HeroDead() && frames < 100'000'000) {
      session.Frame();
      ++frames;
    }
    ++runs;
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["frames/run"] = static_cast<double>(frames) / static_cast<double>(runs);
}
BENCHMARK(BM_AutoplayRunHeadless)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SurvivalOverTwentySeeds(benchmark::State& state) {
  std::vector<double> seconds;
  for (auto _ : state) {
    seconds.clear();
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      Session session(seed);
      long frames = 0;
      while (!session.HeroDead() && frames < 60L * 60 * 30) {
        session.Frame();
        ++frames;
      }
      seconds.push_back(session.engine->time());
    }
  }
  std::sort(seconds.begin(), seconds.end());
  const double mean = std::accumulate(seconds.begin(), seconds.end(), 0.0) / seconds.size();
  state.counters["min_s"] = seconds.front();
  state.counters["median_s"] = (seconds[9] + seconds[10]) / 2;
  state.counters["mean_s"] = mean;
  state.counters["max_s"] = seconds.back();
  std::string all;
  for (double s : seconds) all += std::to_string(static_cast<int>(s)) + " ";
  state.SetLabel("game seconds: " + all);
}
BENCHMARK(BM_SurvivalOverTwentySeeds)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- drawing -----------------------------------------------------------------------------------

struct Display {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::RenderDevice> device;
  Display() {
    engine::WindowConfig wc;
    wc.backend = engine::WindowBackend::Offscreen;
    window = engine::OpenWindow(wc);
    if (!window) return;
    engine::RenderConfig rc;
    rc.assetRoot = SOULSTREET_ASSET_DIR;
    device = window->CreateRenderDevice(rc);
  }
};

void BM_ClearAndPresent(benchmark::State& state) {
  Display display;
  if (!display.device) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  for (auto _ : state) {
    display.device->BeginFrame(engine::Color::FromBytes(7, 8, 15));
    display.device->EndFrame();
  }
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMicrosecond);

void BM_DrawnFightFrame(benchmark::State& state) {
  Display display;
  if (!display.device) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  Session session(3);
  // Into the fight, with a wave on the street, drawing all along so that every picture the
  // street shows has been rasterised once before the measured frames.
  for (int i = 0; i < 60 * 12; ++i) {
    session.Frame();
    display.device->BeginFrame(engine::DrawSystem::ClearColor(*session.engine));
    app::DrawScene(*session.engine, *display.device);
    display.device->EndFrame();
  }
  const uint64_t rasterisedBefore = display.device->Stats().pictureRasterizations;
  const uint64_t textBefore = display.device->Stats().textRasterizations;
  for (auto _ : state) {
    session.Frame();
    display.device->BeginFrame(engine::DrawSystem::ClearColor(*session.engine));
    app::DrawScene(*session.engine, *display.device);
    display.device->EndFrame();
  }
  const auto& stats = display.device->Stats();
  state.counters["pictures_rasterised/frame"] =
      static_cast<double>(stats.pictureRasterizations - rasterisedBefore) / state.iterations();
  state.counters["texts_rasterised/frame"] =
      static_cast<double>(stats.textRasterizations - textBefore) / state.iterations();
  state.counters["draw_calls/frame"] = static_cast<double>(stats.frameDrawCalls);
}
BENCHMARK(BM_DrawnFightFrame)->Unit(benchmark::kMicrosecond);

// ---- memory ------------------------------------------------------------------------------------

void BM_TenMinuteSessionMemory(benchmark::State& state) {
  for (auto _ : state) {
    Session session(7);
    long rss = 0, peak = 0;
    for (int minute = 1; minute <= 10; ++minute) {
      for (int i = 0; i < 60 * 60; ++i) session.Frame();
      ReadMemory(rss, peak);
      state.counters["rss_MB_min" + std::to_string(minute)] = rss / 1024.0;
    }
    state.counters["peak_MB"] = peak / 1024.0;
    state.counters["runs"] = session.bot.runsFinished;
  }
}
BENCHMARK(BM_TenMinuteSessionMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

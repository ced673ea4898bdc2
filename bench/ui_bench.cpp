// A full screen of interface (20 buttons, 40 texts, 3 open popups) drawn through the draw pass
// into SDL's offscreen software renderer, against a bare clear-and-present of the same size.
// Counters: texts rasterised per frame after warm-up (the target is 0: unchanged text is
// reused), draw calls per frame, and heap allocations per frame in the draw pass.

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <benchmark/benchmark.h>

#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "content/ui/ui_kit.h"
#include "engine/draw_system.h"
#include "engine/render_device.h"
#include "engine/window.h"

namespace {

using engine::Vec2;
using game::UiPlace;

constexpr int kWidth = 1280, kHeight = 720;

struct Bench {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::RenderDevice> device;

  Bench() {
    engine::Engine::Options o;
    o.logToStderr = false;
    engine = std::make_unique<engine::Engine>(std::move(o));
    engine::WindowConfig wc;
    wc.backend = engine::WindowBackend::Offscreen;
    wc.width = kWidth;
    wc.height = kHeight;
    window = engine::OpenWindow(wc);
    if (!window) return;
    engine::RenderConfig rc;
    rc.assetRoot = engine->resources().root();
    device = window->CreateRenderDevice(rc);
  }

  // 20 buttons (20 labels), 20 more texts and `popups` popups, all open.
  void BuildScreen(int popups = 3) {
    auto& canvas = game::UiCanvas(*engine, "Canvas");
    for (int i = 0; i < 20; ++i) {
      const Vec2 at{160.0f + (i % 5) * 400, 140.0f + (i / 5) * 240};
      game::UiButton(canvas, "Button" + std::to_string(i), UiPlace::At({0, 0}, at, {360, 110}),
                     "Button " + std::to_string(i), canvas, "Nothing");
      game::UiLabel(canvas, "Caption" + std::to_string(i),
                    UiPlace::At({0, 0}, at + Vec2{0, 90}, {360, 50}),
                    "Caption text number " + std::to_string(i), game::UiTextLook::Caption);
    }
    for (int p = 0; p < popups; ++p) {
      auto& popup = game::UiPopup<game::PopUp>(
          canvas, "Popup" + std::to_string(p),
          {{1000.0f - p * 150, 700.0f - p * 120},
           "Popup " + std::to_string(p),
           "A description long enough to wrap over a couple of lines inside the popup.",
           true,
           true});
      popup.Open();
    }
    for (int i = 0; i < 20; ++i) engine->Step(1.0f / 60);  // fades done, texts in place
  }
};

void Report(benchmark::State& state, engine::RenderDevice& device, uint64_t raster0,
            uint64_t draws0, long long allocs0, bool withAllocs) {
  const double n = static_cast<double>(state.iterations());
  state.counters["texts_rasterised_per_frame"] =
      static_cast<double>(device.Stats().textRasterizations - raster0) / n;
  state.counters["draw_calls_per_frame"] =
      static_cast<double>(device.Stats().drawCalls - draws0) / n;
  if (withAllocs)
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocs0) / n;
}

void BM_BareClearAndPresent(benchmark::State& state) {
  Bench b;
  if (!b.device) {
    state.SkipWithError("offscreen renderer unavailable");
    return;
  }
  const uint64_t r0 = b.device->Stats().textRasterizations, d0 = b.device->Stats().drawCalls;
  for (auto _ : state) {
    b.device->BeginFrame(engine::DrawSystem::ClearColor(*b.engine));
    b.device->EndFrame();
  }
  Report(state, *b.device, r0, d0, 0, false);
}
BENCHMARK(BM_BareClearAndPresent)->Unit(benchmark::kMicrosecond);

void BM_FullScreenOfInterface(benchmark::State& state) {
  Bench b;
  if (!b.device) {
    state.SkipWithError("offscreen renderer unavailable");
    return;
  }
  b.BuildScreen(static_cast<int>(state.range(0)));
  engine::DrawSystem::DrawFrame(*b.engine, *b.device);  // warm-up: pictures and texts made once
  const uint64_t r0 = b.device->Stats().textRasterizations, d0 = b.device->Stats().drawCalls;
  const long long a0 = bench::AllocationCount();
  for (auto _ : state) engine::DrawSystem::DrawFrame(*b.engine, *b.device);
  Report(state, *b.device, r0, d0, a0, true);
}
// Argument: open popups (each with its full-screen backdrop).
BENCHMARK(BM_FullScreenOfInterface)->Arg(3)->Arg(0)->Unit(benchmark::kMicrosecond);

// The same with the engine's frame (layout for the pointer pass, fades, the button looks).
void BM_FullScreenStepAndDraw(benchmark::State& state) {
  Bench b;
  if (!b.device) {
    state.SkipWithError("offscreen renderer unavailable");
    return;
  }
  b.BuildScreen();
  engine::DrawSystem::DrawFrame(*b.engine, *b.device);
  const uint64_t r0 = b.device->Stats().textRasterizations, d0 = b.device->Stats().drawCalls;
  const long long a0 = bench::AllocationCount();
  for (auto _ : state) {
    b.engine->Step(1.0f / 60);
    engine::DrawSystem::DrawFrame(*b.engine, *b.device);
  }
  Report(state, *b.device, r0, d0, a0, true);
}
BENCHMARK(BM_FullScreenStepAndDraw)->Unit(benchmark::kMicrosecond);

// The draw pass alone into the null device: what a headless run pays per frame.
void BM_FullScreenNullDevice(benchmark::State& state) {
  Bench b;
  b.BuildScreen();
  auto null = engine::CreateNullRenderDevice({b.engine->resources().root(), {}, false});
  engine::DrawSystem::DrawFrame(*b.engine, *null);
  const uint64_t r0 = null->Stats().textRasterizations, d0 = null->Stats().drawCalls;
  const long long a0 = bench::AllocationCount();
  for (auto _ : state) engine::DrawSystem::DrawFrame(*b.engine, *null);
  Report(state, *null, r0, d0, a0, true);
}
BENCHMARK(BM_FullScreenNullDevice)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

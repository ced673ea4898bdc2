// Cost of a full screen of UI in the offscreen software renderer at 1920×1080, against a bare
// clear-and-present frame of the same size, and what the text cache saves.
//
//   render_bench [benchmark flags] [--ui_screenshot=FILE.png]

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render_device.h"
#include "engine/window.h"

namespace {

using namespace engine;

struct Screen {
  std::unique_ptr<Window> window;
  std::unique_ptr<RenderDevice> device;
};

Screen& TheScreen() {
  static Screen screen = [] {
    Screen s;
    WindowConfig config;
    config.backend = WindowBackend::Offscreen;
    s.window = OpenWindow(config);
    if (s.window) s.device = s.window->CreateRenderDevice({});
    return s;
  }();
  return screen;
}

// False, with the benchmark marked skipped, when no offscreen renderer could be opened.
bool Ready(const Screen& s, benchmark::State& state) {
  if (s.device) return true;
  state.SkipWithError("no offscreen window");
  return false;
}

const Color kBackground = Color::FromBytes(28, 30, 44);
const Color kPanel = Color::FromBytes(52, 58, 88, 235);
const Color kButton = Color::FromBytes(196, 64, 52);
const Color kText = Color::FromBytes(245, 240, 230);

// One frame of a busy menu: 20 buttons, 40 texts, 3 open popups. `serial` changes every text
// when the cache is to be defeated.
void DrawUi(RenderDevice& d, int serial) {
  char buffer[160];
  auto text = [&](const char* format, int n) {
    int used = std::snprintf(buffer, sizeof buffer, format, n);
    if (serial >= 0 && used > 0 && used < static_cast<int>(sizeof buffer)) {
      std::snprintf(buffer + used, sizeof buffer - used, " #%d", serial);
    }
    return buffer;
  };
  d.BeginFrame(kBackground);
  TextStyle label;
  label.font = FontStyle::Title;
  label.size = 44;
  label.color = kText;
  label.hAlign = HAlign::Center;
  label.vAlign = VAlign::Middle;
  for (int i = 0; i < 20; ++i) {
    Rect r{60.0f + (i % 5) * 370, 80.0f + (i / 5) * 140, 330, 110};
    d.DrawRoundedRect(r, 22, kButton);
    d.DrawText(text("BUTTON %d", i), label, r);
  }
  TextStyle body;
  body.size = 28;
  body.color = kText;
  for (int i = 0; i < 40; ++i) {
    Rect r{60.0f + (i % 4) * 460, 700.0f + (i / 4) * 36, 440, 34};
    d.DrawText(text(i % 3 == 0 ? "Souls <COLOR=#FFD24AFF>%d</COLOR>" : "Daily best: %d", i * 137),
               body, r);
  }
  TextStyle title = label;
  title.size = 64;
  TextStyle description = body;
  description.size = 32;
  description.hAlign = HAlign::Center;
  for (int i = 0; i < 3; ++i) {
    Rect p{160.0f + i * 560, 260, 520, 420};
    d.DrawRoundedRect(p, 36, kPanel);
    d.DrawText(text("POPUP %d", i), title, {p.x, p.Top() - 110, p.w, 90});
    d.DrawText(text("Upgrade this item for 250 souls? Its reach grows by %d.", i + 1), description,
               {p.x + 30, p.y + 140, p.w - 60, 150});
    Rect ok{p.x + 130, p.y + 30, 260, 90};
    d.DrawRoundedRect(ok, 20, kButton);
    d.DrawText(text("OK %d", i), label, ok);
  }
}

void BM_BareFrame(benchmark::State& state) {
  Screen& s = TheScreen();
  if (!Ready(s, state)) return;
  for (auto _ : state) {
    s.device->BeginFrame(kBackground);
    s.device->EndFrame();
  }
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond);

void BM_UiFrame(benchmark::State& state) {
  Screen& s = TheScreen();
  if (!Ready(s, state)) return;
  DrawUi(*s.device, -1);  // first sight of every text
  s.device->EndFrame();
  const uint64_t before = s.device->Stats().textRasterizations;
  for (auto _ : state) {
    DrawUi(*s.device, -1);
    s.device->EndFrame();
  }
  state.counters["rasterised_per_frame"] = benchmark::Counter(
      static_cast<double>(s.device->Stats().textRasterizations - before) / state.iterations());
  state.counters["texts_per_frame"] = 20 + 40 + 3 * 3;
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMillisecond);

// Three popups open over one another, each dimming the whole screen behind it.
void BM_PopupBackdrops(benchmark::State& state) {
  Screen& s = TheScreen();
  if (!Ready(s, state)) return;
  for (auto _ : state) {
    s.device->BeginFrame(kBackground);
    for (int i = 0; i < 3; ++i) s.device->DrawRect({0, 0, 1920, 1080}, Color(0, 0, 0, 0.6f));
    s.device->EndFrame();
  }
}
BENCHMARK(BM_PopupBackdrops)->Unit(benchmark::kMillisecond);

// The same screen with every text different each frame: what it would cost without the cache.
void BM_UiFrameTextChangesEveryFrame(benchmark::State& state) {
  Screen& s = TheScreen();
  if (!Ready(s, state)) return;
  static int serial = 0;
  const uint64_t before = s.device->Stats().textRasterizations;
  for (auto _ : state) {
    DrawUi(*s.device, serial++);
    s.device->EndFrame();
  }
  state.counters["rasterised_per_frame"] = benchmark::Counter(
      static_cast<double>(s.device->Stats().textRasterizations - before) / state.iterations());
}
BENCHMARK(BM_UiFrameTextChangesEveryFrame)->Unit(benchmark::kMillisecond);

// The same screen on the null device: what the platform layer itself costs per frame
// (tessellation, text-cache look-ups), without any pixels.
void BM_UiFrameNullDevice(benchmark::State& state) {
  static std::unique_ptr<RenderDevice> device = CreateNullRenderDevice({});
  for (auto _ : state) {
    DrawUi(*device, -1);
    device->EndFrame();
  }
}
BENCHMARK(BM_UiFrameNullDevice)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration so the ratio can be printed at the end.
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        seconds[run.run_name.function_name] =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string screenshot;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const char* flag = "--ui_screenshot=";
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
      screenshot = argv[i] + std::strlen(flag);
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  auto bare = collector.seconds.find("BM_BareFrame");
  auto ui = collector.seconds.find("BM_UiFrame");
  auto uncached = collector.seconds.find("BM_UiFrameTextChangesEveryFrame");
  if (bare != collector.seconds.end() && ui != collector.seconds.end() && bare->second > 0) {
    std::printf("UI frame / bare frame at 1920x1080: %.2fx (aim: at most 3x)\n",
                ui->second / bare->second);
    auto own = collector.seconds.find("BM_UiFrameNullDevice");
    if (own != collector.seconds.end()) {
      std::printf("Of the UI frame, the platform layer's own work (null device): %.1f%%\n",
                  100 * own->second / ui->second);
    }
    if (uncached != collector.seconds.end() && ui->second > 0) {
      std::printf("Every text new each frame / cached: %.1fx\n", uncached->second / ui->second);
    }
  }
  if (!screenshot.empty() && TheScreen().device) {
    DrawUi(*TheScreen().device, -1);
    bool saved = TheScreen().device->SaveScreenshot(screenshot);
    TheScreen().device->EndFrame();
    std::printf("%s %s\n", saved ? "Wrote" : "Could not write", screenshot.c_str());
  }
  benchmark::Shutdown();
  return 0;
}

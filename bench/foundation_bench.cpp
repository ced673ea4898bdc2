// Startup of the profile (store file open, translations, catalogue, tables) and the cost of one
// store Set on a real SQLite file.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/setup_manager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each benchmark works in its own temporary folder, reads the clock by hand around the calls it
// measures, and gives every sample both to the library as manual time and to a vector whose median
// becomes a counter. Startup counts opening the store as part of a launch, while the Set benchmark
// opens its store before the loop and times the writes alone.
class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "soulstreet-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside the string's own buffer, so pattern holds the real name
    // afterwards. On failure path_ stays empty, which is what ok() and the destructor test.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  std::string File(const char* name) const { return (path_ / name).string(); }
  bool ok() const { return !path_.empty(); }

 private:
  fs::path path_;
};

// Takes a copy because nth_element reorders its input. With an even count it picks the upper
// middle: 50 samples give index 25, the 26th smallest.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// One launch: the store file opened, then the bootstrap's whole startup routine.
void BM_Startup(benchmark::State& state) {
  BenchDir dir;
  if (!dir.ok()) return state.SkipWithError("no temporary folder");
  const std::string store = dir.File("prefs.sqlite3");
  engine::Log storeLog;
  storeLog.SetEchoToStderr(false);
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = Clock::now();
    engine::Engine::Options o;
    o.assetRoot = SOULSTREET_ASSET_DIR;
    o.logToStderr = false;
    o.prefs = engine::PrefStore::OpenFile(store, storeLog);
    engine::Engine e(std::move(o));
    {
      // The inner scope ends the batch before the second clock reading, so work done by its
      // destructor is timed too.
      engine::World::CreationBatch batch(e.world());
      e.CreateObject("SetupManager").AddComponent<game::SetupManager>();
    }
    const auto end = Clock::now();
    // Checked after the clock stops, so the test costs the sample nothing. The engine is also
    // destroyed outside the timed span.
    if (!game::SetupManager::S().data) return state.SkipWithError("startup failed");
    const double seconds = std::chrono::duration<double>(end - start).count();
    times.push_back(seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["median_ms"] = Median(times) * 1e3;
}
BENCHMARK(BM_Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// One Set of an int on a real store file: one committed statement.
void BM_StoreSet(benchmark::State& state) {
  BenchDir dir;
  if (!dir.ok()) return state.SkipWithError("no temporary folder");
  engine::Log log;
  log.SetEchoToStderr(false);
  auto store = engine::PrefStore::OpenFile(dir.File("prefs.sqlite3"), log);
  std::vector<double> times;
  times.reserve(static_cast<size_t>(state.max_iterations));
  int value = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    // The value changes on every pass, so no write repeats the one before it.
    store->SetInt("souls", ++value);
    const auto end = Clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    times.push_back(seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["median_us"] = Median(times) * 1e6;
}
BENCHMARK(BM_StoreSet)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace

BENCHMARK_MAIN();

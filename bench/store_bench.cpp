// A store Set against a raw prepared upsert of the same row on the same kind of file, side by
// side in one run.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "engine/log.h"
#include "engine/pref_store.h"

namespace {

// A store file in a fresh folder of its own, removed afterwards.
struct BenchFile {
  std::string folder;
  BenchFile() {
    char name[] = "/tmp/soulstreet-store-bench-XXXXXX";
    folder = mkdtemp(name);
  }
  ~BenchFile() { std::filesystem::remove_all(folder); }
  std::string path() const { return folder + "/prefs.sqlite3"; }
};

void StoreSet(benchmark::State& state) {
  BenchFile file;
  engine::Log log;
  log.SetEchoToStderr(false);
  auto store = engine::PrefStore::OpenFile(file.path(), log);
  int v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store->SetInt("coins", ++v));
}
BENCHMARK(StoreSet);

// The same row written by hand: the store's schema and settings, one prepared upsert.
struct RawStore {
  sqlite3* db = nullptr;
  sqlite3_stmt* up = nullptr;
  // `checked` false: the type check of the schema is skipped, as the store skips it.
  RawStore(const std::string& path, bool checked) {
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE prefs (key "
                 "TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
                 "('int','string','bool')), value NOT NULL)",
                 nullptr, nullptr, nullptr);
    if (!checked) sqlite3_exec(db, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) "
                       "DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &up, nullptr);
  }
  ~RawStore() {
    sqlite3_finalize(up);
    sqlite3_close(db);
  }
  int Upsert(int v) {
    sqlite3_bind_text(up, 1, "coins", -1, SQLITE_STATIC);
    sqlite3_bind_text(up, 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int64(up, 3, v);
    const int rc = sqlite3_step(up);
    sqlite3_reset(up);
    return rc;
  }
};

void RawUpsert(benchmark::State& state) {
  BenchFile file;
  RawStore raw(file.path(), true);
  int v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(raw.Upsert(++v));
}
BENCHMARK(RawUpsert);

// A Set, a raw upsert and a raw upsert without the type check in turn, each timed on its own, so
// that the load of a shared machine weighs on all alike: the counters give each one's mean and
// the ratio of a Set to the raw upsert.
void SetAgainstUpsert(benchmark::State& state) {
  BenchFile file;
  engine::Log log;
  log.SetEchoToStderr(false);
  auto store = engine::PrefStore::OpenFile(file.path(), log);
  RawStore raw(file.folder + "/raw.sqlite3", true);
  RawStore bare(file.folder + "/bare.sqlite3", false);
  using Clock = std::chrono::steady_clock;
  Clock::duration setTime{}, upsertTime{}, bareTime{};
  int v = 0;
  for (auto _ : state) {
    ++v;
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(store->SetInt("coins", v));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(raw.Upsert(v));
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(bare.Upsert(v));
    bareTime += Clock::now() - t2;
    upsertTime += t2 - t1;
    setTime += t1 - t0;
  }
  const double n = static_cast<double>(state.iterations());
  const double setUs = std::chrono::duration<double, std::micro>(setTime).count() / n;
  const double upsertUs = std::chrono::duration<double, std::micro>(upsertTime).count() / n;
  state.counters["set_us"] = setUs;
  state.counters["unchecked_us"] = std::chrono::duration<double, std::micro>(bareTime).count() / n;
  state.counters["upsert_us"] = upsertUs;
  state.counters["ratio"] = upsertUs > 0 ? setUs / upsertUs : 0;
}
BENCHMARK(SetAgainstUpsert);

}  // namespace

BENCHMARK_MAIN();

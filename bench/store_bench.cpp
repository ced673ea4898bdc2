// A store Set against a raw prepared upsert of the same row on the same kind of file, side by
// side in one run.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

void RawUpsert(benchmark::State& state) {
  BenchFile file;
  sqlite3* db = nullptr;
  sqlite3_open(file.path().c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE prefs (key TEXT "
               "PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int','string','bool')), "
               "value NOT NULL)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* up = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) "
                     "DO UPDATE SET type = excluded.type, value = excluded.value",
                     -1, &up, nullptr);
  int v = 0;
  for (auto _ : state) {
    sqlite3_bind_text(up, 1, "coins", -1, SQLITE_STATIC);
    sqlite3_bind_text(up, 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int64(up, 3, ++v);
    benchmark::DoNotOptimize(sqlite3_step(up));
    sqlite3_reset(up);
  }
  sqlite3_finalize(up);
  sqlite3_close(db);
}
BENCHMARK(RawUpsert);

}  // namespace

BENCHMARK_MAIN();

// The save store under a game killed at random moments: the real executable plays (runs, game
// overs, the items and packs screens, so a stream of saves) and is killed with SIGKILL; after
// each kill the store must open, pass SQLite's integrity check, keep every key it held before
// and never be set aside as damaged by the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "support/game_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct StoreCheck {
  std::string integrity;
  std::set<std::string> keys;
};

StoreCheck CheckStore(const fs::path& file) {
  StoreCheck check;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    check.integrity = "cannot open: " + std::string(db ? sqlite3_errmsg(db) : "no memory");
    sqlite3_close(db);
    return check;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      check.integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  if (sqlite3_prepare_v2(db, "SELECT key FROM prefs", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      check.keys.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return check;
}

TEST(CrashLoop, AStoreKilledMidGameStaysSoundAndKeepsWhatItHeld) {
  testsupport::TempDir work;
  const fs::path data = work.path() / "data";
  const fs::path store = data / "prefs.sqlite3";
  // The moments differ from round to round but repeat from run to run of the test.
  std::mt19937 moments(17);
  std::uniform_int_distribution<int> killAfterMs(250, 1500);
  std::set<std::string> held;
  // `./run soak` asks for many more rounds than the test run's few.
  int rounds = 6;
  if (const char* asked = std::getenv("SOULSTREET_CRASH_ROUNDS"))
    rounds = std::max(1, std::atoi(asked));
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string output = (work.path() / ("round" + std::to_string(round) + ".log")).string();
    const pid_t pid =
        game::test::StartGame({"--headless", "--autoplay", "--seconds", "3600", "--seed",
                               std::to_string(round), "--data-dir", data.string()},
                              output);
    ASSERT_GT(pid, 0);
    // Not a wait for a condition: the kill lands at an arbitrary point of the game's saves.
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(moments)));
    ::kill(pid, SIGKILL);
    const game::test::GameRun killed = game::test::FinishGame(pid, output);
    if (killed.signal != SIGKILL) {
      ADD_FAILURE() << "the game ended before its kill: " << killed.output;
      continue;
    }
    if (!fs::exists(store)) continue;  // killed before its first save
    const StoreCheck check = CheckStore(store);
    EXPECT_EQ(check.integrity, "ok");
    for (const std::string& key : held) EXPECT_TRUE(check.keys.count(key)) << key << " was lost";
    held = check.keys;
  }
  EXPECT_FALSE(held.empty()) << "no round got as far as a save";

  // The next start reads the store as it is: nothing set aside as damaged.
  const auto next =
      game::test::RunGame({"--headless", "--frames", "30", "--data-dir", data.string()});
  EXPECT_EQ(next.status, 0) << next.output;
  for (const auto& entry : fs::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.rfind("prefs.sqlite3", 0) != 0 || name == "prefs.sqlite3" ||
                name == "prefs.sqlite3-wal" || name == "prefs.sqlite3-shm")
        << name << " was set aside";
  }
  EXPECT_EQ(CheckStore(store).integrity, "ok");
}

}  // namespace

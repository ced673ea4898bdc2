// The save store under a game killed at random moments: the real executable plays (runs, game
// overs, the items and packs screens, so a stream of saves), reporting every save it makes in a
// journal, and is killed with SIGKILL; after each kill the store must open, pass SQLite's
// integrity check, hold every change the journal reports done (or a change begun after it, the
// save in flight at the kill) and never be set aside as damaged by the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "support/game_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A change as the journal and this check write it: "type\tvalue", or "deleted".
using Change = std::string;
constexpr const char* kDeleted = "deleted";

struct StoreCheck {
  std::string integrity;
  std::map<std::string, Change> rows;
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
  auto text = [&](int column) {
    const unsigned char* t = sqlite3_column_text(st, column);
    return std::string(t ? reinterpret_cast<const char*>(t) : "",
                       static_cast<size_t>(sqlite3_column_bytes(st, column)));
  };
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) check.rows[text(0)] = text(1) + "\t" + text(2);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return check;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
  }
  return out;
}

// What the journal says of each key: the last change reported done, and the changes begun after
// it (a save in flight when the game was killed may have landed or not).
struct KeyHistory {
  std::optional<Change> done;
  std::set<Change> begun;
};

struct Journal {
  std::map<std::string, KeyHistory> keys;
  int doneLines = 0;
};

Journal ReadJournal(const fs::path& file) {
  Journal journal;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string all = text.str();
  // A line cut short by the kill is a save that was not reported.
  all.erase(all.find_last_of('\n') == std::string::npos ? 0 : all.find_last_of('\n') + 1);
  std::istringstream lines(all);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t tab = line.find('\t');
    if (line.size() < 3 || (line[0] != '>' && line[0] != '=') || tab == std::string::npos) {
      ADD_FAILURE() << "journal line '" << line << "' is not a change";
      continue;
    }
    const std::string key = Unescape(line.substr(2, tab - 2));
    const std::string rest = line.substr(tab + 1);
    const Change change = rest == kDeleted ? Change(kDeleted) : Unescape(rest);
    KeyHistory& history = journal.keys[key];
    if (line[0] == '>') {
      history.begun.insert(change);
    } else {
      history.done = change;
      history.begun.clear();
      ++journal.doneLines;
    }
  }
  return journal;
}

TEST(CrashLoop, AStoreKilledMidGameHoldsEverySaveTheGameReportedDone) {
  testsupport::TempDir work;
  const fs::path data = work.path() / "data";
  const fs::path store = data / "prefs.sqlite3";
  // One journal over every round: a later round may leave a key as an earlier one saved it.
  const fs::path journalFile = work.path() / "saves.journal";
  // The moments differ from round to round but repeat from run to run of the test.
  std::mt19937 moments(17);
  std::uniform_int_distribution<int> killAfterMs(250, 1500);
  // `./run soak` asks for many more rounds than the test run's few.
  int rounds = 6;
  if (const char* asked = std::getenv("SOULSTREET_CRASH_ROUNDS"))
    rounds = std::max(1, std::atoi(asked));
  int doneLines = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string output = (work.path() / ("round" + std::to_string(round) + ".log")).string();
    const pid_t pid = game::test::StartGame(
        {"--headless", "--autoplay", "--seconds", "3600", "--seed", std::to_string(round),
         "--data-dir", data.string(), "--save-journal", journalFile.string()},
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
    const Journal journal = ReadJournal(journalFile);
    doneLines = journal.doneLines;
    for (const auto& [key, history] : journal.keys) {
      const auto row = check.rows.find(key);
      const Change held = row == check.rows.end() ? Change(kDeleted) : row->second;
      if (history.done && held != *history.done && !history.begun.count(held))
        ADD_FAILURE() << key << " holds " << held << " but the game reported " << *history.done
                      << " saved";
    }
    for (const auto& [key, change] : check.rows)
      EXPECT_TRUE(journal.keys.count(key)) << key << " was saved without a journal line";
  }
  EXPECT_GT(doneLines, 0) << "no round got as far as a reported save";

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

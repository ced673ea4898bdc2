// A store whose Nth file operation fails (a full disk, an I/O error, a lock held elsewhere), for
// every N until a whole game's run of saves completes: no save is reported done that the file
// does not hold, a joint save lands whole or not at all, each failure writes one log line, and
// the file opens sound afterwards.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/pref_store.h"
#include "support/fault_vfs.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using testsupport::FaultVfs;

// One write of a save: an int, a string, a bool, or (type "delete") a removal.
struct Change {
  std::string key;
  std::string type;
  std::string value;
};
// One save the game makes: a single Set, or several as one joint save.
using Save = std::vector<Change>;

// The saves of a short game: first start, a run, buying and upgrading, a pack, a purchase
// credited. Every value is new to its key, so the file shows whether a save landed.
std::vector<Save> GameSaves() {
  std::vector<Save> saves = {
      {{"tutorial1Played", "bool", "1"}},
      {{"language", "string", "English"}},
      {{"coins", "int", "0"}, {"jades", "int", "0"}},
      {{"bestScore", "int", "1200"}},
      {{"coins", "int", "340"}, {"runsPlayed", "int", "1"}, {"lastRewards", "string", "coins:340"}},
      {{"coins", "int", "40"}, {"owned-bat", "bool", "1"}},
      {{"equipped", "string", "bat"}},
      {{"coins", "int", "15"}, {"level-bat", "int", "2"}},
      {{"pendingPurchase-t1", "string", "jades_100"}},
      {{"jades", "int", "100"}, {"pendingPurchase-t1", "delete", ""}},
      {{"jades", "int", "40"}, {"owned-pipe", "bool", "1"}, {"owned-chain", "bool", "1"}},
      {{"bestScore", "int", "2600"}},
      {{"coins", "int", "615"}, {"runsPlayed", "int", "2"}, {"lastRewards", "string", "coins:600"}},
      {{"equipped", "string", "pipe"}},
      {{"tutorial1Played", "bool", "0"}, {"language", "string", "French"}},
  };
  return saves;
}

// What the file holds for each key, as "type:value", read by a connection of its own.
std::map<std::string, std::string> FileRows(const std::string& path) {
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &q, nullptr) == SQLITE_OK)
      while (sqlite3_step(q) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(q, 0))] =
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 1))) + ":" +
            reinterpret_cast<const char*>(sqlite3_column_text(q, 2));
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return rows;
}

std::string Expected(const Change& c) {
  return c.type == "delete" ? "" : c.type + ":" + c.value;
}

bool Apply(PrefStore& store, const Change& c) {
  if (c.type == "int") return store.SetInt(c.key, std::stoi(c.value));
  if (c.type == "bool") return store.SetBool(c.key, c.value == "1");
  if (c.type == "string") return store.SetString(c.key, c.value);
  return store.DeleteKey(c.key);
}

std::string InMemory(const PrefStore& store, const Change& c) {
  if (!store.HasKey(c.key)) return "";
  if (c.type == "int") return "int:" + std::to_string(store.GetInt(c.key));
  if (c.type == "bool") return std::string("bool:") + (store.GetBool(c.key) ? "1" : "0");
  return "string:" + store.GetString(c.key);
}

// One game against a store whose `nth` operation of the fault's kind fails; false once a game
// met no failure at all.
bool PlayWithFault(FaultVfs::Fault fault, int nth, FaultVfs& vfs) {
  SCOPED_TRACE("failing operation " + std::to_string(nth));
  testsupport::TempDir dir;
  const std::string path = (dir.path() / "prefs.sqlite3").string();
  Log log;
  log.SetEchoToStderr(false);
  log.SetCapture(true);
  vfs.Arm(fault, nth);
  auto store = PrefStore::OpenFile(path, log, vfs.name());
  const size_t openLines = log.captured().size();
  if (!store->persistent()) {
    EXPECT_EQ(openLines, 1u) << "a store that cannot save says so once";
  }

  // Every value the file may hold for a key: the last reported save, and any unreported since.
  std::map<std::string, std::set<std::string>> allowed;
  size_t failedSaves = 0;
  const std::vector<Save> saves = GameSaves();
  for (size_t i = 0; i < saves.size(); ++i) {
    const Save& save = saves[i];
    SCOPED_TRACE("save " + std::to_string(i) + " of " + save.front().key);
    bool saved = true;
    if (save.size() == 1)
      saved = Apply(*store, save.front());
    else
      saved = store->Atomically([&] {
        for (const Change& c : save) Apply(*store, c);
      });
    for (const Change& c : save) {
      allowed.emplace(c.key, std::set<std::string>{""});  // never saved before: absent
      EXPECT_EQ(InMemory(*store, c), Expected(c)) << "the session keeps what the game set";
      if (saved)
        allowed[c.key] = {Expected(c)};
      else
        allowed[c.key].insert(Expected(c));
    }
    if (!saved) {
      ++failedSaves;
      std::map<std::string, std::string> rows = FileRows(path);
      // A removal leaves no trace to tell it from a key never saved, so the values tell.
      size_t landed = 0, values = 0;
      for (const Change& c : save) {
        if (c.type == "delete") continue;
        ++values;
        landed += rows.count(c.key) && rows[c.key] == Expected(c);
      }
      EXPECT_TRUE(landed == 0 || landed == values) << "a joint save lands whole or not at all";
    }
  }
  EXPECT_EQ(log.captured().size() - openLines, store->persistent() ? failedSaves : 0u)
      << "one log line per failed save";
  const bool persistent = store->persistent();
  store.reset();

  // The file opens as a sound store and holds every reported save.
  Log reopenLog;
  reopenLog.SetEchoToStderr(false);
  reopenLog.SetCapture(true);
  auto reopened = PrefStore::OpenFile(path, reopenLog);
  EXPECT_TRUE(reopenLog.captured().empty()) << reopenLog.captured().front();
  EXPECT_TRUE(reopened->persistent());
  std::map<std::string, std::string> rows = FileRows(path);
  for (const auto& [key, values] : allowed) {
    const std::string held = rows.count(key) ? rows[key] : "";
    EXPECT_TRUE(values.count(held)) << key << " holds '" << held << "', never reported saved";
  }
  if (vfs.failures() == 0) {
    EXPECT_TRUE(persistent);
    EXPECT_EQ(failedSaves, 0u);
    return false;
  }
  return true;
}

// The journal tells a change before it goes to the file and again once it is committed, and
// never reports done what a failure kept out of the file.
TEST(PrefStoreJournal, ReportsEveryChangeBeforeAndOnlyCommittedOnesAfter) {
  FaultVfs vfs("soulstreet-journal-faults");
  testsupport::TempDir dir;
  Log log;
  log.SetEchoToStderr(false);
  log.SetCapture(true);
  auto store = PrefStore::OpenFile((dir.path() / "prefs.sqlite3").string(), log, vfs.name());
  std::vector<std::string> told;
  store->SetJournal([&](std::string_view lines) { told.emplace_back(lines); });
  using Lines = std::vector<std::string>;

  EXPECT_TRUE(store->SetInt("souls", 40));
  EXPECT_TRUE(store->SetString("name\tx", "a\\b\nc"));
  EXPECT_TRUE(store->DeleteKey("souls"));
  EXPECT_EQ(told, (Lines{"> souls\tint\t40\n", "= souls\tint\t40\n",
                         "> name\\tx\tstring\ta\\\\b\\nc\n", "= name\\tx\tstring\ta\\\\b\\nc\n",
                         "> souls\tdeleted\n", "= souls\tdeleted\n"}));

  told.clear();
  EXPECT_TRUE(store->Atomically([&] {
    store->SetInt("jades", 5);
    store->SetBool("owned", true);
  }));
  EXPECT_EQ(told, (Lines{"> jades\tint\t5\n", "> owned\tbool\t1\n",
                         "= jades\tint\t5\n= owned\tbool\t1\n"}));

  told.clear();
  vfs.Arm(FaultVfs::Fault::DiskFull, 1);
  EXPECT_FALSE(store->SetInt("jades", 6));
  vfs.Arm(FaultVfs::Fault::DiskFull, 1);
  EXPECT_FALSE(store->Atomically([&] {
    store->SetInt("jades", 7);
    store->DeleteKey("owned");
  }));
  EXPECT_EQ(told, (Lines{"> jades\tint\t6\n", "> jades\tint\t7\n", "> owned\tdeleted\n"}));
  vfs.Arm(FaultVfs::Fault::None, 0);
}

class PrefStoreFaultTest : public testing::TestWithParam<FaultVfs::Fault> {};

TEST_P(PrefStoreFaultTest, EveryFailingOperationUntilTheGameSavesWhole) {
  FaultVfs vfs("soulstreet-faults");
  int nth = 1;
  while (PlayWithFault(GetParam(), nth, vfs) && !HasFailure()) {
    ++nth;
    ASSERT_LT(nth, 2000) << "the game never completed without a failure";
  }
  EXPECT_GT(nth, 10) << "the fault met too few of the game's file operations";
}

INSTANTIATE_TEST_SUITE_P(Faults, PrefStoreFaultTest,
                         testing::Values(FaultVfs::Fault::DiskFull, FaultVfs::Fault::IoError,
                                         FaultVfs::Fault::Locked),
                         [](const testing::TestParamInfo<FaultVfs::Fault>& info) {
                           return std::string(testsupport::FaultName(info.param));
                         });

}  // namespace
}  // namespace engine

/*
 * Checks the preference store in memory and on disk: typed reads with defaults, the rows a plain
 * SQLite connection sees, recovery from an unreadable file, and durability when the writing
 * process is killed. The file-backed tests share a fixture that provides a directory named after
 * the test and a log that captures lines, so an empty log can stand for an open without trouble.
 * They write through one store, then open a second one on the same path to see what really reached
 * the file.
 */
#include "engine/pref_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace {

class PrefStoreFileTest : public ::testing::Test {
 protected:
  // The process id and test name keep parallel runs and sibling tests out of one another's
  // directories. Clearing the directory first matters when a process id comes round again: a
  // leftover database would otherwise supply old values.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("soulstreet-prefs-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "prefs.sqlite3").string();
    log.SetEchoToStderr(false);
    log.SetCapture(true);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Reads a row straight from the file, the way other tools see the store.
  std::string RawRow(const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, value FROM prefs WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string out = "absent";
    // Type and value are joined with a colon, so a stored int 1012 gives "int:1012". A key without
    // a row leaves "absent".
    if (sqlite3_step(st) == SQLITE_ROW)
      out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + ":" +
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }

  fs::path dir;
  std::string path;
  engine::Log log;
};

TEST(PrefStoreTest, DefaultsAndTypesAreKeptApart) {
  auto store = engine::PrefStore::InMemory();
  EXPECT_EQ(store->GetInt("souls", 7), 7);
  // The read with a default just above must not have created the key.
  EXPECT_FALSE(store->HasKey("souls"));
  store->SetInt("souls", 120);
  store->SetString("name", "Kai");
  store->SetBool("hasCompensated", true);
  EXPECT_EQ(store->GetInt("souls"), 120);
  EXPECT_EQ(store->GetString("name"), "Kai");
  EXPECT_TRUE(store->GetBool("hasCompensated"));
  // A read with another type than the stored one gives the default.
  EXPECT_EQ(store->GetInt("name", -1), -1);
  EXPECT_EQ(store->GetString("souls", "none"), "none");
  EXPECT_FALSE(store->GetBool("souls", false));
  // Writing with another setter replaces the type as well as the value, so the int 120 is gone and
  // an int read now gives its default.
  store->SetString("souls", "changed type");
  EXPECT_EQ(store->GetInt("souls", -2), -2);
  store->DeleteKey("name");
  EXPECT_FALSE(store->HasKey("name"));
}

TEST_F(PrefStoreFileTest, ValuesSurviveReopeningWithTheDocumentedSchema) {
  {
    // The scope destroys this store before the file is read again, so the later checks see stored
    // data and not a live object.
    auto store = engine::PrefStore::OpenFile(path, log);
    store->SetInt("rating", 1000);
    store->SetInt("rating", 1012);
    // Quotes and SQL inside a value must come back as plain text.
    store->SetString("name", "O'Brien; DROP TABLE prefs; --");
    store->SetBool("hasCompensated", true);
    store->SetInt("negative", -5);
  }
  EXPECT_EQ(RawRow("hasCompensated"), "bool:1");
  EXPECT_EQ(RawRow("rating"), "int:1012");
  auto store = engine::PrefStore::OpenFile(path, log);
  EXPECT_EQ(store->GetInt("rating"), 1012);
  EXPECT_EQ(store->GetString("name"), "O'Brien; DROP TABLE prefs; --");
  EXPECT_TRUE(store->GetBool("hasCompensated"));
  EXPECT_EQ(store->GetInt("negative"), -5);
  EXPECT_TRUE(log.captured().empty());
}

TEST_F(PrefStoreFileTest, CorruptFileIsMovedAsideNotDeleted) {
  {
    // The stream has to be closed, and so flushed, before the store opens the path.
    std::ofstream out(path, std::ios::binary);
    out << std::string(4096, 'x');  // not an SQLite database
  }
  auto store = engine::PrefStore::OpenFile(path, log);
  store->SetInt("souls", 3);
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    // Names with -wal or -shm are SQLite's side files; skipping them makes one set-aside database
    // count once.
    if (name.rfind("prefs.sqlite3.unreadable-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos) {
      ++aside;
      EXPECT_EQ(fs::file_size(entry.path()), 4096u);  // the old bytes are all still there
    }
  }
  EXPECT_EQ(aside, 1);
  ASSERT_EQ(log.captured().size(), 1u);
  EXPECT_NE(log.captured()[0].find(path), std::string::npos);
  EXPECT_NE(log.captured()[0].find("moved aside"), std::string::npos);
  // The fresh database at the original path must itself be readable by another store.
  EXPECT_EQ(engine::PrefStore::OpenFile(path, log)->GetInt("souls"), 3);
}

// The child reports a number through the pipe once both of its writes have returned. SIGKILL
// cannot be caught, so no destructor or exit handler gets a chance to save anything late.
TEST_F(PrefStoreFileTest, EveryCommittedSetSurvivesAKilledProcess) {
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipefd[0]);
    engine::Log childLog;
    childLog.SetEchoToStderr(false);
    auto store = engine::PrefStore::OpenFile(path, childLog);
    for (int i = 0;; ++i) {
      store->SetInt("counter", i);
      store->SetString("key" + std::to_string(i % 50), std::to_string(i));
      // Tell the parent which value is committed; it kills us at some point in the stream.
      if (::write(pipefd[1], &i, sizeof i) != sizeof i) ::_exit(1);
    }
  }
  ::close(pipefd[1]);
  // The parent has just closed its own write end. If it stayed open, the drain loop below would
  // block for good instead of seeing end of file once the child is dead.
  int last = -1, value;
  while (last < 300 && ::read(pipefd[0], &value, sizeof value) == sizeof value) last = value;
  ::kill(child, SIGKILL);
  // Drain what the child reported before it died: all of it was committed.
  while (::read(pipefd[0], &value, sizeof value) == sizeof value) last = value;
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  auto store = engine::PrefStore::OpenFile(path, log);
  // The child may have committed one more value without reporting it, so the reported number is a
  // lower bound.
  EXPECT_GE(store->GetInt("counter", -1), last);
  // Keys repeat after 50 numbers, so the last 50 reports lie in different keys. With last at 300
  // the loop covers 251 to 300; key1 then holds 251, or 301 if the child got that far.
  for (int i = std::max(0, last - 49); i <= last; ++i)
    EXPECT_GE(std::stoi(store->GetString("key" + std::to_string(i % 50), "-1")), i);
  EXPECT_TRUE(log.captured().empty());
}

}  // namespace

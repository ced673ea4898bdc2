// Several saves as one commit, and the keys under a prefix.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "engine/log.h"
#include "engine/pref_store.h"
#include "support/game_fixture.h"

namespace engine {
namespace {

// What another connection sees of `key` in the file right now; -1 when absent.
int Committed(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  int value = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &q, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(q) == SQLITE_ROW) value = sqlite3_column_int(q, 0);
    }
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return value;
}

TEST(PrefStoreBatchTest, WritesInsideABatchReachTheFileTogether) {
  game::test::TempDir dir;
  const std::string path = (dir.path() / "prefs.sqlite3").string();
  Log log;
  log.SetEchoToStderr(false);
  auto store = PrefStore::OpenFile(path, log);
  store->SetInt("jades", 10);
  store->SetString("pendingPurchase-t1", "jades_100");
  store->Atomically([&] {
    store->SetInt("jades", 110);
    store->Atomically([&] { store->DeleteKey("pendingPurchase-t1"); });  // joins the outer one
    // Read back at once by this store, not yet by anyone else.
    EXPECT_EQ(store->GetInt("jades"), 110);
    EXPECT_EQ(Committed(path, "jades"), 10);
    EXPECT_FALSE(store->HasKey("pendingPurchase-t1"));
  });
  EXPECT_EQ(Committed(path, "jades"), 110);
  EXPECT_TRUE(store->KeysWithPrefix("pendingPurchase-").empty());
  // Every later save still commits on its own.
  store->SetInt("jades", 120);
  EXPECT_EQ(Committed(path, "jades"), 120);
}

TEST(PrefStoreBatchTest, KeysWithAPrefixInKeyOrder) {
  auto store = PrefStore::InMemory();
  for (const char* key : {"pendingPurchase-b", "pendingPurchase-a", "pendingPurchas", "jades",
                          "pendingPurchase-", "pendingPurchasf"})
    store->SetString(key, "x");
  EXPECT_EQ(
      store->KeysWithPrefix("pendingPurchase-"),
      (std::vector<std::string>{"pendingPurchase-", "pendingPurchase-a", "pendingPurchase-b"}));
  EXPECT_TRUE(store->KeysWithPrefix("zzz").empty());
  EXPECT_EQ(store->KeysWithPrefix("").size(), 6u);
}

}  // namespace
}  // namespace engine

// A purchase whose game is killed (SIGKILL, a real child process) after the purchase service
// confirmed it but before the jades were credited: the next launch credits it, once.

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "content/ui/lasting_services.h"
#include "engine/platform_services.h"
#include "foundation/economy_manager.h"
#include "store/shop_manager.h"
#include "support/game_fixture.h"

namespace game {
namespace {

const nlohmann::json kProducts = {
    {{"id", "jades_550"}, {"price", 4.99}, {"currencyCode", "USD"}, {"available", true}}};

// What another process reads from the store file: the jades and the purchase records.
struct Saved {
  int jades = 0;
  int records = 0;
};

Saved ReadStore(const std::string& path) {
  Saved s;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return s;
  }
  sqlite3_busy_timeout(db, 1000);
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT (SELECT value FROM prefs WHERE key = 'jades'), "
                         "(SELECT count(*) FROM prefs WHERE key LIKE 'pendingPurchase-%')",
                         -1, &q, nullptr) == SQLITE_OK &&
      sqlite3_step(q) == SQLITE_ROW) {
    s.jades = sqlite3_column_int(q, 0);
    s.records = sqlite3_column_int(q, 1);
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  return s;
}

void BuildStoreScene(test::GameFixture& game) {
  {
    engine::World::CreationBatch batch(game.engine().world());
    BuildStore(game.engine());
  }
  game.Step(2);
}

// The child: buys and confirms. Its analytics file is a pipe nobody reads, so the process
// stalls right after recording the purchase, where the parent kills it.
[[noreturn]] void BuyAndStall(const std::string& store, const std::string& pipe) {
  test::GameFixture game(test::GameFixture::Options().StoreFile(store));
  game.engine().mutableSettings().Merge({{"purchaseProducts", kProducts}, {"analyticsFile", pipe}});
  if (!game.Boot()) _exit(3);
  BuildStoreScene(game);
  ShopManager::instance()->BuyProductID("jades_550");
  game.Step();
  dynamic_cast<engine::SandboxPurchaseService&>(engine::Purchases(game.engine()))
      .ConfirmSandboxPurchase();
  game.Step(3);
  _exit(4);  // never reached: the pipe holds the process before the credit
}

TEST(PurchaseKillTest, APurchaseKilledBeforeItsCreditIsCreditedOnceOnTheNextLaunch) {
  test::TempDir dir;
  const std::string store = (dir.path() / "prefs.sqlite3").string();
  const std::string pipe = (dir.path() / "analytics.pipe").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) BuyAndStall(store, pipe);

  // Waits for the record of the confirmed purchase, then kills the game there.
  Saved seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (seen.records == 0 && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) FAIL() << "the child ended by itself";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    seen = ReadStore(store);
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_EQ(seen.records, 1) << "the purchase was never recorded";
  EXPECT_EQ(ReadStore(store).jades, 0) << "credited before the kill";

  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch + 2));
    {
      test::GameFixture game(test::GameFixture::Options().StoreFile(store));
      game.engine().mutableSettings().Merge(
          {{"purchaseProducts", kProducts},
           {"analyticsFile", (dir.path() / "analytics.jsonl").string()}});
      ASSERT_TRUE(game.Boot());
      BuildStoreScene(game);
      EXPECT_EQ(EconomyManager::GetInstance()->jades, 550);
    }
    const Saved after = ReadStore(store);
    EXPECT_EQ(after.jades, 550);
    EXPECT_EQ(after.records, 0);
  }
}

}  // namespace
}  // namespace game

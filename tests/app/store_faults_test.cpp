// The whole game on a store file whose Nth file operation fails (a full disk, an I/O error, a
// lock held elsewhere), for N rising until a whole scripted game meets no failure: first start,
// a settings change, a purchase, a run to its game over and rewards, a pack bought and opened,
// items bought and upgraded, a second run. For every N the game plays on to the end, every save
// it was told is done is in the file afterwards, and each failure writes one clear log line.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "combat/survival_manager.h"
#include "content/scenes/scene_list.h"
#include "engine/platform_services.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"
#include "store/shop_manager.h"
#include "support/fault_vfs.h"
#include "support/game_fixture.h"
#include "ui/pop_up.h"

namespace game {
namespace {

using testsupport::FaultVfs;

constexpr int kItemsScreen = 2, kPacksScreen = 5;  // list positions

const nlohmann::json kProducts = {
    {{"id", "jades_550"}, {"price", 4.99}, {"currencyCode", "USD"}, {"available", true}}};

// What the file holds for each key, as "type\tvalue", read by a connection of its own.
std::map<std::string, std::string> FileRows(const std::string& path) {
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    auto text = [&](int column) {
      const unsigned char* t = sqlite3_column_text(q, column);
      return std::string(t ? reinterpret_cast<const char*>(t) : "",
                         static_cast<size_t>(sqlite3_column_bytes(q, column)));
    };
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &q, nullptr) == SQLITE_OK)
      while (sqlite3_step(q) == SQLITE_ROW) rows[text(0)] = text(1) + "\t" + text(2);
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return rows;
}

// The store's journal of one game: per key, the last change told done and those begun since.
struct Journal {
  struct Key {
    std::optional<std::string> done;
    std::set<std::string> begun;
  };
  std::map<std::string, Key> keys;
  int done = 0;

  // The journal escapes no character in the keys and values of this game.
  void Take(std::string_view lines) {
    std::istringstream in{std::string(lines)};
    std::string line;
    while (std::getline(in, line)) {
      const size_t tab = line.find('\t');
      ASSERT_NE(tab, std::string::npos) << line;
      const std::string key = line.substr(2, tab - 2), change = line.substr(tab + 1);
      if (line[0] == '>') {
        keys[key].begun.insert(change);
      } else {
        keys[key].done = change;
        keys[key].begun.clear();
        ++done;
      }
    }
  }
};

class StoreFaults : public testing::TestWithParam<FaultVfs::Fault> {
 protected:
  // Frames with the bot looking after each, until `until` holds or the time is up.
  template <class Until>
  static void Play(test::GameFixture& game, app::autoplay::Bot& bot, double seconds, Until until) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !until(); ++i) {
      game.Step();
      app::autoplay::Step(game.engine(), bot);
    }
  }

  static void StartVisit(app::autoplay::Bot& bot, int screen) {
    bot.visit = screen;
    bot.visitTaps = bot.visitActions = 0;
    bot.visitLeaveAt = -1;
  }

  static void RunToGameOver(test::GameFixture& game, app::autoplay::Bot& bot) {
    const int before = bot.runsFinished;
    Play(game, bot, 5, [] { return false; });
    for (int i = 0; i < 120 * 60; ++i) {
      SurvivalManager* run = SurvivalManager::instance();
      if (!run || (run->gameOverPopUp && run->gameOverPopUp->isOpen)) break;
      game.Step();
    }
    // The bot sees the game over, closes its popups and answers the offers.
    Play(game, bot, 8, [&] { return bot.runsFinished > before && bot.leftGameOver; });
  }

  // One scripted game on a fresh store file whose `nth` operation of the fault's kind fails.
  // Answers how many operations of that kind the game made.
  int PlayWithFault(FaultVfs::Fault fault, int nth) {
    SCOPED_TRACE("failing operation " + std::to_string(nth));
    test::TempDir dir;
    const std::string path = (dir.path() / "prefs.sqlite3").string();
    Journal journal;
    vfs_.Arm(fault, nth);
    {
      test::GameFixture game(
          test::GameFixture::Options().Seed(5).StoreFile(path).StoreVfs(vfs_.name()));
      engine::Engine& e = game.engine();
      e.prefs().SetJournal([&](std::string_view lines) { journal.Take(lines); });
      e.mutableSettings().Merge({{"purchaseProducts", kProducts}});
      app::autoplay::Bot bot;
      bot.random.Seed(app::autoplay::BotSeed(5));

      // First start, through the opening scene (the tutorials taken as seen, so that the runs
      // stay short), then a settings change.
      for (const char* key : {"tutorial1Played", "tutorial2Played", "tutorial3Played"})
        e.prefs().SetInt(key, 1);
      e.SetScenes(SceneList());
      e.LoadScene(0);
      game.Step(2);
      SetupManager::ToggleBlood();
      SetupManager::CycleScreenShake();

      // A purchase of jades.
      ShopManager::instance()->BuyProductID("jades_550");
      game.Step();
      dynamic_cast<engine::SandboxPurchaseService&>(engine::Purchases(e)).ConfirmSandboxPurchase();
      game.Step(3);

      // A run to its game over and its rewards: the bot fights a while, then lets the hero fall.
      e.LoadScene(kFightScenePosition);
      RunToGameOver(game, bot);

      // A pack bought with the jades, then opened.
      e.LoadScene(kPacksScreen);
      game.Step();
      StartVisit(bot, 4);
      Play(game, bot, 40, [&] { return e.activeScene() != kPacksScreen; });

      // Items bought and upgraded with the souls of the run and a reward.
      EconomyManager::GetInstance()->GainSoul(60000);
      e.LoadScene(kItemsScreen);
      game.Step();
      StartVisit(bot, 1);
      Play(game, bot, 60, [&] { return e.activeScene() != kItemsScreen; });
      // And again with more souls, for the upgrades that are now the best deals.
      EconomyManager::GetInstance()->GainSoul(200000);
      e.LoadScene(kItemsScreen);
      game.Step();
      StartVisit(bot, 1);
      Play(game, bot, 60, [&] { return e.activeScene() != kItemsScreen; });
      // A second run.
      e.LoadScene(kFightScenePosition);
      RunToGameOver(game, bot);

      EXPECT_EQ(bot.runsFinished, 2);
      // Each failure says so in one line that names the store and what is lost.
      const std::vector<std::string>& lines = game.storeLog().captured();
      for (const std::string& line : lines) {
        EXPECT_NE(line.find("Save store " + path), std::string::npos) << line;
        EXPECT_TRUE(line.find("kept for this session only") != std::string::npos ||
                    line.find("will not be saved") != std::string::npos)
            << line;
      }
      if (fault != FaultVfs::Fault::Locked) {
        EXPECT_LE(lines.size(), static_cast<size_t>(vfs_.failures()))
            << "one line per failure, not one per later save";
      }
      if (vfs_.failures() == 0) {
        EXPECT_TRUE(lines.empty()) << lines.front();
      }
      if (vfs_.failures() == 0) {
        EXPECT_GT(journal.done, 20) << "the game's saves reached the journal";
      }
    }
    const int operations = vfs_.operations();
    vfs_.Arm(FaultVfs::Fault::None, 0);

    // The file holds every save the game was told is done (or one begun after it).
    std::map<std::string, std::string> rows = FileRows(path);
    for (const auto& [key, history] : journal.keys) {
      if (!history.done) continue;
      const std::string held = rows.count(key) ? rows[key] : "deleted";
      EXPECT_TRUE(held == *history.done || history.begun.count(held))
          << key << " holds " << held << " but the game was told " << *history.done << " was saved";
    }
    return operations;
  }

  FaultVfs vfs_{"soulstreet-game-faults"};
};

TEST_P(StoreFaults, EveryFailingOperationOfAWholeGame) {
  // A game without a failure counts the operations; the failing one then walks through them,
  // the first ones (the opening) one by one and then with a stride that keeps the test quick,
  // each kind of fault starting the stride at another place so that together they cover more.
  // `./run soak` walks every one (SOULSTREET_FAULT_STRIDE=1).
  const int operations = PlayWithFault(GetParam(), 1 << 30);
  ASSERT_GT(operations, 10);
  int stride = std::max(1, operations / 2);
  if (const char* asked = std::getenv("SOULSTREET_FAULT_STRIDE"))
    stride = std::max(1, std::atoi(asked));
  const int offset = stride > 1 ? static_cast<int>(GetParam()) * stride / 3 : 0;
  for (int nth = 1; nth <= operations && !HasFailure(); nth = nth < 2    ? nth + 1
                                                              : nth == 2 ? 3 + offset
                                                                         : nth + stride)
    PlayWithFault(GetParam(), nth);
}

// A purchase on a disk that fails under it: credited exactly once in the end, whatever failed.
class PurchaseOnAFailingDisk : public testing::Test {
 protected:
  test::TempDir dir_;
  const std::string path_ = (dir_.path() / "prefs.sqlite3").string();
  FaultVfs vfs_{"soulstreet-purchase-faults"};

  static void Launch(test::GameFixture& game) {
    game.engine().mutableSettings().Merge({{"purchaseProducts", kProducts}});
    game.engine().SetScenes(SceneList());
    game.engine().LoadScene(0);
    game.Step(2);
  }
  static engine::SandboxPurchaseService& Sandbox(test::GameFixture& game) {
    return dynamic_cast<engine::SandboxPurchaseService&>(engine::Purchases(game.engine()));
  }
  static void Buy(test::GameFixture& game) {
    ShopManager::instance()->BuyProductID("jades_550");
    game.Step();
    Sandbox(game).ConfirmSandboxPurchase();
    game.Step(3);
  }
  int JadesAtTheNextLaunch() {
    test::GameFixture next(test::GameFixture::Options().StoreFile(path_));
    Launch(next);
    return EconomyManager::GetInstance()->jades;
  }
};

TEST_F(PurchaseOnAFailingDisk, ACreditThatFailedToSaveIsCreditedOnceAtTheNextLaunch) {
  {
    test::GameFixture game(test::GameFixture::Options().StoreFile(path_).StoreVfs(vfs_.name()));
    Launch(game);
    // The purchase's record reaches the file; the disk fills up for the credit's commit alone.
    game.prefs().SetJournal([&](std::string_view lines) {
      if (lines.rfind("= pendingPurchase-", 0) == 0) vfs_.Arm(FaultVfs::Fault::DiskFull, 1);
    });
    Buy(game);
    EXPECT_EQ(vfs_.failures(), 1);
    EXPECT_EQ(EconomyManager::GetInstance()->jades, 0) << "not credited in a way a save could keep";
    // A later save of the jades (a pack's reward) reaches the file.
    EconomyManager::GetInstance()->GainJade(10);
    EXPECT_TRUE(Sandbox(game).unfinished().empty()) << "the record finishes it";
  }
  EXPECT_EQ(JadesAtTheNextLaunch(), 560);
  EXPECT_EQ(JadesAtTheNextLaunch(), 560) << "and only once";
}

TEST_F(PurchaseOnAFailingDisk, APurchaseNothingOfWhichWasSavedStaysPending) {
  test::GameFixture game(test::GameFixture::Options().StoreFile(path_).StoreVfs(vfs_.name()));
  Launch(game);
  vfs_.Arm(FaultVfs::Fault::Locked, 1);
  Buy(game);
  EXPECT_EQ(Sandbox(game).unfinished().size(), 1u) << "the platform delivers it again";
  EXPECT_EQ(EconomyManager::GetInstance()->jades, 0);
  EXPECT_TRUE(game.Logged("'jades_550' could not be saved; it stays pending"));
  vfs_.Arm(FaultVfs::Fault::None, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, StoreFaults,
                         testing::Values(FaultVfs::Fault::DiskFull, FaultVfs::Fault::IoError,
                                         FaultVfs::Fault::Locked),
                         [](const testing::TestParamInfo<FaultVfs::Fault>& info) {
                           return std::string(testsupport::FaultName(info.param));
                         });

}  // namespace
}  // namespace game

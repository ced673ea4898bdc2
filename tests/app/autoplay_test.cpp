// The autoplay bot in the real fight scene, and the executable playing a whole run with it.
#include "app/autoplay.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "combat/character_controller.h"
#include "combat/npc.h"
#include "combat/npc_manager.h"
#include "combat/survival_manager.h"
#include "content/scenes/scene_list.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"
#include "support/game_fixture.h"
#include "ui/pop_up.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A bot playing the fight scene on its own engine: a fresh profile unless `returning`.
class BotRun {
 public:
  // The seed goes into the fixture's options, so it is in place before anything of the game runs.
  // Boot is checked with EXPECT because gtest's ASSERT macros return from the function and cannot
  // be used in a constructor.
  explicit BotRun(uint64_t seed, bool returning = false)
      : game_(test::GameFixture::Options().Seed(seed)) {
    // The three flags are stored before Boot and before the scene loads, so code that reads them
    // during either step already finds the tutorials played.
    if (returning)
      for (const char* key : {"tutorial1Played", "tutorial2Played", "tutorial3Played"})
        game_.prefs().SetInt(key, 1);
    EXPECT_TRUE(game_.Boot());
    engine().SetScenes(SceneList());
    engine().LoadScene(kFightScenePosition);
  }
  engine::Engine& engine() { return game_.engine(); }
  app::autoplay::Bot& bot() { return bot_; }
  // Advances the game and the bot in lockstep. The bot moves after each game step, so it decides
  // on the state that step has just left; swapping the two calls would make it act one frame
  // behind.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      game_.Step();
      app::autoplay::Step(engine(), bot_);
    }
  }

  // Everything a replay must repeat: clocks, the hero, the run, the wallet and every enemy.
  uint64_t StateHash() {
    // The hash takes in one byte at a time, xor first and then multiply, as FNV-1a does. Unsigned
    // arithmetic wraps by definition, so overflow is harmless, and the result depends on the order
    // in which values are mixed.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
      const auto* p = static_cast<const unsigned char*>(data);
      for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    // Hashes the raw bytes of a copy, so it suits plain numbers, bools and enums cast to int. A
    // struct with padding or a pointer would bring in bytes that differ between equal runs.
    auto mixValue = [&mix](auto v) { mix(&v, sizeof v); };
    mixValue(engine().frameCount());
    mixValue(engine().time());
    mixValue(engine().timeScale());
    // A manager or hero that does not exist adds nothing to the hash, so it can be taken at any
    // point of a run, even with no hero in the scene.
    if (const auto* hero = CharacterController::player()) {
      mixValue(hero->transform().position().x);
      mixValue(static_cast<int>(hero->state));
      mixValue(hero->hatOn);
    }
    if (const auto* run = SurvivalManager::instance()) {
      mixValue(run->score);
      mixValue(run->soulsGained);
    }
    if (const auto* director = NpcManager::instance()) {
      mixValue(director->numberOfWaves);
      mixValue(director->speed);
    }
    if (const auto* wallet = EconomyManager::instance()) mixValue(wallet->souls);
    // Enemies are mixed in the order the world visits them, so a replay must also keep its
    // components in the same order, not just hold the same set of enemies.
    engine().world().ForEachComponent([&](engine::Component& c) {
      if (const auto* npc = dynamic_cast<const Npc*>(&c)) {
        mixValue(npc->transform().position().x);
        mixValue(static_cast<int>(npc->state));
      }
    });
    // The tap count separates two runs that ended in the same state by different play.
    mixValue(bot_.taps);
    return h;
  }

 private:
  test::GameFixture game_;
  app::autoplay::Bot bot_;
};

TEST(Autoplay, ASeededRunRepeatsExactly) {
  // Each call builds its own BotRun and destroys it on return, so the second run with seed 11
  // starts only after the first engine is gone. State leaking from one run into the next would
  // show up as a different hash.
  auto play = [](uint64_t seed) {
    BotRun run(seed);
    run.Frames(3000);
    return std::make_pair(run.StateHash(), run.bot().taps);
  };
  const auto first = play(11);
  const auto second = play(11);
  EXPECT_EQ(first.first, second.first);
  // Two idle runs would also hash alike, so more than five taps are required to show that the
  // comparison covers real play.
  EXPECT_GT(first.second, 5) << "the bot played";
  EXPECT_NE(play(12).first, first.first) << "another seed plays another run";
}

TEST(Autoplay, AnswersTheTutorialPromptsAndFightsOn) {
  BotRun run(4);
  // The loop depends on this being a reference: the flags are read again after every frame as the
  // game sets them. It gives up after 60 * 90 = 5400 frames, and the three checks below then name
  // the tutorial that was not played.
  const auto& s = SetupManager::S();
  for (int i = 0; i < 60 * 90 && !(s.tutorial1Played && s.tutorial2Played && s.tutorial3Played);
       ++i)
    run.Frames(1);
  EXPECT_TRUE(s.tutorial1Played);
  EXPECT_TRUE(s.tutorial2Played);
  EXPECT_TRUE(s.tutorial3Played);
  // An ASSERT, because the next check dereferences the player.
  ASSERT_NE(CharacterController::player(), nullptr);
  EXPECT_NE(CharacterController::player()->state, CharacterController::States::Dead)
      << "the tutorial's enemies were all struck on their prompts";
  // A time scale of 1 shows that no prompt is still holding the fight.
  EXPECT_EQ(run.engine().timeScale(), 1.0f);
}

TEST(Autoplay, ReachesTheGameOverPopupAndReportsIt) {
  BotRun run(5, /*returning=*/true);
  int frames = 0;
  // The limit of 60 * 60 * 10 = 36000 frames turns a run that never ends into a failed assertion
  // instead of a hanging test.
  while (!app::autoplay::Finished(run.engine(), run.bot()) && frames < 60 * 60 * 10) {
    run.Frames(1);
    ++frames;
  }
  ASSERT_TRUE(app::autoplay::Finished(run.engine(), run.bot()));
  EXPECT_TRUE(SurvivalManager::instance()->gameOverPopUp->isOpen);
  EXPECT_GT(SurvivalManager::instance()->score, 0);
  // The loop stops at the first finished run, before the bot takes another step, so the count must
  // be exactly one.
  EXPECT_EQ(run.bot().runsFinished, 1);
}

// ---- the executable ----------------------------------------------------------------------------

std::string Binary() {
  // Without the variable the path is relative, so the test has to be started from the folder that
  // holds the binary.
  const char* bin = std::getenv("SOULSTREET_BIN");
  return bin ? bin : "./soulstreet";
}

// fork and exec, no shell; the game's own output goes to a file of the test's folder.
int RunGame(const std::vector<std::string>& args, const fs::path& output) {
  // Returns the game's exit status, or -1 when a signal ended it. A status of 127 comes from the
  // child itself when execv could not start the binary.
  const pid_t pid = ::fork();
  if (pid == 0) {
    FILE* out = std::fopen(output.c_str(), "w");
    if (out) {
      ::dup2(::fileno(out), 1);
      ::dup2(::fileno(out), 2);
    }
    std::string bin = Binary();
    // execv wants mutable, null-terminated char pointers, so the arguments are copied. The
    // pointers lead into `bin` and `copy`, which must not be resized or destroyed before the call.
    std::vector<std::string> copy = args;
    std::vector<char*> argv{bin.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(bin.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as an empty string, so the function can be used in failure
// messages without failing itself.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads int rows of the save store as other tools do.
class Store {
 public:
  // Opening read-only never creates a database, so a game that saved nothing fails here instead of
  // leaving an empty store to be queried.
  explicit Store(const fs::path& file) {
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  }
  ~Store() { sqlite3_close(db_); }
  // The int stored under `key`, or `absent`.
  int Int(const std::string& key, int absent) {
    sqlite3_stmt* st = nullptr;
    // `absent` is also the answer for a failed query or a row of another type. Callers pass a
    // value the check cannot accept, such as -1 for souls, so that a missing row fails.
    int value = absent;
    if (sqlite3_prepare_v2(db_, "SELECT type, value FROM prefs WHERE key = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      // The type column is compared first because sqlite3_column_int converts silently: a string
      // row holding '1200' would otherwise pass as the number 1200.
      if (sqlite3_step(st) == SQLITE_ROW &&
          std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "int") == 0)
        value = sqlite3_column_int(st, 1);
    }
    sqlite3_finalize(st);
    return value;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST(AutoplayExecutable, PlaysFromTheOpeningSceneThroughARunToGameOver) {
  testsupport::TempDir dir;
  const fs::path data = dir.path() / "data";
  const fs::path dump = dir.path() / "out.json";
  // No frame count, duration or quit command is passed, so the process has to leave by itself once
  // the bot's run is over.
  const int status = RunGame({"--headless", "--autoplay", "--seed", "5", "--data-dir",
                              data.string(), "--dump", dump.string()},
                             dir.path() / "output.txt");
  ASSERT_EQ(status, 0) << ReadFile(dir.path() / "output.txt");
  std::ifstream in(dump);
  ASSERT_TRUE(in) << "no dump";
  const nlohmann::json j = nlohmann::json::parse(in);

  EXPECT_EQ(j["scene"], 2);
  // Checked before the conversion below, since nlohmann::json throws when a value that is not a
  // number is converted to int.
  ASSERT_TRUE(j["score"].is_number());
  const int score = j["score"];
  EXPECT_GT(score, 0);
  EXPECT_EQ(j["lastScore"], score);
  EXPECT_EQ(j["tempHighScore"], score) << "no social id: the best is kept for the next sign-in";
  EXPECT_NE(std::find(j["openPopups"].begin(), j["openPopups"].end(), "GameOverPopup"),
            j["openPopups"].end());

  Store store(data / "prefs.sqlite3");
  const int souls = j["souls"];
  EXPECT_GT(souls, 0) << "kills earn souls";
  EXPECT_EQ(store.Int("souls", -1), souls) << "the souls were saved at the game over";
  EXPECT_EQ(store.Int("mastery", 0), j["mastery"].get<int>());
  EXPECT_EQ(store.Int("tutorial1Played", 0), 1);
  EXPECT_EQ(store.Int("tutorial2Played", 0), 1);
  EXPECT_EQ(store.Int("tutorial3Played", 0), 1);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(AutoplayExecutable, PlaysRunsBackToBackThroughTheGameOverPopupAndKeepsEverySoul) {
  test::TempDir dir;
  const fs::path data = dir.path() / "data";
  const fs::path dump = dir.path() / "out.json";
  // The bot plays for two and a half minutes, then lets the last run end on its own.
  dir.Write("script.txt", "150 autoplay off\n185 quit\n");
  // Switching the bot off at 150 s leaves 35 s until the quit for the last run to end. Nobody then
  // dismisses its popup, so the dump is written with it still open.
  const int status = RunGame(
      {"--headless", "--autoplay", "--seed", "11", "--script", (dir.path() / "script.txt").string(),
       "--data-dir", data.string(), "--dump", dump.string()},
      dir.path() / "output.txt");
  ASSERT_EQ(status, 0) << ReadFile(dir.path() / "output.txt");
  std::ifstream in(dump);
  ASSERT_TRUE(in) << "no dump";
  const nlohmann::json j = nlohmann::json::parse(in);
  ASSERT_NE(std::find(j["openPopups"].begin(), j["openPopups"].end(), "GameOverPopup"),
            j["openPopups"].end());
  Store store(data / "prefs.sqlite3");
  // Several game overs went through the popup (each one counted towards the review prompt),
  // and the wallet on disk is the wallet in play: no run's souls, doubled or not, went missing
  // or were saved twice.
  EXPECT_GE(store.Int("reviewShowCount", 0), 2);
  EXPECT_EQ(store.Int("FirstAdShown", 0), 1);
  // Both sides come from the same session, so the check needs no fixed amount. The default of -1
  // keeps a missing row from passing as an empty wallet.
  EXPECT_EQ(store.Int("souls", -1), j["souls"].get<int>());
  EXPECT_EQ(store.Int("jades", 0), j["jades"].get<int>());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(ScriptedExecutable, ASandboxPurchaseFromTheMainMenuCreditsItsJadesOnce) {
  test::TempDir dir;
  const fs::path data = dir.path() / "data";
  const fs::path dump = dir.path() / "out.json";
  // The store from the menu, the first product, and the sandbox's confirm dialog; the later
  // presses find nothing left to confirm.
  dir.Write(
      "script.txt",
      "1.5 click StoreClickled\n2.5 click BuyButtonPressed\n3.2 click ConfirmSandboxPurchase\n"
      "3.4 click ConfirmSandboxPurchase\n5 quit\n");
  const int status = RunGame({"--headless", "--script", (dir.path() / "script.txt").string(),
                              "--data-dir", data.string(), "--dump", dump.string()},
                             dir.path() / "output.txt");
  ASSERT_EQ(status, 0) << ReadFile(dir.path() / "output.txt");
  std::ifstream in(dump);
  ASSERT_TRUE(in) << "no dump";
  const nlohmann::json j = nlohmann::json::parse(in);
  Store store(data / "prefs.sqlite3");
  // The total must be 100 and not 200, although the confirm command is sent at 3.2 s and again at
  // 3.4 s.
  EXPECT_EQ(j["jades"], 100);
  EXPECT_EQ(store.Int("jades", 0), 100);
  // The store closed after the purchase.
  EXPECT_EQ(std::find(j["openPopups"].begin(), j["openPopups"].end(), "ShopPopup"),
            j["openPopups"].end());
  // One analytics line, in the data folder.
  std::ifstream lines(data / "analytics.jsonl");
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(lines, line);) events.push_back(nlohmann::json::parse(line));
  // A missing analytics file gives no events and fails here, before the first one is read.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "purchaseVerified_jades_100");
}

}  // namespace
}  // namespace game

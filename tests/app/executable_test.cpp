// Runs the real executable the way a player's launcher or CI does, then reads what it left on
// disk: the save store and the dump.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

std::string Binary() {
  const char* bin = std::getenv("SOULSTREET_BIN");
  return bin ? bin : "./soulstreet";
}

struct RunResult {
  int status = -1;
  std::string output;  // stdout and stderr together
};

// fork/exec, no shell: the arguments reach the game exactly as given, with `env` added to the
// environment.
RunResult RunGame(const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& env = {}) {
  int pipefd[2];
  EXPECT_EQ(::pipe(pipefd), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipefd[1], 1);
    ::dup2(pipefd[1], 2);
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    std::string bin = Binary();
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(bin.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipefd[1]);
  RunResult r;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) r.output.append(buf, n);
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("soulstreet-exe-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
  }
  // type:value of a row, as other tools read the store.
  std::string Row(const std::string& key) {
    sqlite3* db = nullptr;
    std::string out = "absent";
    if (sqlite3_open_v2((dir / "data" / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "SELECT type, value FROM prefs WHERE key = ?1", -1, &st, nullptr);
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW)
        out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + ":" +
              reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
  }
  fs::path dir;
};

TEST_F(ExecutableTest, BadCommandLinesExitWithStatusTwoAndOneLine) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--no-such-option"}, {"--headless"}, {"--frames", "x"}}) {
    RunResult r = RunGame(args);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
  std::ofstream(dir / "bad.txt") << "1 tap 0.5\n";
  RunResult r = RunGame({"--headless", "--script", (dir / "bad.txt").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("line 1"), std::string::npos) << r.output;
}

TEST_F(ExecutableTest, TwoLaunchesShareOneSaveStore) {
  const std::string data = (dir / "data").string();
  RunResult first = RunGame({"--headless", "--frames", "60", "--seed", "5", "--data-dir", data,
                             "--dump", (dir / "first.json").string()});
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(Row("hasCompensated"), "bool:1");
  nlohmann::json dump = ReadJson(dir / "first.json");
  for (const char* key :
       {"scene", "timeScale", "souls", "jades", "score", "lastScore", "dailyHighScore",
        "tempHighScore", "mastery", "rating", "socialId", "openPopups"})
    EXPECT_TRUE(dump.contains(key)) << key;
  EXPECT_EQ(dump["souls"], 0);
  EXPECT_EQ(dump["jades"], 0);
  EXPECT_EQ(dump["rating"], 1000);

  // The second launch finds the first one's store and moves nothing aside.
  RunResult second = RunGame({"--headless", "--seconds", "0.5", "--data-dir", data, "--dump",
                              (dir / "second.json").string(), "--log", (dir / "log.txt").string()});
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(Row("hasCompensated"), "bool:1");
  EXPECT_EQ(ReadJson(dir / "second.json")["jades"], 0);  // no compensation for a new player
  for (const auto& entry : fs::directory_iterator(dir / "data"))
    EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos);
}

// The whole way a player spends: from the main menu to the packs screen to buy and open a pack,
// then to the items screen to buy, wear and upgrade a dagger; the store holds all of it.
TEST_F(ExecutableTest, AScriptedVisitBuysAndOpensAPackAndBuysAndUpgradesAWeapon) {
  fs::create_directories(dir / "data");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "data" / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL "
                         "CHECK (type IN ('int','string','bool')), value NOT NULL);"
                         "INSERT INTO prefs VALUES ('souls','int',20000), ('jades','int',500);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  std::ofstream(dir / "shop.txt") << "2.0 click PacksClicked\n"
                                     "3.5 click OnBuy\n"
                                     "4.2 click PackBought\n"
                                     "5.0 click OnOpen\n"
                                     "7.0 click BackButtonPressed\n"
                                     "8.5 click ItemsClicked\n"
                                     "10.0 click ChangeItem 1\n"
                                     "10.8 click OpenBuyPopup\n"
                                     "11.6 click BuyWithSoul\n"
                                     "12.5 click UpgradeButtonPressed\n"
                                     "13.3 click UpgradeItem true\n"
                                     "14.5 quit\n";
  RunResult r =
      RunGame({"--headless", "--seed", "4", "--data-dir", (dir / "data").string(), "--script",
               (dir / "shop.txt").string(), "--dump", (dir / "dump.json").string()});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Row("packAmount0"), "int:0");
  EXPECT_EQ(Row("itemPurchaseStateweaponsdagger1"), "int:1");
  EXPECT_EQ(Row("equippedweapons"), "string:dagger1");
  EXPECT_EQ(Row("itemLevelweaponsdagger1"), "int:2");
  EXPECT_EQ(Row("souls"), "int:14000");  // 1000 for the dagger, 5000 for its second level
  nlohmann::json dump = ReadJson(dir / "dump.json");
  EXPECT_EQ(dump["scene"], 1);
  EXPECT_GT(dump["jades"].get<int>(), 450);  // 50 for the pack, a few won from it
  EXPECT_EQ(Row("jades"), "int:" + std::to_string(dump["jades"].get<int>()));
}

TEST_F(ExecutableTest, HeadlessScreenshotIsWritten) {
  const std::string shot = (dir / "shot.png").string();
  RunResult r = RunGame({"--headless", "--seconds", "1.5", "--data-dir", (dir / "data").string(),
                         "--screenshot", shot, "--at", "1", "--width", "640", "--height", "360"});
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_TRUE(fs::exists(shot));
  std::ifstream in(shot, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

// In a window the night colour is presented before the sound device is opened, the opening
// scene built or any of its pictures and texts rasterised; the start-up line still names the
// sound device opened after it, and the first screen follows.
TEST_F(ExecutableTest, TheWindowShowsItsFirstFrameBeforeTheSoundAndTheScene) {
  RunResult r = RunGame({"--frames", "3", "--data-dir", (dir / "data").string()},
                        {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_EQ(r.status, 0) << r.output;
  const size_t at = r.output.find("First frame after ");
  ASSERT_NE(at, std::string::npos) << r.output;
  const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
  EXPECT_NE(line.find("before the sound device, the scene or any picture"), std::string::npos)
      << line;
  EXPECT_NE(line.find("video driver offscreen"), std::string::npos) << line;
  EXPECT_NE(line.find("audio dummy"), std::string::npos) << line;
  int frameMs = -1, screenMs = -1;
  ASSERT_EQ(std::sscanf(line.c_str(), "First frame after %d ms", &frameMs), 1) << line;
  const size_t screen = line.find("first screen after ");
  ASSERT_NE(screen, std::string::npos) << line;
  ASSERT_EQ(std::sscanf(line.c_str() + screen, "first screen after %d ms", &screenMs), 1) << line;
  EXPECT_LE(frameMs, screenMs) << line;
}

// A first run: Escape during the first tutorial prompt, then a player's taps on the pause menu's
// toggles every half second for twenty seconds, then Resume. The taps must neither answer the
// prompt nor let the fight run behind the menu, and Resume must bring back the waiting prompt
// with nothing left over it; the game then plays on.
TEST_F(ExecutableTest, ThePauseMenuOverATutorialPromptHoldsTheFightAndLetsItGoOn) {
  std::string script = "0.5 click SurvivalClicked\n8 key escape\n";
  for (int i = 0; i <= 40; ++i) {
    const double t = 8.5 + 0.5 * i;
    script += std::to_string(t) + " tap 0.635 0.628\n" + std::to_string(t) + " tap 0.365 0.628\n";
  }
  script += "32 click Close\n";
  for (const bool playOn : {false, true}) {
    SCOPED_TRACE(playOn ? "playing on" : "at the prompt");
    const fs::path file = dir / (playOn ? "on.txt" : "prompt.txt");
    std::ofstream(file) << script << (playOn ? "33 autoplay on\n50 quit\n" : "33 quit\n");
    const fs::path data = dir / (playOn ? "data-on" : "data-prompt");
    const fs::path dump = dir / (playOn ? "on.json" : "prompt.json");
    RunResult r = RunGame({"--headless", "--seed", "7", "--language", "French", "--data-dir",
                           data.string(), "--script", file.string(), "--dump", dump.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json j = ReadJson(dump);
    EXPECT_EQ(j["scene"], 2);
    if (!playOn) {
      EXPECT_EQ(j["score"], 0);
      EXPECT_EQ(j["timeScale"], 0.0) << "the prompt waits again";
      EXPECT_EQ(j["openPopups"], nlohmann::json::array({"HUD"}));
    } else {
      EXPECT_GT(j["score"].get<int>(), 0) << "the fight went on";
      EXPECT_NE(j["timeScale"], 0.0);
    }
  }
}
}  // namespace

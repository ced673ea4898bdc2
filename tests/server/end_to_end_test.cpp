// The game and the server together: the real soulstreet-server on a free loopback port, the real
// game headless with autoplay and a social id in its store, and the score of its run on the board.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

// Handed to posix_spawn so that the children inherit this process's environment.
extern char** environ;

namespace server_test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Starts a program with its standard output sent to a file and returns its pid, or -1 on failure.
// args[0] must be a path, as posix_spawn does not search PATH. The caller has to wait for the
// child.
pid_t Spawn(std::vector<std::string> args, const fs::path& out) {
  std::vector<char*> argv;
  // The pointers refer to the strings in args, so args must not change or go away before the spawn
  // call. The list has to end in a null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // posix_spawn reports failure through its return value and leaves pid unspecified, so pid is set
  // back to -1.
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// A file that can't be opened reads as an empty string, which lets the start-up loop poll without
// a special case.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The save store as the game keeps it, holding only the player's social id.
void WriteStoreWithSocialId(const fs::path& file, const std::string& id) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves just this helper, and the calling test carries on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL "
                         "CHECK (type IN ('int','string','bool')), value NOT NULL)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES ('socialId', 'string', ?1)", -1, &s,
                               nullptr),
            SQLITE_OK);
  // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
  sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
  // The statement must be finalized first, because sqlite3_close refuses to close a connection
  // that still has one open.
  sqlite3_finalize(s);
  sqlite3_close(db);
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. A leftover directory from an
    // earlier process with the same id is removed first.
    work_ = fs::temp_directory_path() / ("soulstreet-e2e-" + std::to_string(getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_ / "data");
    // Port 0 lets the system choose a free port, which is why it has to be read back from the
    // server's output.
    server_ = Spawn({SOULSTREET_SERVER_BIN, "--port", "0", "--db",
                     (work_ / "boards.sqlite3").string(), "--log", (work_ / "server.log").string()},
                    work_ / "server.out");
    ASSERT_GT(server_, 0);
    // The server prints its address once it listens.
    for (int i = 0; i < 1000 && port_ == 0; ++i) {
      const std::string out = ReadFile(work_ / "server.out");
      // The marker follows the port, so finding it also means the number is written in full. In
      // ":8123/ (" the search back from the slash finds the colon, and stoi stops at the slash,
      // giving 8123.
      const size_t end = out.find("/ (");
      if (end != std::string::npos)
        port_ = std::stoi(out.substr(out.rfind(':', end) + 1));
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(port_, 0) << "the server did not start";
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed. The check matters because kill with a pid of -1 would
    // signal every process this user may signal.
    if (server_ > 0) {
      kill(server_, SIGTERM);
      int status = 0;
      // Waiting reaps the child and makes sure it has ended before its files are removed.
      waitpid(server_, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the server stops cleanly";
    }
    fs::remove_all(work_);
  }

  fs::path work_;
  pid_t server_ = -1;
  int port_ = 0;
};

TEST_F(EndToEnd, TheScoreOfAHeadlessRunAppearsOnTheDailyBoard) {
  const fs::path data = work_ / "data";
  // The temporary stream is closed at the end of this statement, so the settings are on disk
  // before the game starts.
  std::ofstream(data / "settings.json")
      << json{{"leaderboardBaseUrl", "http://127.0.0.1:" + std::to_string(port_) + "/"}}.dump();
  WriteStoreWithSocialId(data / "prefs.sqlite3", "e2e-player");

  const pid_t game = Spawn({SOULSTREET_GAME_BIN, "--headless", "--autoplay", "--seed", "7",
                            "--data-dir", data.string(), "--dump", (work_ / "dump.json").string()},
                           work_ / "game.out");
  ASSERT_GT(game, 0);
  int status = 0;
  // The dump and the board are read after the game has exited, so the score must be posted by
  // then.
  waitpid(game, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(work_ / "game.out");
  const json dump = json::parse(ReadFile(work_ / "dump.json"));
  const int score = dump.at("lastScore");
  ASSERT_GT(score, 0) << "the bot scores in its run";

  httplib::Client client("127.0.0.1", port_);
  auto board = client.Get("/getDailyLeaderboardData.php?playerId=e2e-player");
  ASSERT_TRUE(board && board->status == 200);
  const json rows = json::parse(board->body);
  // The database is new for this test, so the run's player must be alone on the board.
  ASSERT_EQ(rows.size(), 1u) << board->body;
  EXPECT_EQ(rows[0]["playerId"], "e2e-player");
  // Board scores and multipliers are text while the ranking is a number, so the dumped values are
  // converted before comparing.
  EXPECT_EQ(rows[0]["dailyHighScore"], std::to_string(score));
  EXPECT_EQ(rows[0]["multiplier"], std::to_string(dump.at("mastery").get<int>()));
  EXPECT_EQ(rows[0]["ranking"], 1);

  auto page = client.Get("/board/daily?player=e2e-player");
  ASSERT_TRUE(page && page->status == 200);
  EXPECT_NE(page->body.find("<tr class=\"you\"><td class=\"rank\">1</td>"), std::string::npos);
  EXPECT_NE(page->body.find("<td class=\"score\">" + std::to_string(score) + "</td>"),
            std::string::npos);
  // The server's own log confirms that the score arrived through the posting endpoint.
  EXPECT_NE(ReadFile(work_ / "server.log").find("GET /dailyScorePost.php 200"), std::string::npos);
}

}  // namespace
}  // namespace server_test

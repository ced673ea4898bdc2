#pragma once
// The real executable as a child process, for tests that feed it files, stores and scripts:
// fork/exec with no shell, so every argument reaches the game exactly as given.
//
//   GameRun r = RunGame({"--headless", "--frames", "10", "--data-dir", dir});
//   EXPECT_EQ(r.status, 0) << r.output;
//
// GameInstall gives a private copy of the installation (the executable beside its own assets
// folder), so that a test can break a shipped data file without touching the real one.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace game::test {

// The executable under test: $SOULSTREET_BIN (set by CTest), else ./soulstreet.
std::string GameBinary();

struct GameRun {
  int status = -1;     // the exit status; -1 when the process did not exit normally
  int signal = 0;      // the signal that ended it, if one did
  std::string output;  // stdout and stderr together
  long peakKb = 0;     // its peak resident memory
  double seconds = 0;  // wall time from start to exit
};

struct GameRunOptions {
  std::string binary;  // empty: GameBinary()
  uid_t uid = 0;       // when not 0 (and this process is root), the child runs as this user
  std::vector<std::pair<std::string, std::string>> env;  // set in the child only
};

GameRun RunGame(const std::vector<std::string>& args, const GameRunOptions& options = {});

// Starts the game without waiting; its output goes to `outputFile`. FinishGame waits for it.
pid_t StartGame(const std::vector<std::string>& args, const std::string& outputFile,
                const GameRunOptions& options = {});
GameRun FinishGame(pid_t pid, const std::string& outputFile);

// The output's lines, without empty ones.
std::vector<std::string> Lines(const std::string& output);

class GameInstall {
 public:
  // Builds the copy inside `dir`: dir/soulstreet and dir/assets, whose Data folder holds copies
  // of the shipped files; the other asset folders are links to the shipped ones, or copies too
  // with `copyAll` (for a game run as another user, who may not reach the source tree).
  explicit GameInstall(const std::filesystem::path& dir, bool copyAll = false);
  const std::string& binary() const { return binary_; }
  std::filesystem::path DataFile(const std::string& relative) const {
    return assets_ / "Data" / relative;
  }
  // Replaces a shipped data file ("Config.json", "Translations/French.json").
  void Write(const std::string& relative, const std::string& text) const;

 private:
  std::string binary_;
  std::filesystem::path assets_;
};

}  // namespace game::test

#pragma once
// The executable's command line, as the README documents it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  std::optional<double> seconds;
  std::optional<int64_t> frames;
  double fps = 60;
  std::optional<uint64_t> seed;
  std::string dataDir;
  std::string language;
  std::string scriptFile;
  bool autoplay = false;
  bool fpsOverlay = false;  // frame time and frames a second in a corner (F3 toggles it)
  std::string screenshotFile;
  double screenshotAt = 0;
  std::string logFile;
  std::string dumpFile;
  std::string recordFile;       // every input of the game, in the script format
  std::string saveJournalFile;  // every save as the store reports it, for crash tests
  std::string statsFile;        // a line of memory, open files and store size now and then
  double statsEvery = 60;       // seconds of game time between those lines
  int width = 0;
  int height = 0;
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  // one line; empty when the command line is good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app

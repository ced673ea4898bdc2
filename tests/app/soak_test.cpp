// A long session of the real executable: the autoplay bot plays run after run (fights, game
// overs, rewards, the items and packs screens with their shopping, the main menu) and the game
// writes its statistics every so often. After a warm-up nothing may keep growing: resident
// memory and the live heap stay within a slack of the warm-up's peak, no file descriptor is
// left open, the write-ahead log is folded back into the store before it grows past its
// interval, and the store holds what the game keeps, not something per run played.
//
// `./run test` plays ten minutes of game time on the sanitized build with loose bounds;
// `./run soak` plays a day (SOULSTREET_SOAK_SECONDS=86400) on the optimised build with tight ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/game_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Scene numbers as the statistics count their entries.
constexpr int kMainMenu = 0, kItems = 1, kFight = 2, kPacks = 4;
constexpr const char* kScreenNames[] = {"main menu", "items", "fight", "", "packs"};

// The store's pages and its log's frames (a page and a 24-byte header; the log has a 32-byte
// header), and the commits after which the store folds its log back into the file.
constexpr int64_t kPage = 4096;
constexpr int64_t kLogFrame = kPage + 24;
constexpr int64_t kFoldEvery = 100;

struct Bounds {
  double seconds;
  double every;   // seconds of game time between samples
  double warmUp;  // seconds of game time before the level is taken
  int64_t residentSlackKb;
  int64_t heapSlack;
  int64_t storeSlack;
  int keySlack;
  int64_t textSlack;
  int fightsAfterWarmUp;
};

Bounds SessionBounds() {
  if (const char* asked = std::getenv("SOULSTREET_SOAK_SECONDS"); asked && std::atof(asked) > 0) {
    const double seconds = std::atof(asked);
    return {seconds, 60, std::min(3600.0, seconds / 4), 4 * 1024, 1 << 20, 2 * kPage, 64, 4096, 20};
  }
  // Under the sanitizers the heap and the memory around it are larger and vary more.
  return {600, 20, 180, 16 * 1024, 768 << 10, 4 * kPage, 32, 2048, 2};
}

struct Sample {
  double seconds = 0;
  int64_t frames = 0;
  int64_t residentKb = 0, heapBytes = 0, openFiles = 0;
  int64_t storeBytes = 0, walBytes = 0, storeKeys = 0, storeTextBytes = 0;
  std::vector<int64_t> sceneLoads;
  int64_t runs = 0, purchases = 0, upgrades = 0, packsOpened = 0;

  int64_t Loads(int scene) const {
    return static_cast<size_t>(scene) < sceneLoads.size() ? sceneLoads[static_cast<size_t>(scene)]
                                                          : 0;
  }
};

std::vector<Sample> ReadSamples(const fs::path& file) {
  std::vector<Sample> samples;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const json j = json::parse(line, nullptr, false);
    if (j.is_discarded()) {
      ADD_FAILURE() << "not a statistics line: " << line;
      continue;
    }
    Sample s;
    s.seconds = j.value("seconds", 0.0);
    s.frames = j.value("frames", int64_t{0});
    s.residentKb = j.value("residentKb", int64_t{-1});
    s.heapBytes = j.value("heapBytes", int64_t{-1});
    s.openFiles = j.value("openFiles", int64_t{-1});
    s.storeBytes = j.value("storeBytes", int64_t{-1});
    s.walBytes = j.value("walBytes", int64_t{-1});
    s.storeKeys = j.value("storeKeys", int64_t{-1});
    s.storeTextBytes = j.value("storeTextBytes", int64_t{-1});
    s.sceneLoads = j.value("sceneLoads", std::vector<int64_t>{});
    const json bot = j.value("bot", json::object());
    s.runs = bot.value("runs", int64_t{0});
    s.purchases = bot.value("purchases", int64_t{0});
    s.upgrades = bot.value("upgrades", int64_t{0});
    s.packsOpened = bot.value("packsOpened", int64_t{0});
    samples.push_back(std::move(s));
  }
  return samples;
}

std::string Figures(const Sample& s) {
  char text[256];
  std::snprintf(text, sizeof text,
                "t=%.0fs runs=%lld rss=%lld KB heap=%lld B fds=%lld store=%lld B wal=%lld B "
                "keys=%lld text=%lld B",
                s.seconds, static_cast<long long>(s.runs), static_cast<long long>(s.residentKb),
                static_cast<long long>(s.heapBytes), static_cast<long long>(s.openFiles),
                static_cast<long long>(s.storeBytes), static_cast<long long>(s.walBytes),
                static_cast<long long>(s.storeKeys), static_cast<long long>(s.storeTextBytes));
  return text;
}

// The most a measure reached over some samples.
int64_t Peak(const std::vector<Sample>& samples, int64_t Sample::*measure) {
  int64_t peak = 0;
  for (const Sample& s : samples) peak = std::max(peak, s.*measure);
  return peak;
}

// The statistics come at whole multiples of the interval from the first frame, and once more at
// the end; a file that cannot be written stops the game at once.
TEST(Soak, TheStatisticsComeAtTheirIntervalAndEndWithTheSession) {
  testsupport::TempDir work;
  const fs::path stats = work.path() / "stats.jsonl";
  const auto run = game::test::RunGame({"--headless", "--frames", "270", "--data-dir",
                                        (work.path() / "data").string(), "--stats", stats.string(),
                                        "--stats-every", "1.5"});
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<Sample> samples = ReadSamples(stats);
  std::vector<int64_t> frames;
  for (const Sample& s : samples) frames.push_back(s.frames);
  EXPECT_EQ(frames, (std::vector<int64_t>{1, 90, 180, 270}));
  ASSERT_FALSE(samples.empty());
  EXPECT_GT(samples.back().residentKb, 0);
  EXPECT_GT(samples.back().openFiles, 2);
  EXPECT_GT(samples.back().storeKeys, 0);
  EXPECT_EQ(samples.back().Loads(kMainMenu), 1);

  const auto refused = game::test::RunGame({"--headless", "--frames", "10", "--data-dir",
                                            (work.path() / "data").string(), "--stats",
                                            (work.path() / "no" / "such" / "folder").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("cannot write the statistics"), std::string::npos)
      << refused.output;
}

TEST(Soak, ALongSessionKeepsMemoryOpenFilesAndTheStoreFlat) {
  const Bounds b = SessionBounds();
  testsupport::TempDir work;
  const fs::path stats = work.path() / "stats.jsonl";
  const fs::path data = work.path() / "data";
  // A small quarantine lets the sanitized build's freed memory be reused, as it would be without
  // the sanitizer, so its resident memory can level off; the optimised build ignores it.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  game::test::GameRunOptions options;
  options.env.push_back(
      {"ASAN_OPTIONS", std::string(sanitizer && *sanitizer ? sanitizer + std::string(":") : "") +
                           "quarantine_size_mb=4"});
  char seconds[32], every[32];
  std::snprintf(seconds, sizeof seconds, "%.0f", b.seconds);
  std::snprintf(every, sizeof every, "%.0f", b.every);
  const game::test::GameRun run = game::test::RunGame(
      {"--headless", "--autoplay", "--seconds", seconds, "--seed", "5", "--data-dir", data.string(),
       "--stats", stats.string(), "--stats-every", every},
      options);
  ASSERT_EQ(run.status, 0) << run.output.substr(0, 4000);

  const std::vector<Sample> samples = ReadSamples(stats);
  ASSERT_GE(samples.size(), static_cast<size_t>(b.seconds / b.every)) << "too few samples";
  std::vector<Sample> warm, after;
  for (const Sample& s : samples) (s.seconds <= b.warmUp + b.every / 2 ? warm : after).push_back(s);
  ASSERT_FALSE(after.empty());
  const Sample& start = samples.front();
  const Sample& level = warm.back();
  const Sample& end = samples.back();
  ASSERT_GE(start.residentKb, 0) << "the statistics lack the process's usage";
  std::printf("[ soak ] %.0f s of game time (%lld frames) in %.1f s: %.0f frames a second\n",
              end.seconds, static_cast<long long>(end.frames), run.seconds,
              static_cast<double>(end.frames) / std::max(run.seconds, 1e-3));
  std::printf("[ soak ] start   %s\n[ soak ] warm-up %s\n[ soak ] end     %s\n",
              Figures(start).c_str(), Figures(level).c_str(), Figures(end).c_str());

  // The session went through every screen the bot plays, back to back, and shopped on them.
  for (int scene : {kMainMenu, kItems, kFight, kPacks})
    EXPECT_GT(end.Loads(scene), 0) << kScreenNames[scene] << " was never entered";
  EXPECT_GE(end.Loads(kFight) - level.Loads(kFight), b.fightsAfterWarmUp)
      << "too few runs after the warm-up";
  EXPECT_GT(end.purchases + end.upgrades, 0) << "nothing was bought or upgraded";
  EXPECT_GT(end.packsOpened, 0) << "no pack was opened";

  // Nothing after the warm-up rises past what the warm-up reached, beyond the slack.
  struct Measure {
    const char* name;
    int64_t Sample::*field;
    int64_t slack;
  };
  const Measure measures[] = {
      {"resident memory (KB)", &Sample::residentKb, b.residentSlackKb},
      {"live heap (bytes)", &Sample::heapBytes, b.heapSlack},
      {"open file descriptors", &Sample::openFiles, 0},
      {"store file (bytes)", &Sample::storeBytes, b.storeSlack},
      {"stored keys", &Sample::storeKeys, b.keySlack},
      {"stored text (bytes)", &Sample::storeTextBytes, b.textSlack},
  };
  for (const Measure& m : measures) {
    const int64_t peak = Peak(warm, m.field);
    for (const Sample& s : after)
      if (s.*m.field > peak + m.slack) {
        ADD_FAILURE() << m.name << " grew to " << s.*m.field << " at " << s.seconds
                      << " s of game time, past the warm-up's " << peak << " + " << m.slack;
        break;
      }
  }
  // The log never holds much more than the commits between two folds (a joint save writes a few
  // pages at once).
  const int64_t logBound = 32 + (kFoldEvery + 16) * kLogFrame;
  for (const Sample& s : samples)
    if (s.walBytes > logBound) {
      ADD_FAILURE() << "the store's log grew to " << s.walBytes << " bytes at " << s.seconds
                    << " s of game time, past " << logBound;
      break;
    }
}

}  // namespace

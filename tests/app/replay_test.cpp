// Recorded games: a recording made headless plays back, without the bot, to the same end state
// on the same seed and data; the committed recording of ours still reaches the state it
// recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/game_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using game::test::RunGame;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

nlohmann::json ReadDump(const fs::path& path) {
  const std::string text = ReadFile(path);
  EXPECT_FALSE(text.empty()) << path;
  return text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text);
}

// The hash the recording says its game ended with, from its "# end stateHash H" line.
std::string RecordedHash(const std::string& recording) {
  const std::string marker = "# end stateHash ";
  const auto at = recording.rfind(marker);
  if (at == std::string::npos) return {};
  const auto end = recording.find('\n', at);
  return recording.substr(at + marker.size(), end - at - marker.size());
}

// Plays `script` on a fresh data folder and returns the dump.
nlohmann::json Replay(const fs::path& script, const std::string& seed, const fs::path& work,
                      const std::string& name) {
  const auto r = RunGame({"--headless", "--seed", seed, "--script", script.string(), "--data-dir",
                          (work / name).string(), "--dump", (work / (name + ".json")).string()});
  EXPECT_EQ(r.status, 0) << r.output;
  return ReadDump(work / (name + ".json"));
}

TEST(Replay, AnAutoplayRunPlaysBackWithoutTheBotToTheSameEnd) {
  testsupport::TempDir work;
  const fs::path recording = work.path() / "run.script";
  const auto played = RunGame({"--headless", "--autoplay", "--seed", "11", "--data-dir",
                               (work.path() / "played").string(), "--record", recording.string(),
                               "--dump", (work.path() / "played.json").string()});
  ASSERT_EQ(played.status, 0) << played.output;
  const nlohmann::json original = ReadDump(work.path() / "played.json");
  const std::string text = ReadFile(recording);
  ASSERT_NE(text.find(" tap "), std::string::npos) << text;
  EXPECT_EQ(text.find("autoplay"), std::string::npos) << "the bot's switch is not an input";
  ASSERT_TRUE(original.contains("stateHash"));
  EXPECT_EQ(RecordedHash(text), original["stateHash"]);

  const nlohmann::json replayed = Replay(recording, "11", work.path(), "replayed");
  EXPECT_EQ(replayed["stateHash"], original["stateHash"]);
  for (const char* field : {"scene", "score", "souls", "lastScore", "openPopups"})
    EXPECT_EQ(replayed[field], original[field]) << field;

  // The hash sees the game's own randomness: the same taps on another seed end elsewhere.
  const nlohmann::json otherSeed = Replay(recording, "12", work.path(), "other-seed");
  EXPECT_NE(otherSeed["stateHash"], original["stateHash"]);
}

TEST(Replay, ARecordingOfAScriptPlaysBackLikeTheScript) {
  testsupport::TempDir work;
  // Taps on both halves, a key, a click that reaches a button and one that reaches none.
  work.Write("input.script",
             "0.5 click SurvivalClicked\n"
             "2 tap 0.75 0.4\n"
             "2.5 key left\n"
             "3 click NoSuchHandler\n"
             "3.25 tap 0.25 0.4\n"
             "5 quit\n");
  const fs::path recording = work.path() / "again.script";
  const auto r =
      RunGame({"--headless", "--seed", "5", "--script", (work.path() / "input.script").string(),
               "--record", recording.string(), "--data-dir", (work.path() / "first").string(),
               "--dump", (work.path() / "first.json").string()});
  ASSERT_EQ(r.status, 0) << r.output;
  const nlohmann::json first = ReadDump(work.path() / "first.json");
  const std::string text = ReadFile(recording);
  for (const char* line : {"0.500000 click SurvivalClicked", "2.500000 key left",
                           "3.000000 click NoSuchHandler", "5.000000 quit"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  EXPECT_EQ(Replay(recording, "5", work.path(), "second")["stateHash"], first["stateHash"]);
}

TEST(Replay, TheRecordingCannotReplaceTheScriptItPlays) {
  testsupport::TempDir work;
  work.Write("s.script", "1 quit\n");
  const std::string script = (work.path() / "s.script").string();
  const auto r = RunGame({"--headless", "--script", script, "--record", script});
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_EQ(ReadFile(script), "1 quit\n");
  const auto unwritable =
      RunGame({"--headless", "--frames", "2", "--data-dir", (work.path() / "d").string(),
               "--record", (work.path() / "no-such-folder" / "r.script").string()});
  EXPECT_EQ(unwritable.status, 1) << unwritable.output;
}

// The recording of ours in tests/app/replays: the game must still end where it ended when it was
// recorded. A change to the fight, the waves or the saves changes that end: record it again with
//   ./build-test/soulstreet --headless --autoplay --seed 7 --data-dir "$(mktemp -d)"
//     --record tests/app/replays/autoplay-seed7.script   (one command line)
TEST(Replay, OurRecordedRunReachesTheStateItRecorded) {
  // The test build reads the assets of the source tree, beside which the tests live.
  const fs::path recording = fs::path(SOULSTREET_ASSET_DIR).parent_path() / "tests" / "app" /
                             "replays" / "autoplay-seed7.script";
  const std::string expected = RecordedHash(ReadFile(recording));
  ASSERT_FALSE(expected.empty()) << recording;
  testsupport::TempDir work;
  EXPECT_EQ(Replay(recording, "7", work.path(), "ours")["stateHash"], expected)
      << "the recorded run ends elsewhere now; if the game changed on purpose, record it again "
         "(see the comment above this test)";
}

}  // namespace

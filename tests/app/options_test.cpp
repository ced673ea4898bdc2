/*
 * Feeds command lines and timed input scripts to the app's parsers as in-memory text, then checks
 * the parsed fields or the error text. Bad input is held in tables of input and expected message
 * fragment, so a new case is one more row. The last test also goes through a file: a recorder
 * writes a click into a temporary directory, and the script loader must read the same click back.
 */
#include <gtest/gtest.h>

#include "app/options.h"
#include "app/recorder.h"
#include "app/script.h"
#include "support/temp_dir.h"

namespace {

struct BadLine {
  std::vector<std::string> args;
  // A fragment to find anywhere in the error, not the whole message, so wording around it can
  // change without breaking the row.
  const char* mentions;
};

TEST(OptionsTest, BadCommandLinesGiveOneClearLine) {
  // Arguments start at the first option, with no program name in front. Text that some number
  // parsers accept, such as nan or -3, has to be refused here too.
  const BadLine cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames takes a whole number"},
      {{"--frames", "-3"}, "--frames takes a whole number"},
      {{"--fps", "0"}, "--fps takes a number from 1 to 1000"},
      {{"--seconds", "nan"}, "--seconds takes a number"},
      {{"--seconds", "2", "--frames", "5"}, "cannot be used together"},
      {{"--width", "800"}, "--width and --height go together"},
      {{"--headless"}, "--headless needs"},
      {{"--stats-every", "0"}, "--stats-every takes a number of seconds > 0"},
  };
  for (const auto& c : cases) {
    auto r = app::ParseOptions(c.args);
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

TEST(OptionsTest, GoodCommandLinesFillTheOptions) {
  auto r = app::ParseOptions({"--headless", "--frames", "60",         "--seed",        "42",
                              "--data-dir", "/tmp/d",   "--language", "French",        "--fps",
                              "30",         "--dump",   "out.json",   "--screenshot",  "s.png",
                              "--at",       "1.5",      "--width",    "640",           "--height",
                              "360",        "--stats",  "s.jsonl",    "--stats-every", "30"});
  // Stops the test on a parse error, so the dereferences of frames and seed below are not reached
  // with nothing in them.
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(*r.options.frames, 60);
  EXPECT_EQ(*r.options.seed, 42u);
  EXPECT_EQ(r.options.language, "French");
  EXPECT_DOUBLE_EQ(r.options.fps, 30);
  EXPECT_DOUBLE_EQ(r.options.screenshotAt, 1.5);
  EXPECT_EQ(r.options.width, 640);
  EXPECT_EQ(r.options.statsFile, "s.jsonl");
  EXPECT_DOUBLE_EQ(r.options.statsEvery, 30);
  // A headless run may also end with its script's quit, or with the autoplay bot's game over.
  EXPECT_EQ(app::ParseOptions({"--headless", "--script", "s.txt"}).error, "");
  EXPECT_EQ(app::ParseOptions({"--headless", "--autoplay"}).error, "");
}

TEST(ScriptTest, ParsesEveryVerbAndSortsByTime) {
  app::Script s;
  std::string error;
  ASSERT_TRUE(
      app::ParseScript("# warm-up\n"
                       "2.0 click SurvivalClicked\n"
                       "0.5 tap 0.75 0.4   # right half\n"
                       "3 click ChangeCategory 2\n"
                       "4 key escape\n"
                       "5 autoplay on\n"
                       "6 pad start\n"
                       "\n"
                       "9 quit\n",
                       s, error))
      << error;
  // Nine lines give seven events: the comment line and the blank one add none, while quit counts
  // as one. The assert also guards the indexing below.
  ASSERT_EQ(s.events.size(), 7u);
  // The tap is written second but comes first, because 0.5 sorts before 2.0.
  EXPECT_EQ(s.events[0].kind, app::ScriptEvent::Kind::Tap);
  EXPECT_FLOAT_EQ(s.events[0].x, 0.75f);
  EXPECT_EQ(s.events[1].method, "SurvivalClicked");
  EXPECT_FALSE(s.events[1].hasArgument);
  // The argument stays text, even when it looks like a number.
  EXPECT_EQ(s.events[2].argument, "2");
  EXPECT_EQ(s.events[3].key, "escape");
  EXPECT_TRUE(s.events[4].on);
  EXPECT_EQ(s.events[5].kind, app::ScriptEvent::Kind::Pad);
  EXPECT_EQ(s.events[5].key, "start");
  EXPECT_TRUE(s.hasQuit());
}

TEST(ScriptTest, BadLinesNameTheirLine) {
  // One character over the limit: 200 + 1 + 56 = 257, so the space between method and argument
  // counts towards the 256.
  const std::string longClick = "1 click " + std::string(200, 'M') + " " + std::string(56, 'A');
  const std::pair<std::string, const char*> cases[] = {
      {"1 tap 2 0.5", "line 1: tap takes X and Y"},
      {"soon tap 0.5 0.5", "line 1: 'soon' is not a time"},
      {"\n1 jump", "line 2: unknown verb 'jump'"},
      {"1 key up", "line 1: key takes left, right or escape"},
      {"1 pad x", "line 1: pad takes left, right, up, down, a, b or start"},
      {"1 autoplay maybe", "line 1: autoplay takes on or off"},
      {"1 quit now", "line 1: unexpected 'now'"},
      {"1 click", "line 1: click takes a method name"},
      {longClick, "line 1: a click's method and argument take at most 256 characters"},
  };
  for (const auto& [text, expected] : cases) {
    app::Script s;
    std::string error;
    EXPECT_FALSE(app::ParseScript(text, s, error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
}

// The reader takes back every line a recording writes, however long the click and late the
// time: a recording the game refused to play back would be lost.
TEST(ScriptTest, TheLongestClickRecordsIntoALineTheReaderTakes) {
  // Exactly at the limit: 200 + 1 + 55 = 256.
  const std::string method(200, 'M'), argument(55, 'A');
  app::Script s;
  std::string error;
  // Shows that the reader takes this click at an ordinary time, so a later failure points to the
  // recorded line rather than the click's length.
  ASSERT_TRUE(app::ParseScript("3 click " + method + " " + argument, s, error)) << error;
  // Declared before the recorder, so it is destroyed after it and the directory outlives the
  // recorder's use of the file.
  testsupport::TempDir dir;
  const std::string path = (dir.path() / "recording.script").string();
  app::Recorder recorder;
  ASSERT_TRUE(recorder.Open(path, error)) << error;
  // An extreme time: 1e300 written out in plain decimal has 301 digits before the point, more than
  // the whole click.
  recorder.Click(1e300, method, &argument);
  // Must come before LoadScript, so that the recording is finished when it is read back.
  ASSERT_TRUE(recorder.Close());
  app::Script replayed;
  ASSERT_TRUE(app::LoadScript(path, replayed, error)) << error;
  ASSERT_EQ(replayed.events.size(), 1u);
  EXPECT_EQ(replayed.events[0].method, method);
  EXPECT_EQ(replayed.events[0].argument, argument);
}

}  // namespace

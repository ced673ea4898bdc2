// The analytics stand-in: one valid JSON object per event, appended, with a UTC timestamp.

#include "engine/analytics_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "support/game_fixture.h"

namespace engine {
namespace {

// Reads the file back line by line without the newlines. The newline that ends the last event adds
// no empty entry, so the size equals the number of events, and a file that can't be opened gives
// an empty list.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(JsonLinesAnalyticsTest, EveryEventIsOneValidJsonLineWithItsNameAndAUtcTime) {
  game::test::TempDir dir;
  const std::string path = (dir.path() / "analytics.jsonl").string();
  // The seeded line ends in a newline, so the first event appended starts a line of its own.
  dir.Write("analytics.jsonl", "{\"event\":\"earlier\",\"time\":\"2026-01-01T00:00:00.000Z\"}\n");
  Log log;
  log.SetCapture(true);
  log.SetEchoToStderr(false);
  JsonLinesAnalytics analytics(path, log);
  // The names cover a plain one, characters JSON must escape, valid two-byte UTF-8, and 0xFF,
  // which UTF-8 never contains.
  const std::vector<std::string> names = {"purchaseVerified_jades_100", "quote \" and \\ slash",
                                          "d\xC3\xA9j\xC3\xA0 vu", "bad \xFF byte"};
  for (const auto& name : names) analytics.CustomEvent(name);

  const auto lines = Lines(path);
  ASSERT_EQ(lines.size(), names.size() + 1);  // appended, the earlier line kept
  const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(lines[i + 1]);
    // With exceptions off, a malformed line comes back as a discarded value, which the next check
    // reports.
    const auto j = nlohmann::json::parse(lines[i + 1], nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j.size(), 2u);
    // A missing key yields an empty string, which fails the match.
    EXPECT_TRUE(std::regex_match(j.value("time", std::string()), utc));
    // A byte that is not UTF-8 is replaced; the rest of the name stays.
    const std::string event = j.value("event", std::string());
    // Only index 3 holds the bad byte, so just its prefix is compared.
    if (i < 3) {
      EXPECT_EQ(event, names[i]);
    } else {
      EXPECT_EQ(event.rfind("bad ", 0), 0u);
    }
  }
}

TEST(JsonLinesAnalyticsTest, AFileThatCannotBeWrittenIsLoggedAndTheEventDropped) {
  game::test::TempDir dir;
  Log log;
  log.SetCapture(true);
  log.SetEchoToStderr(false);
  // Nothing here creates the "missing" directory, so the file can't be opened.
  JsonLinesAnalytics analytics((dir.path() / "missing" / "analytics.jsonl").string(), log);
  analytics.CustomEvent("purchaseVerified_x");
  EXPECT_TRUE(log.Contains("event purchaseVerified_x dropped"));
}

}  // namespace
}  // namespace engine

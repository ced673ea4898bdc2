/*
 * Tables of good and bad input for the checks on request fields and for the server's command line.
 * The checks answer in two ways: ParseInteger and CountText give a value or nullopt, while the
 * functions starting with Check give something that tests true when they refuse, so EXPECT_FALSE
 * there means the input is accepted. The cases are independent and need no server or storage.
 */
#include "server/request_checks.h"

#include <gtest/gtest.h>

#include "server/server_options.h"

namespace server {
namespace {

TEST(RequestChecks, IntegersArePlainDecimalInRange) {
  // Both bounds are inclusive: 2147483647 passes as kMaxScore and one more is refused. A number
  // has just one accepted spelling, so a plus sign, leading zeros and "-0" fail even when the
  // value is in range. The 23-digit case does not fit in 64 bits and must be refused, not wrapped.
  const struct {
    const char* text;
    int64_t min, max;
    std::optional<int64_t> value;
  } cases[] = {
      {"1520", 0, kMaxScore, 1520},
      {"0", 0, kMaxScore, 0},
      {"2147483647", 0, kMaxScore, kMaxScore},
      {"2147483648", 0, kMaxScore, std::nullopt},
      {"-1", 0, kMaxScore, std::nullopt},
      {"-3", -10, 10, -3},
      {"+3", -10, 10, std::nullopt},
      {"007", 0, 10, std::nullopt},
      {"-0", -10, 10, std::nullopt},
      {"-", -10, 10, std::nullopt},
      {"", 0, 10, std::nullopt},
      {"1e3", 0, 10000, std::nullopt},
      {"12 ", 0, 100, std::nullopt},
      {"99999999999999999999999", 0, kMaxScore, std::nullopt},
      {"3.5", 0, 10, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text, c.min, c.max), c.value) << c.text;
}

TEST(RequestChecks, TextMustBeValidUtf8WithoutControls) {
  const struct {
    // A std::string, not a char pointer, so that the case with a NUL inside keeps its three bytes.
    // As a C string it would end after "a" and pass with a count of 1.
    std::string text;
    std::optional<size_t> count;
  } cases[] = {
      {"Zoë", 3},
      {"名前", 2},
      {"\xF0\x9F\x98\x80", 1},         // an emoji
      {"\xC3", std::nullopt},          // cut short
      {"\xC0\xAF", std::nullopt},      // overlong "/"
      {"\xED\xA0\x80", std::nullopt},  // a surrogate
      {"\xFF", std::nullopt},
      {"a\nb", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
      {"a\x7F", std::nullopt},
      {"\xF4\x90\x80\x80", std::nullopt},  // beyond U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(CountText(c.text), c.count) << c.text;
}

TEST(RequestChecks, NamesAndIds) {
  EXPECT_FALSE(CheckPlayerName("Bob & Co"));
  EXPECT_FALSE(CheckPlayerName(std::string(64, 'x')));
  EXPECT_TRUE(CheckPlayerName(std::string(65, 'x')));
  EXPECT_FALSE(CheckPlayerName("ü" + std::string(63, 'x')));  // code points, not bytes
  EXPECT_TRUE(CheckPlayerName(""));
  EXPECT_TRUE(CheckPlayerName("   "));
  // The second argument tells whether an empty id is acceptable; it does not lift the other rules.
  EXPECT_FALSE(CheckPlayerId("", true));
  EXPECT_TRUE(CheckPlayerId("", false));
  EXPECT_FALSE(CheckPlayerId(std::string(128, 'a'), false));
  EXPECT_TRUE(CheckPlayerId(std::string(129, 'a'), false));
  EXPECT_TRUE(CheckPlayerId("a\tb", false));
}

TEST(RequestChecks, ItemsListHasSixWellFormedFields) {
  // Six fields means exactly five semicolons. The first field must be a number, while the later
  // ones may be empty, as in "0;;;;;".
  const struct {
    const char* items;
    bool ok;
  } cases[] = {
      {"4;w;h;bracelet0;c;s", true},
      {"1;fist1;hat0;bracelet0;;", true},
      {"0;;;;;", true},
      {"4;sword1;hat1;bracelet0;cape1", false},
      {"4;sword1;hat1;bracelet0;cape1;skin1;pose1", false},
      {"x;sword1;hat1;bracelet0;cape1;skin1", false},
      {";sword1;hat1;bracelet0;cape1;skin1", false},
      {"4;sword 1;hat1;bracelet0;cape1;skin1", false},
      {"4;<b>;hat1;bracelet0;cape1;skin1", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(!CheckItemsList(c.items), c.ok) << c.items;
  // This list has its six fields and a valid number, so the 65-character item alone is what gets
  // it refused.
  EXPECT_TRUE(CheckItemsList("1;" + std::string(65, 'a') + ";;;;"));
}

TEST(ServerOptions, PlainHttpOnlyOnLoopback) {
  const struct {
    std::vector<std::string> args;
    bool ok;
  } cases[] = {
      {{}, true},
      {{"--bind", "127.0.0.1", "--port", "0"}, true},
      {{"--bind", "127.3.2.1"}, true},
      {{"--bind", "::1"}, true},
      {{"--bind", "localhost"}, true},
      {{"--bind", "0.0.0.0"}, false},
      {{"--bind", "192.168.1.10"}, false},
      {{"--bind", "0.0.0.0", "--cert", "c.pem", "--key", "k.pem"}, true},
      {{"--cert", "c.pem"}, false},
      {{"--port", "70000"}, false},
      {{"--port"}, false},
      {{"--redis", "127.0.0.1:6379"}, true},
      {{"--redis", "127.0.0.1"}, false},
      {{"--redis", ":6379"}, false},
      {{"--posts-per-minute", "0"}, true},
      {{"--frobnicate", "1"}, false},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseServerOptions(c.args);
    EXPECT_EQ(parsed.options.has_value(), c.ok)
        << (c.args.empty() ? std::string("(none)") : c.args[0]) << ": " << parsed.error;
  }
  const auto redis = ParseServerOptions({"--redis", "db.local:6380"});
  // Fatal on failure, because the lines below dereference the options.
  ASSERT_TRUE(redis.options);
  EXPECT_EQ(redis.options->redisHost, "db.local");
  EXPECT_EQ(redis.options->redisPort, 6380);
}

}  // namespace
}  // namespace server

// The one UTF-8 decoder of text drawing, text entry and length limits.

#include "engine/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Utf8Test, DecodesCodePointsAndSurvivesBrokenBytes) {
  struct Case {
    std::string text;
    std::vector<char32_t> codePoints;
  };
  const Case cases[] = {
      {"a\xC3\xA9", {U'a', 0xE9}},      // é
      {"\xE2\x82\xAC", {0x20AC}},       // €
      {"\xF0\x9F\x98\x80", {0x1F600}},  // emoji
      {"\xFF"
       "a",
       {0xFFFD, U'a'}},                                        // not UTF-8
      {"\xC3", {0xFFFD}},                                      // cut short
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},                          // overlong '/'
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // a surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // beyond U+10FFFF
      {"\x80"
       "b",
       {0xFFFD, U'b'}},  // a stray continuation byte
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    bool allWellFormed = true;
    for (size_t pos = 0; pos < c.text.size();) {
      bool wellFormed = false;
      got.push_back(NextCodePoint(c.text, &pos, &wellFormed));
      EXPECT_EQ(wellFormed, got.back() != kReplacementCharacter) << "only broken bytes are flagged";
      allWellFormed = allWellFormed && wellFormed;
    }
    EXPECT_EQ(got, c.codePoints);
    EXPECT_EQ(CountCodePoints(c.text), c.codePoints.size());
    EXPECT_EQ(IsValidUtf8(c.text), allWellFormed);
  }
  // U+FFFD itself is well-formed text.
  size_t pos = 0;
  bool wellFormed = false;
  EXPECT_EQ(NextCodePoint("\xEF\xBF\xBD", &pos, &wellFormed), kReplacementCharacter);
  EXPECT_TRUE(wellFormed);
  EXPECT_EQ(pos, 3u);
}

}  // namespace
}  // namespace engine

/*
 * Decodes UTF-8 one code point at a time and reports malformed bytes instead of stopping; counting
 * and validation are loops over that one decoder.
 */
#include "engine/utf8.h"

namespace engine {

char32_t NextCodePoint(std::string_view text, size_t* pos, bool* wellFormed) {
  auto bad = [&](size_t i) {
    // Steps over one byte only, so a good character after a broken lead byte is still read: E2 41
    // gives a replacement, then 'A'.
    if (wellFormed) *wellFormed = false;
    *pos = i + 1;
    return kReplacementCharacter;
  };
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  size_t i = *pos;
  unsigned char b0 = byte(i);
  if (wellFormed) *wellFormed = true;
  if (b0 < 0x80) {
    *pos = i + 1;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return bad(i);
  }
  if (i + extra >= text.size()) return bad(i);  // cut short by the end of the text
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return bad(i);
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms, values past Unicode's end and surrogates: C0 80 decodes to 0, below
  // the two-byte minimum of 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad(i);
  *pos = i + 1 + extra;
  return cp;
}

size_t CountCodePoints(std::string_view text) {
  size_t n = 0;
  for (size_t pos = 0; pos < text.size(); ++n) NextCodePoint(text, &pos);
  return n;
}

bool IsValidUtf8(std::string_view text) {
  bool wellFormed = true;
  for (size_t pos = 0; pos < text.size() && wellFormed;) NextCodePoint(text, &pos, &wellFormed);
  return wellFormed;
}

}  // namespace engine

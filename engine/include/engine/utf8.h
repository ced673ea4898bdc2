#pragma once
// UTF-8 text: the one decoder that text drawing, text entry and length limits share.

#include <cstddef>
#include <string_view>

namespace engine {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the next code point of UTF-8 text at *pos and moves *pos past it. A malformed
// sequence (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, a
// value beyond U+10FFFF) yields U+FFFD and skips one byte, so that broken text still ends;
// `wellFormed`, when given, says which of the two it was.
char32_t NextCodePoint(std::string_view text, size_t* pos, bool* wellFormed = nullptr);

// The number of characters (code points) a reader sees: each malformed byte counts as one.
size_t CountCodePoints(std::string_view text);

// Whether the whole text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace engine

/*
 * Splits text with inline colour tags into runs of one colour each. ParseColorRuns scans once from
 * left to right, keeping the open colours on a stack and passing the literal stretches between
 * tags to Append, while ParseHexColor decides whether an opening tag is accepted. StripColorTags
 * runs the same parse and joins the run texts, so both treat the same characters as tags.
 */
#include "engine/text.h"

#include <cctype>

namespace engine {
namespace {

// Needs pos <= text.size(): the subtraction is unsigned and would wrap past that.
bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view prefix) {
  if (text.size() - pos < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[pos + i])) !=
        std::toupper(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void Append(std::vector<ColorRun>& runs, std::string_view piece, Color color) {
  if (piece.empty()) return;
  // Neighbours of equal colour are merged, so a tag that changes nothing does not split a run.
  if (!runs.empty() && runs.back().color == color) {
    runs.back().text.append(piece);
  } else {
    runs.push_back({std::string(piece), color});
  }
}

constexpr std::string_view kOpen = "<COLOR=";
constexpr std::string_view kClose = "</COLOR>";

}  // namespace

bool ParseHexColor(std::string_view text, Color* out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha starts at 255, so the six-digit form is opaque: "#FF8000" gives 255, 128, 0, 255.
  uint8_t bytes[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
    int hi = HexValue(text[1 + i * 2]), lo = HexValue(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  *out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
  return true;
}

std::vector<ColorRun> ParseColorRuns(std::string_view text, Color baseColor) {
  std::vector<ColorRun> runs;
  std::vector<Color> stack;
  size_t literalStart = 0;
  size_t pos = 0;
  auto current = [&] { return stack.empty() ? baseColor : stack.back(); };
  while (pos < text.size()) {
    if (text[pos] != '<') {
      ++pos;
      continue;
    }
    size_t tagEnd = 0;
    bool isOpen = false;
    Color tagColor;
    if (StartsWithNoCase(text, pos, kOpen)) {
      size_t close = text.find('>', pos);
      if (close != std::string_view::npos &&
          ParseHexColor(text.substr(pos + kOpen.size(), close - pos - kOpen.size()), &tagColor)) {
        tagEnd = close + 1;
        isOpen = true;
      }
    } else if (StartsWithNoCase(text, pos, kClose) && !stack.empty()) {
      tagEnd = pos + kClose.size();
    }
    if (tagEnd == 0) {  // not a tag we read: the '<' is a plain character
      ++pos;
      continue;
    }
    // The text before the tag belongs to the colour still in force, so it is flushed before the
    // stack changes.
    Append(runs, text.substr(literalStart, pos - literalStart), current());
    if (isOpen) {
      stack.push_back(tagColor);
    } else {
      // Popping returns to the colour of the enclosing tag, or to baseColor once the stack is
      // empty.
      stack.pop_back();
    }
    pos = literalStart = tagEnd;
  }
  Append(runs, text.substr(literalStart), current());
  return runs;
}

std::string StripColorTags(std::string_view text) {
  std::string out;
  for (const ColorRun& run : ParseColorRuns(text, Color::White())) out += run.text;
  return out;
}

}  // namespace engine

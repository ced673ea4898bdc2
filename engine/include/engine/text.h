#pragma once
// How a UI text looks, and the colour runs it may carry.
//
// A text is UTF-8 and may contain <COLOR=#RRGGBBAA>…</COLOR> runs (also #RRGGBB, the tag name in
// any case); runs nest and may sit side by side. A closing tag without an opening one, or an
// opening tag whose colour cannot be read, is shown as written, so a typo in a translation is
// visible rather than swallowing text. An opening tag that is never closed colours the rest.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class FontStyle {
  Title,  // Bebas Neue: headings and big numbers
  Body,   // Lato: everything else
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  FontStyle font = FontStyle::Body;
  float size = 36;  // design pixels per em
  Color color = Color::White();
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  bool wrap = true;       // break lines at spaces to stay inside the box's width
  bool autoSize = false;  // use the largest whole size in [minSize, maxSize] that fits the box
  float minSize = 12;
  float maxSize = 72;
  float lineSpacing = 1;  // multiple of the font's line height
  bool richText = true;   // read <COLOR> runs; off: tags are plain characters

  bool operator==(const TextStyle&) const = default;
};

// One stretch of text in one colour, with the markup removed.
struct ColorRun {
  std::string text;
  Color color;
  bool operator==(const ColorRun&) const = default;
};

// Splits a text into colour runs; characters outside every run take baseColor. Adjacent
// stretches of the same colour are merged; empty stretches are dropped.
std::vector<ColorRun> ParseColorRuns(std::string_view text, Color baseColor);

// The text without its markup, as a reader sees it.
std::string StripColorTags(std::string_view text);

// Reads "#RRGGBBAA" or "#RRGGBB" (hex digits in either case); false when it is neither.
bool ParseHexColor(std::string_view text, Color* out);

}  // namespace engine

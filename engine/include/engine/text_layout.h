#pragma once
// Fonts, line layout and rasterisation of UI texts through SDL2_ttf. Independent of any
// window: layout and measurement work headless, and the drawing device turns the rasterised
// pixels into a texture.
//
// Sizes: a style's size is in design pixels; Layout takes the number of output pixels per
// design pixel (the letterbox scale) and lays the text out at the size it will be shown, so
// that glyphs are rasterised once at their final resolution.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render_types.h"
#include "engine/text.h"

namespace engine {

// Font files in use. Found at run time: the Debian paths first (no scan needed), then
// fontconfig's lookup by family when the program is linked with it, then DejaVu Sans for
// anything still missing. An empty entry means no usable file was found.
struct FontFiles {
  std::string title;     // Bebas Neue
  std::string body;      // Lato
  std::string fallback;  // DejaVu Sans: glyphs the other two lack
};
FontFiles LocateFonts();

inline constexpr int kTitleFontIndex = 0;     // Bebas Neue
inline constexpr int kBodyFontIndex = 1;      // Lato
inline constexpr int kFallbackFontIndex = 2;  // DejaVu Sans

// A stretch of one line in one font and one colour. x and width in output pixels from the
// line's start.
struct TextPiece {
  std::string text;
  Color color;
  int font = 0;  // one of the k...FontIndex values
  float x = 0;
  float width = 0;
};

struct TextLine {
  std::vector<TextPiece> pieces;
  float width = 0;
};

struct TextLayout {
  float size = 0;     // the design size laid out (the chosen one when auto-sizing)
  int pixelSize = 0;  // the font size in output pixels
  float scale = 1;
  FontStyle font = FontStyle::Body;
  HAlign hAlign = HAlign::Left;
  std::vector<TextLine> lines;
  float width = 0, height = 0;  // output pixels
  float lineHeight = 0;         // distance between baselines, output pixels
  float ascent = 0;             // baseline below the line's top, output pixels
  float top = 0;                // room above the first line for glyphs taller than the font
  bool fits = true;             // inside the box given to Layout
  Vec2 DesignSize() const { return {width / scale, height / scale}; }
};

class TextEngine {
 public:
  explicit TextEngine(LogSink log, FontFiles files = LocateFonts());
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // False when not a single font could be opened (texts are then skipped, logged once).
  bool Ready() const;
  const FontFiles& Files() const;

  // Lays the text out in a box of boxSize design pixels. With style.autoSize the size is the
  // largest whole size in [minSize, maxSize] that fits (minSize when none does).
  TextLayout Layout(std::string_view text, const TextStyle& style, Vec2 boxSize, float scale = 1);
  // The size auto-sizing picks for this box.
  float FitSize(std::string_view text, const TextStyle& style, Vec2 boxSize, float scale = 1);
  // Straight-alpha RGBA pixels of a layout, width×height rounded up.
  Image Rasterize(const TextLayout& layout);
  // Whether the style's own font has a glyph for the code point (else the fallback is used).
  bool HasGlyph(FontStyle font, char32_t codePoint);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

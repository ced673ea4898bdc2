#pragma once
// An interface text. The content may carry colour runs written
// <COLOR=#RRGGBBAA>…</COLOR> (or #RRGGBB); the rest is drawn in `color`. Titles use the display
// face (Bebas Neue), body text the reading face (Lato), with DejaVu for missing glyphs.
// The text is laid out and rasterised once per change of what it shows and then reused, so a
// text that does not change costs one textured quad per frame.

#include <memory>
#include <string>

#include "engine/ui_graphic.h"

namespace engine {

enum class TextStyle { Body, Title };
enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  Text();
  ~Text() override;

  std::string text;
  TextStyle style = TextStyle::Body;
  float fontSize = 36;  // design pixels
  TextAlign alignment = TextAlign::MiddleCenter;
  bool wrap = true;  // break lines at the rectangle's width
  // Picks the largest size from maxSize down to minSize at which the text fits the rectangle.
  bool autoSize = false;
  float minSize = 12;
  float maxSize = 72;
  bool richText = true;

  // The size the last layout used (the auto-size result), 0 before the first layout.
  float shownSize() const { return shownSize_; }

  void Draw(UiDrawContext& context, const UiNode& node) override;

  // The draw pass's cache of the laid-out text; owned here so that it goes with the text.
  struct Cache;

 private:
  friend class UiDrawContext;
  std::unique_ptr<Cache> cache_;
  float shownSize_ = 0;
};

}  // namespace engine

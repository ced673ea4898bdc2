#pragma once
// An interface text. The content may carry colour runs written <COLOR=#RRGGBBAA>…</COLOR> (or
// #RRGGBB); the rest is drawn in `color`. Titles use the display face (Bebas Neue), body text
// the reading face (Lato), with DejaVu for glyphs they lack. The drawing device lays a text out
// and rasterises it once per change of what it shows (content, look, box size) and reuses the
// pixels otherwise; a fade changes only the opacity of the quad and rasterises nothing.

#include <string>

#include "engine/text.h"
#include "engine/ui_graphic.h"

namespace engine {

class Text : public Graphic {
 public:
  Text();

  std::string text;
  FontStyle font = FontStyle::Body;
  float fontSize = 36;  // design pixels
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool wrap = true;  // break lines at the rectangle's width
  // Picks the largest size from maxSize down to minSize at which the text fits the rectangle.
  bool autoSize = false;
  float minSize = 12;
  float maxSize = 72;
  float lineSpacing = 1;
  bool richText = true;

  // The look handed to the drawing device; `scale` is the object's own scale on screen.
  TextStyle Style(float scale = 1) const;

  void Draw(UiDrawContext& context, const UiNode& node) override;
};

}  // namespace engine

#include "engine/ui_text.h"

namespace engine {

Text::Text() {
  // Labels sit on buttons and panels; they should not take the pointer from them.
  raycastTarget = false;
}

TextStyle Text::Style(float scale) const {
  TextStyle s;
  s.font = font;
  s.size = fontSize * scale;
  s.color = color * stateTint;
  s.hAlign = hAlign;
  s.vAlign = vAlign;
  s.wrap = wrap;
  s.autoSize = autoSize;
  s.minSize = minSize * scale;
  s.maxSize = maxSize * scale;
  s.lineSpacing = lineSpacing;
  s.richText = richText;
  return s;
}

}  // namespace engine

#pragma once
// What a Text keeps of its last layout (private to the draw pass).

#include <string>

#include "engine/math.h"
#include "engine/ui_text.h"

namespace engine {

struct Text::Cache {
  // The inputs the layout was made for; a draw with equal inputs reuses it.
  std::string text;
  TextStyle style = TextStyle::Body;
  float fontSize = 0;
  Color color;
  TextAlign alignment = TextAlign::MiddleCenter;
  bool wrap = false, autoSize = false, richText = false;
  float minSize = 0, maxSize = 0;
  float boxW = 0, boxH = 0;
  int rasterisations = 0;
};

}  // namespace engine

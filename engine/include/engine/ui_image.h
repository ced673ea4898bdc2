#pragma once
// An interface picture: an SVG by resource path ("Graphics/Menu/Soul"), or with no picture a
// flat or rounded panel shape with an optional outline. Fill amounts cut the picture from one
// side (horizontal, vertical) or sweep it round its centre (radial), the way cooldown gauges fill.

#include <string>

#include "engine/ui_graphic.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
// Where a fill starts: Left/Bottom for horizontal and vertical fills (Right/Top reverse them);
// for radial fills the sweep starts at the top and runs clockwise unless `fillClockwise` is off.
enum class FillOrigin { LeftOrBottom, RightOrTop };

class Image : public Graphic {
 public:
  std::string picture;  // resource path without extension; empty: a shape
  FillMethod fillMethod = FillMethod::None;
  FillOrigin fillOrigin = FillOrigin::LeftOrBottom;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // Shape look, used when `picture` is empty.
  float cornerRadius = 0;
  float outlineWidth = 0;
  Color outlineColor = Color::Clear();

  // Kept within 0 and 1.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

  // Gives the object's RectTransform the picture's own size (design pixels).
  void SetNativeSize();

  void Draw(UiDrawContext& context, const UiNode& node) override;

 private:
  float fillAmount_ = 1;
};

}  // namespace engine

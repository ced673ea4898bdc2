#pragma once
// An interface picture: an SVG by resource path ("Graphics/Menu/Icon"), or with no picture a
// flat or rounded panel shape with an optional outline. Fill amounts cut the picture from one
// side (horizontal, vertical) or sweep it round its centre (radial), the way cooldown gauges fill.

#include <string>

#include "engine/picture.h"
#include "engine/render_geometry.h"
#include "engine/ui_graphic.h"

namespace engine {

class RenderDevice;

class UiImage : public Graphic {
 public:
  std::string picture;  // resource path without extension; empty: a shape
  FillMethod fillMethod = FillMethod::None;
  FillOrigin fillOrigin = FillOrigin::Left;
  bool fillClockwise = true;
  // Keeps the picture's proportions inside the rectangle (centred), instead of stretching it.
  bool preserveAspect = false;

  // Shape look, used when `picture` is empty.
  float cornerRadius = 0;
  float outlineWidth = 0;
  Color outlineColor = Color::Clear();

  // Kept within 0 and 1.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

  // Gives the object's RectTransform the picture's own size in design pixels (read from the
  // file, nothing rasterised). Without a picture or a RectTransform nothing changes.
  void SetNativeSize();
  // Sets the picture and then the native size, as screens showing an icon do.
  void SetPictureAtNativeSize(std::string path);

  void Draw(UiDrawContext& context, const UiNode& node) override;

 private:
  float fillAmount_ = 1;
  // The device's id for `picture`, looked up once per device and path.
  const RenderDevice* cachedDevice_ = nullptr;
  std::string cachedPath_;
  PictureId cachedId_;
};

}  // namespace engine

#pragma once
// The offscreen device's own pixel writer: solid rectangles, solid triangles and premultiplied
// picture copies straight into a 32-bit XRGB buffer (SDL's software blitters take 1.5 to 3 ns a
// pixel for partial-width fills and blended copies, and the screens are mostly such shapes).
// Opaque fills and alpha-blended picture copies go through pixman, whose SIMD paths measured
// faster (bench/raster_bench.cpp); translucent and additive spans, triangles and mirrored copies
// are our own loops. Both round every product exactly, so the pixels are the same either way.
//
// Coverage follows the triangle rasteriser's rule: a pixel is drawn when its centre lies inside,
// and an edge shared by two triangles belongs to exactly one of them (left- and top-inclusive),
// so fans and strips blend without seams or double-covered pixels. Alpha blending is
// source·a + target·(255 − a), additive blending adds source·a, each channel clamped to 255.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/render_types.h"

union pixman_image;

namespace engine {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct PixelColor {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A picture's pixels as 0xAARRGGBB with colour already times alpha. `opaque`: no pixel lets
// anything through, so a copy needs no blending.
struct PremultipliedPixels {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool opaque = false;
  bool Empty() const { return pixels.empty(); }
  // From straight-alpha RGBA bytes.
  static PremultipliedPixels FromImage(const Image& image);
  // From rows of straight-alpha 0xAARRGGBB words, `pitch` bytes apart.
  static PremultipliedPixels FromArgbRows(const void* rows, int width, int height, int pitch);

  // The compositor's view of `pixels`, made on the first copy and made again when the pixels
  // have moved (a copied picture).
  std::shared_ptr<pixman_image> composited;
  const void* compositedFor = nullptr;
};

class SoftwareRasterizer {
 public:
  enum class Blend { Alpha, Additive };

  SoftwareRasterizer();
  ~SoftwareRasterizer();
  SoftwareRasterizer(const SoftwareRasterizer&) = delete;
  SoftwareRasterizer& operator=(const SoftwareRasterizer&) = delete;

  // The buffer drawn into: rows of `width` XRGB pixels, `pitch` bytes apart (not owned). The
  // clip starts as the whole buffer.
  void SetTarget(void* pixels, int width, int height, int pitch);
  // Drawing stays inside `clip` (and the buffer).
  void SetClip(PixelRect clip) { clip_ = clip; }
  void SetBlend(Blend blend) { blend_ = blend; }

  void FillRect(PixelRect rect, PixelColor color);
  // Corners in pixel coordinates (y down), any order.
  void FillTriangle(Vec2 a, Vec2 b, Vec2 c, PixelColor color);
  // The `src` part of `image` one to one onto `dst` (the same size), mirrored by the flips, at
  // `opacity`.
  void Copy(PremultipliedPixels& image, PixelRect src, PixelRect dst, uint8_t opacity,
            bool flipX = false, bool flipY = false);

 private:
  bool Clip(PixelRect& r) const;
  bool CompositeOver(PremultipliedPixels& image, int sx, int sy, PixelRect dst, uint8_t opacity);
  uint32_t* Row(int y, int x) const;

  uint8_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0, pitch_ = 0;
  PixelRect clip_;
  Blend blend_ = Blend::Alpha;
  std::vector<uint32_t> mirrored_;  // one mirrored source row for flipped copies
  pixman_image* target_ = nullptr;
  // A one-pixel alpha mask repeated over a faded copy; its byte is the opacity.
  uint32_t fadeBits_ = 0;
  pixman_image* fade_ = nullptr;
};

}  // namespace engine

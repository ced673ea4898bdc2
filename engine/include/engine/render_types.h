#pragma once
// Value types shared by the window, the drawing device, pictures and text.
//
// Coordinates the game sees are design pixels: one fixed design resolution (1920×1080 by
// default) with the origin at the LOWER LEFT corner and y growing UP, the same space for
// touches and for drawing. The window scales that area uniformly into its drawable and centres
// it, leaving black bars (letterboxing) on the longer side. "Output pixels" are the pixels of
// the drawable, with the origin at the top left and y growing down, as SDL reports them.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

// Where the platform layer writes its one-line messages (missing picture, missing font...).
// An empty sink writes to stderr.
using LogSink = std::function<void(std::string_view)>;

inline constexpr Vec2 kDesignSize{1920, 1080};

// Axis-aligned rectangle in design pixels: (x, y) is its LOWER LEFT corner, y grows up.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr float Left() const { return x; }
  constexpr float Right() const { return x + w; }
  constexpr float Bottom() const { return y; }
  constexpr float Top() const { return y + h; }
  constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
  }
  constexpr bool operator==(const Rect&) const = default;
  // A rectangle given the way UI layouts on paper often are: by its top-left corner measured
  // from the top of the design area, y growing down.
  static constexpr Rect FromTopLeft(float left, float topDown, float w, float h,
                                    float designHeight = kDesignSize.y) {
    return {left, designHeight - topDown - h, w, h};
  }
};

// Converts a point between the y-up design space and a y-down space of the same height
// (the conversion is its own inverse).
constexpr Vec2 FlipY(Vec2 p, float designHeight = kDesignSize.y) {
  return {p.x, designHeight - p.y};
}

// Texture coordinates of a picture: (u0, v0) is the picture's TOP LEFT, (u1, v1) its bottom
// right, both in 0..1 over the whole picture (v grows down, as in every image file).
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  constexpr bool operator==(const UvRect&) const = default;
};

// One vertex of triangle geometry: exactly eight floats x, y, r, g, b, a, u, v, so that a
// skeleton draw list laid out that way can be handed over as it is. Position in design
// pixels (y up), colour 0..1 (multiplied with the texture), uv as in UvRect.
struct Vertex {
  Vec2 position;
  Color color;
  Vec2 uv;
};
static_assert(sizeof(Vertex) == 8 * sizeof(float), "Vertex must stay x,y,r,g,b,a,u,v");

enum class BlendMode { Alpha, Additive };

// RGBA pixels, 8 bits a channel, rows top to bottom, no padding.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool Empty() const { return width <= 0 || height <= 0; }
  // Pixel at output coordinates (origin top left). No bounds check beyond an assert-free clamp
  // to the image: out-of-range coordinates answer transparent black.
  Color At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
  }
};

// Rectangle in output pixels: (x, y) is its TOP LEFT corner, y grows down.
struct OutputRect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr bool operator==(const OutputRect&) const = default;
};

// How the design area sits in the drawable: uniform scale, centred, bars on the longer side.
struct Letterbox {
  Vec2 design = kDesignSize;
  Vec2 output = kDesignSize;  // drawable size in output pixels
  float scale = 1;            // output pixels per design pixel
  Vec2 offset;                // output position of the design area's top-left corner

  static Letterbox Fit(Vec2 design, Vec2 output);

  // Output pixel (origin top left, y down) → design pixel (origin lower left, y up). Points in
  // the bars map outside 0..design; they are not clamped, so a tap in a side bar still counts
  // for its half of the screen.
  Vec2 OutputToDesign(Vec2 outputPixel) const;
  Vec2 DesignToOutput(Vec2 designPixel) const;
  // The design area in output pixels.
  OutputRect DesignAreaInOutput() const {
    return {offset.x, offset.y, design.x * scale, design.y * scale};
  }
};

}  // namespace engine

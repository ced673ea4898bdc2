/*
 * Turns drawing calls in design units, y up, into triangles and hands them to a device through the
 * virtual Submit. A shape call clears the shared scratch_ builder, fills it and ends in Flush,
 * which counts the work and submits it; rejected input is counted instead and never reaches Flush.
 * Because scratch_ is reused by the next call, the spans given to Submit are valid only during
 * that call. The letterbox maps between design space and output pixels, and a null device at the
 * end runs the same path without drawing.
 */
#include "engine/render_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

// The smaller of the two ratios is used so the whole design stays visible, and the leftover space
// is split evenly on both sides. A 1920x1080 design on a 1024x768 output gets scale 0.533, fills
// 1024x576 and is offset by (0, 96).
Letterbox Letterbox::Fit(Vec2 design, Vec2 output) {
  Letterbox box;
  box.design = design;
  box.output = output;
  // An empty size would give a zero or undefined scale, and OutputToDesign divides by it, so scale
  // 1 is used instead.
  if (design.x <= 0 || design.y <= 0 || output.x <= 0 || output.y <= 0) {
    box.scale = 1;
    return box;
  }
  box.scale = std::min(output.x / design.x, output.y / design.y);
  box.offset = {(output.x - design.x * box.scale) * 0.5f, (output.y - design.y * box.scale) * 0.5f};
  return box;
}

Vec2 Letterbox::OutputToDesign(Vec2 p) const {
  float x = (p.x - offset.x) / scale;
  float yDown = (p.y - offset.y) / scale;
  // Output y runs down and design y runs up, so the distance from the top of the box is taken from
  // the design height. DesignToOutput is the exact inverse; change both together.
  return {x, design.y - yDown};
}

Vec2 Letterbox::DesignToOutput(Vec2 p) const {
  return {offset.x + p.x * scale, offset.y + (design.y - p.y) * scale};
}

RenderDevice::RenderDevice(const RenderConfig& config, Letterbox letterbox)
    : pictures_(config.assetRoot, config.log), log_(config.log), letterbox_(letterbox) {}

RenderDevice::~RenderDevice() = default;

void RenderDevice::Log(std::string_view line) const {
  if (log_) {
    log_(line);
  } else {
    // The view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
}

TextEngine& RenderDevice::Text() {
  // The text engine is built on first use, so runs that never measure text don't pay for it.
  if (!text_) text_ = std::make_unique<TextEngine>(log_);
  return *text_;
}

void RenderDevice::Flush(PictureId picture, Vec2 drawnSize) {
  // Shapes with no area add no triangles; leaving here keeps them out of the draw call counts.
  if (scratch_.Empty()) return;
  stats_.drawCalls++;
  stats_.frameDrawCalls++;
  stats_.triangles += scratch_.indices.size() / 3;
  stats_.frameTriangles += scratch_.indices.size() / 3;
  Submit(picture, drawnSize, scratch_.vertices, scratch_.indices);
}

void RenderDevice::DrawRect(Rect rect, Color color) {
  scratch_.Clear();
  scratch_.AddRect(rect, color);
  Flush({}, {});
}

void RenderDevice::DrawRoundedRect(Rect rect, float radius, Color color) {
  scratch_.Clear();
  // Enough segments that the arc looks round at the size it is shown, few for small corners.
  float px = radius * letterbox_.scale;
  // The segment count grows with the square root of the radius in pixels: 16 pixels give 6
  // segments, and anything above 100 reaches the limit of 16. The max keeps a negative radius away
  // from sqrt.
  int segments =
      std::clamp(static_cast<int>(std::ceil(std::sqrt(std::max(px, 0.0f)) * 1.5f)), 2, 16);
  scratch_.AddRoundedRect(rect, radius, color, segments);
  Flush({}, {});
}

void RenderDevice::DrawRectOutline(Rect rect, float width, Color color) {
  scratch_.Clear();
  scratch_.AddRectOutline(rect, width, color);
  Flush({}, {});
}

void RenderDevice::DrawPolygon(std::span<const Vec2> points, Color color) {
  scratch_.Clear();
  if (!scratch_.AddPolygon(points, color)) {
    stats_.rejectedDraws++;
    // Each rejected polygon is counted, but only the first is logged, since a bad shape is likely
    // to be drawn again every frame.
    if (!loggedBadPolygon_) {
      loggedBadPolygon_ = true;
      Log("Polygon skipped: fewer than three corners or an outline that crosses itself");
    }
    return;
  }
  Flush({}, {});
}

void RenderDevice::DrawLine(Vec2 from, Vec2 to, float width, Color color) {
  const Vec2 points[2] = {from, to};
  DrawPolyline(points, {width, width, color, color, false});
}

void RenderDevice::DrawPolyline(std::span<const Vec2> points, const LineStyle& style) {
  scratch_.Clear();
  scratch_.AddPolyline(points, style);
  Flush({}, {});
}

void RenderDevice::DrawSprite(const SpriteDraw& s) {
  scratch_.Clear();
  // The pivot is a fraction of the size and lands on the transform's origin: pivot (0.5, 0.5) with
  // size 100x40 starts the box at (-50, -20).
  float x0 = -s.pivot.x * s.size.x, y0 = -s.pivot.y * s.size.y;
  float x1 = x0 + s.size.x, y1 = y0 + s.size.y;
  const Vec2 corners[4] = {s.transform.Apply({x0, y0}), s.transform.Apply({x1, y0}),
                           s.transform.Apply({x1, y1}), s.transform.Apply({x0, y1})};
  UvRect uv = s.uv;
  // Flipping swaps texture coordinates rather than corners, so the sprite mirrors in place and
  // doesn't move around its pivot.
  if (s.flipX) std::swap(uv.u0, uv.u1);
  if (s.flipY) std::swap(uv.v0, uv.v1);
  scratch_.AddQuad(corners, s.tint, uv);
  Vec2 drawn{std::hypot(s.transform.a, s.transform.b) * std::fabs(s.size.x),
             std::hypot(s.transform.c, s.transform.d) * std::fabs(s.size.y)};
  Flush(s.picture, drawn);
}

void RenderDevice::DrawImage(PictureId picture, Rect rect, Color tint, const ImageFill& fill) {
  scratch_.Clear();
  scratch_.AddFilledRect(rect, tint, fill);
  // The full rect is passed even for a partial fill, because the fill crops the picture rather
  // than shrinking it.
  Flush(picture, {rect.w, rect.h});
}

void RenderDevice::DrawTriangles(PictureId picture, std::span<const Vertex> vertices,
                                 std::span<const int> indices, const Affine2& transform) {
  scratch_.Clear();
  if (!scratch_.AddMesh(vertices, indices, transform)) {
    stats_.rejectedDraws++;
    if (!loggedBadMesh_) {
      loggedBadMesh_ = true;
      Log("Mesh skipped: an index is out of range or the count is not a multiple of three");
    }
    return;
  }
  Vec2 drawn;
  if (picture && !scratch_.vertices.empty()) {
    // The picture's shown size: the mesh's extent over the part of the picture it covers.
    Vec2 pMin = scratch_.vertices[0].position, pMax = pMin;
    Vec2 uMin = scratch_.vertices[0].uv, uMax = uMin;
    for (const Vertex& v : scratch_.vertices) {
      pMin = {std::min(pMin.x, v.position.x), std::min(pMin.y, v.position.y)};
      pMax = {std::max(pMax.x, v.position.x), std::max(pMax.y, v.position.y)};
      uMin = {std::min(uMin.x, v.uv.x), std::min(uMin.y, v.uv.y)};
      uMax = {std::max(uMax.x, v.uv.x), std::max(uMax.y, v.uv.y)};
    }
    // A mesh 100 wide that spans u from 0.25 to 0.75 shows the picture at a width of 200. The 1/64
    // floor avoids dividing by zero when all vertices share one uv.
    drawn = {(pMax.x - pMin.x) / std::max(uMax.x - uMin.x, 1.0f / 64),
             (pMax.y - pMin.y) / std::max(uMax.y - uMin.y, 1.0f / 64)};
  }
  Flush(picture, drawn);
}

void RenderDevice::DrawMesh(std::string_view picturePath, std::span<const Vertex> vertices,
                            std::span<const int> indices, const Affine2& transform) {
  DrawTriangles(picturePath.empty() ? PictureId{} : FindPicture(picturePath), vertices, indices,
                transform);
}

Vec2 RenderDevice::MeasureText(std::string_view text, const TextStyle& style, Vec2 boxSize) {
  // Returns before Text() would create the engine.
  if (text.empty()) return {};
  return Text().Layout(text, style, boxSize, 1).DesignSize();
}

float RenderDevice::FitTextSize(std::string_view text, const TextStyle& style, Vec2 boxSize) {
  return Text().FitSize(text, style, boxSize, 1);
}

bool RenderDevice::SaveScreenshot(const std::string& file) {
  std::optional<Image> pixels = ReadPixels();
  if (!pixels) {
    Log("Screenshot not written: this drawing device has no pixels (" + file + ")");
    return false;
  }
  std::string error;
  if (!SavePng(*pixels, file, &error)) {
    Log("Screenshot not written: " + file + " (" + error + ")");
    return false;
  }
  return true;
}

namespace {

// Draws nothing, but takes every call the SDL device takes, so a headless run goes through
// the same tessellation, picture look-ups and text measurement.
class NullRenderDevice final : public RenderDevice {
 public:
  NullRenderDevice(const RenderConfig& config, Vec2 design)
      : RenderDevice(config, Letterbox::Fit(design, design)) {}

  void BeginFrame(Color) override { BeginFrameStats(); }
  void EndFrame() override { stats_.frames++; }
  void Clear(Color) override {}
  void SetClipRect(std::optional<Rect>) override {}
  void DrawText(std::string_view text, const TextStyle&, Rect, float) override {
    if (!text.empty()) stats_.textDraws++;
  }
  std::optional<Image> ReadPixels() override { return std::nullopt; }

 protected:
  void Submit(PictureId, Vec2, std::span<const Vertex>, std::span<const int>) override {}
};

}  // namespace

std::unique_ptr<RenderDevice> CreateNullRenderDevice(const RenderConfig& config, Vec2 designSize) {
  return std::make_unique<NullRenderDevice>(config, designSize);
}

}  // namespace engine

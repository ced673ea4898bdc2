#pragma once
// The drawing device: everything the game draws, in design pixels with the origin at the
// lower left and y up (see render_types.h), in the order the caller issues it. The caller
// sorts by layer and order-in-layer; the device draws each call over the previous ones.
//
// A frame is BeginFrame, any draws, optionally ReadPixels/SaveScreenshot, then EndFrame.
//
// Two backends share this interface and its tessellation: the SDL one draws through
// SDL_RenderGeometry into a window (or, headless, with SDL's software renderer on the offscreen
// driver for screenshots, where axis-aligned rectangles, one-colour triangles and texts are
// written straight into its target because SDL's software blitters are slow at them); the null
// one draws nothing but counts what it was given, answers picture sizes and measures text, so
// that a headless run exercises the same calls.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/picture.h"
#include "engine/render_geometry.h"
#include "engine/render_types.h"
#include "engine/text.h"
#include "engine/text_layout.h"

namespace engine {

struct RenderConfig {
  std::filesystem::path assetRoot;  // pictures are looked up under it
  LogSink log;
  bool vsync = true;  // windows only; offscreen rendering never waits
};

// Counts since the device was made, except the per-frame pair.
struct RenderStats {
  uint64_t frames = 0;
  uint64_t drawCalls = 0;  // triangle batches handed to the backend
  uint64_t triangles = 0;
  uint64_t frameDrawCalls = 0;  // in the frame under way (or the last one ended)
  uint64_t frameTriangles = 0;
  uint64_t textDraws = 0;
  uint64_t textRasterizations = 0;  // texts turned into pixels; a cache hit adds nothing
  uint64_t pictureRasterizations = 0;
  uint64_t scaledPictureCopies = 0;  // pictures the backend had to resample to draw
  uint64_t rejectedDraws = 0;        // bad meshes and the like, skipped with a log line
};

// A sprite: a picture on a quad placed by a transform. The quad spans `size` design pixels in
// the sprite's own space, y up, with `pivot` (0..1 of the size, from its lower left) at the
// transform's origin; the transform maps sprite space to design pixels (position, rotation,
// scale and any camera in one).
struct SpriteDraw {
  PictureId picture;
  Affine2 transform = Affine2::Identity();
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  Color tint = Color::White();
  bool flipX = false, flipY = false;
  UvRect uv;
};

class RenderDevice {
 public:
  virtual ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // ---- frame ----------------------------------------------------------------------------
  // Starts a frame: bars black, the design area filled with `clear`, no clip.
  // The renderer in use and whether presenting waits for the display, for the log.
  virtual std::string Describe() const { return "no renderer"; }
  // True when presenting a frame waits for the display's refresh (vsync).
  virtual bool PacedByDisplay() const { return false; }

  virtual void BeginFrame(Color clear) = 0;
  // Presents the frame and lets caches drop what has not been used for a while.
  virtual void EndFrame() = 0;
  // Fills the design area (not the bars) with a colour, whatever was drawn before.
  virtual void Clear(Color color) = 0;
  // Restricts the following draws to a rectangle (nullopt: the whole design area).
  virtual void SetClipRect(std::optional<Rect> clip) = 0;
  void SetBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode CurrentBlendMode() const { return blend_; }

  Vec2 DesignSize() const { return letterbox_.design; }
  const Letterbox& CurrentLetterbox() const { return letterbox_; }

  // ---- shapes ---------------------------------------------------------------------------
  void DrawRect(Rect rect, Color color);
  void DrawRoundedRect(Rect rect, float radius, Color color);
  void DrawRectOutline(Rect rect, float width, Color color);
  // Simple polygon, concave allowed; a self-intersecting one is skipped with a log line.
  void DrawPolygon(std::span<const Vec2> points, Color color);
  void DrawLine(Vec2 from, Vec2 to, float width, Color color);
  void DrawPolyline(std::span<const Vec2> points, const LineStyle& style);

  // ---- pictures -------------------------------------------------------------------------
  // See PictureCatalog::Find: registers a resource path ("Graphics/Menu/Icon") once.
  PictureId FindPicture(std::string_view path) { return pictures_.Find(path); }
  // Native size in design pixels (100×100 for a missing picture).
  Vec2 NativeSize(PictureId picture) const { return pictures_.Info(picture).nativeSize; }
  const PictureCatalog& Pictures() const { return pictures_; }

  void DrawSprite(const SpriteDraw& sprite);
  // A UI image: the picture stretched over a rectangle, tinted, cut down by a fill amount.
  // Without a picture the rectangle is filled with the tint.
  void DrawImage(PictureId picture, Rect rect, Color tint = Color::White(),
                 const ImageFill& fill = {});
  // Triangles of the caller's own vertices and indices (empty indices: a plain triangle
  // list), textured with a picture (or none), positions mapped through `transform`.
  void DrawTriangles(PictureId picture, std::span<const Vertex> vertices,
                     std::span<const int> indices, const Affine2& transform = Affine2::Identity());
  // The same, with the picture named by resource path (a skeleton batch carries one); an
  // empty path draws untextured.
  void DrawMesh(std::string_view picturePath, std::span<const Vertex> vertices,
                std::span<const int> indices, const Affine2& transform = Affine2::Identity());

  // ---- text -----------------------------------------------------------------------------
  // Draws a text inside a box. The rasterised text is cached by (text, style, box size,
  // scale): an unchanged text is never rasterised twice, and moving its box or changing
  // `opacity` (a fading popup) does not rasterise it again.
  virtual void DrawText(std::string_view text, const TextStyle& style, Rect box,
                        float opacity = 1) = 0;
  // Size of the text's layout in design pixels for a box (wrap and auto-size included).
  Vec2 MeasureText(std::string_view text, const TextStyle& style, Vec2 boxSize);
  // The size auto-sizing would pick for this box.
  float FitTextSize(std::string_view text, const TextStyle& style, Vec2 boxSize);

  // ---- pixels ---------------------------------------------------------------------------
  // The frame drawn so far, full drawable (bars included). Call before EndFrame. The null
  // backend has no pixels and answers nullopt.
  virtual std::optional<Image> ReadPixels() = 0;
  // ReadPixels and SavePng; logs and answers false on failure.
  bool SaveScreenshot(const std::string& file);

  const RenderStats& Stats() const { return stats_; }

 protected:
  RenderDevice(const RenderConfig& config, Letterbox letterbox);

  // Hands finished triangles to the backend. Positions are design pixels. `drawnSize` is the
  // size in design pixels the picture is shown at (for choosing a rasterisation size).
  virtual void Submit(PictureId picture, Vec2 drawnSize, std::span<const Vertex> vertices,
                      std::span<const int> indices) = 0;
  void Log(std::string_view line) const;
  TextEngine& Text();
  void SetLetterbox(const Letterbox& letterbox) { letterbox_ = letterbox; }
  void BeginFrameStats() {
    stats_.frameDrawCalls = 0;
    stats_.frameTriangles = 0;
  }

  PictureCatalog pictures_;
  RenderStats stats_;
  LogSink log_;

 private:
  void Flush(PictureId picture, Vec2 drawnSize);

  Letterbox letterbox_;
  BlendMode blend_ = BlendMode::Alpha;
  GeometryBuilder scratch_;
  std::unique_ptr<TextEngine> text_;  // opened on first use
  bool loggedBadMesh_ = false;
  bool loggedBadPolygon_ = false;
};

// A device that draws nothing; see above. `designSize` is the screen the game sees.
std::unique_ptr<RenderDevice> CreateNullRenderDevice(const RenderConfig& config,
                                                     Vec2 designSize = kDesignSize);

}  // namespace engine

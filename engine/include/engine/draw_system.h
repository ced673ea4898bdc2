#pragma once
// The draw pass: once a frame, after the engine's Step, everything shown is drawn through the
// drawing device: the world's drawables sorted by layer and order-in-layer through the main
// camera, then the canvases in sorting order, each in hierarchy order. With the null device the
// same calls are made and nothing is drawn or rasterised.

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/render_types.h"
#include "engine/ui_system.h"

namespace engine {

class Engine;
class RenderDevice;

struct DrawCounts {
  uint32_t world = 0;     // world drawables drawn
  uint32_t graphics = 0;  // interface images and texts drawn
};

class DrawSystem {
 public:
  // Issues this frame's draws; the caller brackets it with BeginFrame(ClearColor) and EndFrame
  // (and takes a screenshot in between when asked).
  static DrawCounts Draw(Engine& engine, RenderDevice& device);
  // The main camera's background, or the night-street black without a camera.
  static Color ClearColor(Engine& engine);
  // BeginFrame, Draw and EndFrame in one, for loops that need nothing in between.
  static DrawCounts DrawFrame(Engine& engine, RenderDevice& device);
};

// What an interface graphic draws with.
class UiDrawContext {
 public:
  UiDrawContext(Engine& engine, RenderDevice& device) : engine_(engine), device_(device) {}
  Engine& engine() const { return engine_; }
  RenderDevice& device() const { return device_; }

  // The rectangle in design pixels when the node is only moved and scaled (no turn, no
  // mirror); false otherwise.
  static bool AxisAligned(const UiNode& node, Rect* out);
  // The design-pixel box around the node's rectangle, whatever its transform.
  static Rect Bounds(const UiNode& node);

 private:
  Engine& engine_;
  RenderDevice& device_;
};

}  // namespace engine

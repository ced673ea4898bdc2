#pragma once
// What the SDL window and its drawing device share. Both hold it, so either may be destroyed
// first; the window and SDL's video subsystem go when the last of them does.

#include <SDL.h>

#include <memory>

#include "engine/render_device.h"
#include "engine/render_types.h"

namespace engine {

struct SdlContext {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;  // owned by the drawing device while it lives
  Vec2 design = kDesignSize;
  bool offscreen = false;
  LogSink log;

  SdlContext() = default;
  SdlContext(const SdlContext&) = delete;
  SdlContext& operator=(const SdlContext&) = delete;
  ~SdlContext();

  // Drawable size in pixels: the renderer's output when there is one (HiDPI-aware).
  Vec2 OutputSize() const;
  // Size in the units mouse events use (points on HiDPI screens).
  Vec2 WindowSize() const;
};

std::unique_ptr<RenderDevice> CreateSdlRenderDevice(std::shared_ptr<SdlContext> context,
                                                    const RenderConfig& config);

}  // namespace engine

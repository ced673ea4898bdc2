#pragma once
// The window: a landscape, resizable SDL2 window (1280×720 by default, HiDPI-aware, F11 toggles
// fullscreen) that shows the fixed design resolution letterboxed, and reports input as
// PlatformEvents. Headless runs use either the null window (no SDL at all, no events: the
// headless driver scripts its own touches) or the same SDL window on SDL's offscreen video
// driver with the software renderer, for screenshots.
//
// Only SDL's video subsystem is started, and its game controllers when asked for (a desktop
// window; a test on the offscreen driver); never haptics: their start-up can take seconds.

#include <memory>
#include <string>
#include <vector>

#include "engine/platform_events.h"
#include "engine/render_device.h"
#include "engine/render_types.h"

namespace engine {

enum class WindowBackend {
  Desktop,    // a real window on the desktop
  Offscreen,  // SDL's offscreen driver + software renderer: draws for screenshots, no display
  Null,       // nothing at all
};

struct WindowConfig {
  WindowBackend backend = WindowBackend::Desktop;
  std::string title;
  // Window size in screen units; 0 takes the default (1280×720 on the desktop, the design
  // size offscreen).
  int width = 0, height = 0;
  Vec2 designSize = kDesignSize;
  bool fullscreen = false;
  // Opens gamepads through SDL's game controller layer and its built-in mappings, and reports
  // them (PadAdded, PadButton, ...); pads come and go while the window is open. On the
  // offscreen driver a pad's input counts although no window has the focus.
  bool gamepads = false;
  // A file of extra controller mappings in SDL's text format, read when it exists; empty: none.
  std::string padMappingsFile;
  LogSink log;
};

class Window {
 public:
  virtual ~Window();

  // Appends the events since the last call (see platform_events.h). F11 also toggles
  // fullscreen here, before it is reported.
  virtual void PollEvents(std::vector<PlatformEvent>& out) = 0;

  Vec2 DesignSize() const { return designSize_; }
  // How the design area sits in the drawable right now (it follows resizes).
  virtual Letterbox CurrentLetterbox() const = 0;

  virtual void SetFullscreen(bool on) = 0;
  virtual bool IsFullscreen() const = 0;
  void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }

  // Text input for a text field: TextInput events flow only between these calls.
  virtual void StartTextInput() = 0;
  virtual void StopTextInput() = 0;
  virtual bool TextInputActive() const = 0;

  // The drawing device for this window: the SDL one for an SDL window, the null one for the
  // null window. One per window. Window and device may be destroyed in either order.
  virtual std::unique_ptr<RenderDevice> CreateRenderDevice(const RenderConfig& config) = 0;

  virtual WindowBackend Backend() const = 0;
  // Frames a second the display shows (60 where it does not say).
  virtual int RefreshRate() const { return 60; }
  // The video driver and the window's scale, for the start-up line of the log.
  virtual std::string Describe() const { return "no window"; }

 protected:
  explicit Window(Vec2 designSize) : designSize_(designSize) {}
  Vec2 designSize_;
};

// Opens a window of the given backend. An SDL window that cannot be opened (no display, a
// driver missing) logs SDL's reason and answers nullptr; the caller decides whether to run
// headless instead.
std::unique_ptr<Window> OpenWindow(const WindowConfig& config);

}  // namespace engine

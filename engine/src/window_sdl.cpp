/*
 * Opens a window through SDL, visible or offscreen, and turns SDL's events into the engine's
 * platform events. OpenSdlWindow sets the hints, starts the subsystems and fills a shared context
 * with the window; the drawing device later works on that same context. Each PollEvents call
 * drains SDL's queue through Handle, which keeps lists of the touches held and the pads open, so
 * that a press is matched by a release even when focus or a pad is lost. Positions leave here in
 * design coordinates, fitted to the output size of the moment. The context's destructor takes
 * SDL's video down again.
 */
#include "window_sdl.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "engine/window.h"

#ifdef SOULSTREET_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace engine {
namespace {

// Without a sink the line goes to stderr, so a failure to open the window is still seen somewhere.
void Write(const LogSink& log, const std::string& line) {
  if (log) {
    log(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

// Used for a desktop window when the config gives no positive width or height; each dimension
// falls back on its own.
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

// Whether the window sits on an X display with no window manager. Fullscreen there is a request
// nobody carries out: SDL takes the display's size as the window's while the window keeps its
// own, so the picture is drawn for a screen it does not have (cropped, the interface cut off),
// and SDL keeps that size when fullscreen ends.
bool OnXWithoutWindowManager(SDL_Window* window) {
#ifdef SOULSTREET_HAVE_X11
  SDL_SysWMinfo info;
  // SDL reads the version the caller fills in to know which layout of the struct it may write, so
  // this has to come before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  // The True asks for the atom only if it already exists. None therefore means that no client has
  // ever named it on this display, which settles the matter without reading a property.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return true;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  // A missing property also returns Success, with type None and no items, so the status alone
  // would not tell. One item of type window is what a running manager leaves on the root window.
  const bool managed = status == Success && type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return !managed;
#else
  (void)window;
  return false;
#endif
}

// Buttons the engine has no name for come back empty, and Handle then drops the event.
std::optional<PadButton> PadButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    default:
      return std::nullopt;
  }
}

std::optional<PadAxis> PadAxisOf(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return PadAxis::RightTrigger;
    default:
      return std::nullopt;
  }
}

// The window over a shared SdlContext. It owns the open pads and the gamepad subsystem's count,
// while the SDL window and renderer belong to the context.
class SdlWindow final : public Window {
 public:
  // The base class is initialised first, so context->design is read before the pointer is moved
  // into ctx_.
  SdlWindow(std::shared_ptr<SdlContext> context, bool fullscreen, bool gamepads)
      : Window(context->design),
        ctx_(std::move(context)),
        gamepads_(gamepads),
        fullscreen_(fullscreen) {}
  // Controllers are closed while their subsystem is still running. The context is released only
  // after this body, as a member, so video goes down after the pads.
  ~SdlWindow() override {
    for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    // Balances the one successful SDL_InitSubSystem call in OpenSdlWindow, which is handed over
    // through the gamepads flag.
    if (gamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  void PollEvents(std::vector<PlatformEvent>& out) override;
  // Worked out anew on each call, so a resized window or a changed renderer size is picked up
  // without any event.
  Letterbox CurrentLetterbox() const override {
    return Letterbox::Fit(designSize_, ctx_->OutputSize());
  }
  // The flag follows the window only after a change has gone through, so a refused request leaves
  // it as it was and can be tried again.
  void SetFullscreen(bool on) override {
    if (on == fullscreen_) return;
    // Without a window manager the window itself covers the display: borderless, at the
    // display's corner, at its size. The window really changes, so the size SDL reports, and
    // with it the renderer's output size the picture is fitted to, stays true.
    if (on ? OnXWithoutWindowManager(ctx_->window) : coveringDisplay_) {
      // The way back depends on how the display was covered, not on whether a manager runs now:
      // one may have started since, and SDL's own fullscreen was never entered here.
      CoverDisplay(on);
      fullscreen_ = on;
      return;
    }
    if (SDL_SetWindowFullscreen(ctx_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      Write(ctx_->log, std::string("Fullscreen could not be changed: ") + SDL_GetError());
      return;
    }
    fullscreen_ = on;
  }
  bool IsFullscreen() const override { return fullscreen_; }
  // SDL reports a rate of 0 when it does not know it; that case and a failed query both give 60.
  int RefreshRate() const override {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(ctx_->window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      return mode.refresh_rate;
    return 60;
  }
  std::string Describe() const override {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(ctx_->window, &w, &h);
    SDL_GetWindowSizeInPixels(ctx_->window, &pw, &ph);
    const char* driver = SDL_GetCurrentVideoDriver();
    char line[160];
    // The scale is pixels per window unit: a window 1280 wide with 2560 pixels shows 2.00. A width
    // of 0 shows 1.00 rather than dividing by it.
    std::snprintf(line, sizeof line, "video driver %s, window %dx%d (%dx%d pixels, scale %.2f)",
                  driver ? driver : "none", w, h, pw, ph, w > 0 ? double(pw) / w : 1.0);
    return line;
  }
  void StartTextInput() override {
    SDL_StartTextInput();
    // Handle passes typed text on only while this is set.
    textInput_ = true;
  }
  void StopTextInput() override {
    SDL_StopTextInput();
    textInput_ = false;
  }
  bool TextInputActive() const override { return textInput_; }
  std::unique_ptr<RenderDevice> CreateRenderDevice(const RenderConfig& config) override {
    // The renderer is kept in the context, one to a window, so a second device is refused with
    // null.
    if (ctx_->renderer) {
      Write(ctx_->log, "A drawing device already exists for this window");
      return nullptr;
    }
    return CreateSdlRenderDevice(ctx_, config);
  }
  WindowBackend Backend() const override {
    return ctx_->offscreen ? WindowBackend::Offscreen : WindowBackend::Desktop;
  }

 private:
  // One press being held, by the mouse or by a finger. It is in touches_ from Begin until End or
  // EndAll, and device and finger count only when mouse is false.
  struct ActiveTouch {
    int id = 0;
    bool mouse = false;
    SDL_TouchID device = 0;
    SDL_FingerID finger = 0;
    Vec2 position;
    bool reported = false;  // has an event in the frame being polled
    int movedIndex = -1;    // its Began or Moved event in this frame's list, for later moves
  };

  void Handle(const SDL_Event& e, std::vector<PlatformEvent>& out);
  Vec2 FromWindowPoint(float x, float y) const;
  Vec2 FromNormalized(float x, float y) const;
  ActiveTouch* FindFinger(SDL_TouchID device, SDL_FingerID finger);
  ActiveTouch* FindMouse();
  void Begin(ActiveTouch touch, std::vector<PlatformEvent>& out);
  void Move(ActiveTouch& touch, Vec2 position, std::vector<PlatformEvent>& out);
  void End(ActiveTouch& touch, Vec2 position, std::vector<PlatformEvent>& out);
  void EndAll(std::vector<PlatformEvent>& out);
  int FreeId() const;

  void CoverDisplay(bool on);

  // An open controller with the state last sent for it. The state filters out button events that
  // change nothing and tells ClosePad what to let go.
  struct Pad {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
    bool held[static_cast<int>(PadButton::Count)] = {};
    float axes[static_cast<int>(PadAxis::Count)] = {};
  };
  Pad* FindPad(SDL_JoystickID id);
  void OpenPad(int deviceIndex, std::vector<PlatformEvent>& out);
  void ClosePad(SDL_JoystickID id, std::vector<PlatformEvent>& out);

  // Shared with the drawing device, which puts its renderer where OutputSize looks for it.
  std::shared_ptr<SdlContext> ctx_;
  bool gamepads_ = false;
  std::vector<Pad> pads_;
  std::vector<ActiveTouch> touches_;
  bool fullscreen_ = false;
  // Set while CoverDisplay's borderless window is in use, as opposed to SDL's own fullscreen.
  bool coveringDisplay_ = false;
  SDL_Rect windowed_{};  // where the window was before it covered the display
  bool textInput_ = false;
  // Makes lost and gained alternate, however many SDL window events report the same change.
  bool focused_ = true;
};

// Stretches the window itself over its display, or puts it back. The place and size are saved
// before anything is changed, since they are what the way back restores.
void SdlWindow::CoverDisplay(bool on) {
  SDL_Window* w = ctx_->window;
  if (on) {
    SDL_GetWindowPosition(w, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(w, &windowed_.w, &windowed_.h);
    // Stands in when the display cannot be asked: the window then goes to 0, 0 and keeps its own
    // size.
    SDL_Rect bounds{0, 0, windowed_.w, windowed_.h};
    const int display = SDL_GetWindowDisplayIndex(w);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0)
      Write(ctx_->log, std::string("The display's size is unknown: ") + SDL_GetError());
    SDL_SetWindowBordered(w, SDL_FALSE);
    SDL_SetWindowPosition(w, bounds.x, bounds.y);
    SDL_SetWindowSize(w, bounds.w, bounds.h);
  } else {
    SDL_SetWindowBordered(w, SDL_TRUE);
    SDL_SetWindowSize(w, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(w, windowed_.x, windowed_.y);
  }
  coveringDisplay_ = on;
}

// Mouse events come in window units, the letterbox works in output pixels. With a window 1280 wide
// and an output of 2560, x = 640 becomes 1280 before it is mapped to the design. A window size of
// 0 leaves the coordinate unscaled instead of dividing by it.
Vec2 SdlWindow::FromWindowPoint(float x, float y) const {
  Vec2 window = ctx_->WindowSize();
  Vec2 output = ctx_->OutputSize();
  Vec2 px{window.x > 0 ? x * output.x / window.x : x, window.y > 0 ? y * output.y / window.y : y};
  return Letterbox::Fit(designSize_, output).OutputToDesign(px);
}

// SDL gives finger positions as a share of the window, 0 to 1, so 0.5 on an output 2560 wide is
// pixel 1280.
Vec2 SdlWindow::FromNormalized(float x, float y) const {
  Vec2 output = ctx_->OutputSize();
  return Letterbox::Fit(designSize_, output).OutputToDesign({x * output.x, y * output.y});
}

// A finger id is matched together with its device. The pointer goes into touches_ and must not be
// used after a touch is added or removed.
SdlWindow::ActiveTouch* SdlWindow::FindFinger(SDL_TouchID device, SDL_FingerID finger) {
  for (ActiveTouch& t : touches_) {
    if (!t.mouse && t.device == device && t.finger == finger) return &t;
  }
  return nullptr;
}

SdlWindow::ActiveTouch* SdlWindow::FindMouse() {
  for (ActiveTouch& t : touches_) {
    if (t.mouse) return &t;
  }
  return nullptr;
}

// The lowest id no held touch has: with 0 and 2 held it is 1. Ids are used again once their touch
// has ended, and the loop stops because the list is finite.
int SdlWindow::FreeId() const {
  for (int id = 0;; ++id) {
    bool used = std::any_of(touches_.begin(), touches_.end(),
                            [id](const ActiveTouch& t) { return t.id == id; });
    if (!used) return id;
  }
}

// Adds a held touch and reports it. Callers first check that the same mouse or finger is not held
// already, as nothing here looks for duplicates.
void SdlWindow::Begin(ActiveTouch touch, std::vector<PlatformEvent>& out) {
  touch.id = FreeId();
  touch.reported = true;
  touch.movedIndex = static_cast<int>(out.size());  // moves in this frame update the Began
  out.push_back(PlatformEvent::Touch(touch.id, TouchPhase::Began, touch.position));
  touches_.push_back(touch);
}

// A press at x = 10 moved to 20 and then 30 within one poll leaves a single Began at 30, so the
// list does not grow with the mouse's event rate.
void SdlWindow::Move(ActiveTouch& touch, Vec2 position, std::vector<PlatformEvent>& out) {
  if (position == touch.position) return;
  touch.position = position;
  touch.reported = true;
  // One event per touch and frame, at the latest position: a Began or a Moved.
  if (touch.movedIndex >= 0 && touch.movedIndex < static_cast<int>(out.size())) {
    out[touch.movedIndex].position = position;
    return;
  }
  // An index rather than a pointer, because later events may make the list reallocate.
  touch.movedIndex = static_cast<int>(out.size());
  out.push_back(PlatformEvent::Touch(touch.id, TouchPhase::Moved, position));
}

void SdlWindow::End(ActiveTouch& touch, Vec2 position, std::vector<PlatformEvent>& out) {
  out.push_back(PlatformEvent::Touch(touch.id, TouchPhase::Ended, position));
  // Copied first: touch refers to an element of touches_, and the erase moves elements while it
  // still compares ids. The caller's reference is dead afterwards.
  int id = touch.id;
  std::erase_if(touches_, [id](const ActiveTouch& t) { return t.id == id; });
}

void SdlWindow::EndAll(std::vector<PlatformEvent>& out) {
  // A button released while the window is not focused never reaches us: end the touches now
  // rather than leave one held forever.
  for (const ActiveTouch& t : touches_) {
    out.push_back(PlatformEvent::Touch(t.id, TouchPhase::Ended, t.position));
  }
  touches_.clear();
}

SdlWindow::Pad* SdlWindow::FindPad(SDL_JoystickID id) {
  for (Pad& pad : pads_)
    if (pad.id == id) return &pad;
  return nullptr;
}

// Takes SDL's device index, which is only good for opening. A device that SDL has no controller
// mapping for is ignored.
void SdlWindow::OpenPad(int deviceIndex, std::vector<PlatformEvent>& out) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // The pads present at start are announced once more by SDL; one opening each is enough.
  if (FindPad(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    Write(ctx_->log, std::string("A gamepad could not be opened: ") + SDL_GetError());
    return;
  }
  Pad pad;
  pad.controller = controller;
  // Later button, axis and removal events carry this instance id. It stays with the pad while it
  // is connected, whereas device indices shift as others come and go.
  pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  const char* name = SDL_GameControllerName(controller);
  pads_.push_back(pad);
  out.push_back(PlatformEvent::Pad(PlatformEventType::PadAdded, pad.id, name ? name : "gamepad"));
}

// Sends the releases before PadRemoved, so a listener still knows the pad when they arrive. An
// unknown id, such as that of a pad never opened, does nothing.
void SdlWindow::ClosePad(SDL_JoystickID id, std::vector<PlatformEvent>& out) {
  Pad* pad = FindPad(id);
  if (!pad) return;
  // What was held when the pad went is let go, so nothing stays pressed.
  for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
    if (pad->held[b]) out.push_back(PlatformEvent::Button(id, static_cast<PadButton>(b), false));
  for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a)
    if (pad->axes[a] != 0) out.push_back(PlatformEvent::Axis(id, static_cast<PadAxis>(a), 0));
  // Has to come before the erase, since pad points into pads_.
  SDL_GameControllerClose(pad->controller);
  std::erase_if(pads_, [id](const Pad& p) { return p.id == id; });
  out.push_back(PlatformEvent::Pad(PlatformEventType::PadRemoved, id));
}

// Appends one frame's events to the list. Every touch still held at the end has at least one event
// in it, Stationary if nothing else happened.
void SdlWindow::PollEvents(std::vector<PlatformEvent>& out) {
  for (ActiveTouch& t : touches_) {
    t.reported = false;
    // The old index belongs to the previous frame's list; kept, it would let Move overwrite an
    // unrelated event in this one.
    t.movedIndex = -1;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e, out);
  for (const ActiveTouch& t : touches_) {
    if (!t.reported) out.push_back(PlatformEvent::Touch(t.id, TouchPhase::Stationary, t.position));
  }
}

void SdlWindow::Handle(const SDL_Event& e, std::vector<PlatformEvent>& out) {
  switch (e.type) {
    case SDL_QUIT:
      out.push_back(PlatformEvent::Of(PlatformEventType::Quit));
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_LEAVE:
          out.push_back(PlatformEvent::Hover({}, false));
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          // Minimising can raise both events; only the first one counts.
          if (focused_) {
            focused_ = false;
            // Touches end before FocusLost goes out, so no press is still open when it is handled.
            EndAll(out);
            out.push_back(PlatformEvent::Of(PlatformEventType::FocusLost));
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          if (!focused_) {
            focused_ = true;
            out.push_back(PlatformEvent::Of(PlatformEventType::FocusGained));
          }
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL_TOUCH_MOUSEID marks mouse events made up from a finger, which the finger events
      // already cover. Only the left button acts as a touch.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // While one press is held another is ignored, so there is at most one mouse touch.
      if (!FindMouse()) {
        ActiveTouch t;
        t.mouse = true;
        t.position =
            FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        Begin(t, out);
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // With the button held, motion moves the touch; otherwise it is only a hover.
      if (ActiveTouch* t = FindMouse()) {
        Move(*t, FromWindowPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
             out);
      } else {
        out.push_back(PlatformEvent::Hover(
            FromWindowPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (ActiveTouch* t = FindMouse()) {
        End(*t, FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
            out);
      }
      break;
    case SDL_FINGERDOWN:
      // The counterpart for touches made up from the mouse: taking them would count one press
      // twice.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      if (!FindFinger(e.tfinger.touchId, e.tfinger.fingerId)) {
        ActiveTouch t;
        t.device = e.tfinger.touchId;
        t.finger = e.tfinger.fingerId;
        t.position = FromNormalized(e.tfinger.x, e.tfinger.y);
        Begin(t, out);
      }
      break;
    case SDL_FINGERMOTION:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      if (ActiveTouch* t = FindFinger(e.tfinger.touchId, e.tfinger.fingerId)) {
        Move(*t, FromNormalized(e.tfinger.x, e.tfinger.y), out);
      }
      break;
    case SDL_FINGERUP:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      if (ActiveTouch* t = FindFinger(e.tfinger.touchId, e.tfinger.fingerId)) {
        End(*t, FromNormalized(e.tfinger.x, e.tfinger.y), out);
      }
      break;
    case SDL_KEYDOWN: {
      bool repeat = e.key.repeat != 0;
      switch (e.key.keysym.sym) {
        case SDLK_LEFT:
          out.push_back(PlatformEvent::Key(PlatformKey::Left, repeat));
          break;
        case SDLK_RIGHT:
          out.push_back(PlatformEvent::Key(PlatformKey::Right, repeat));
          break;
        case SDLK_ESCAPE:
          out.push_back(PlatformEvent::Key(PlatformKey::Escape, repeat));
          break;
        case SDLK_F11:
          // Holding the key switches once, while the key event still goes out for each repeat.
          if (!repeat) ToggleFullscreen();
          out.push_back(PlatformEvent::Key(PlatformKey::F11, repeat));
          break;
        case SDLK_F3:
          out.push_back(PlatformEvent::Key(PlatformKey::F3, repeat));
          break;
        case SDLK_BACKSPACE:
          out.push_back(PlatformEvent::Key(PlatformKey::Backspace, repeat));
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          out.push_back(PlatformEvent::Key(PlatformKey::Enter, repeat));
          break;
        default:
          break;
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (textInput_) out.push_back(PlatformEvent::Text(e.text.text));
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device this field is a device index; for a removed one it is the instance id,
      // hence the different lookups.
      if (gamepads_) OpenPad(e.cdevice.which, out);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      ClosePad(e.cdevice.which, out);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* pad = FindPad(e.cbutton.which);
      const std::optional<PadButton> button = PadButtonOf(e.cbutton.button);
      if (!pad || !button) break;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      // A reference into the pad, so setting it below updates the remembered state.
      bool& held = pad->held[static_cast<int>(*button)];
      if (held == down) break;
      held = down;
      out.push_back(PlatformEvent::Button(pad->id, *button, down));
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pad = FindPad(e.caxis.which);
      const std::optional<PadAxis> axis = PadAxisOf(e.caxis.axis);
      if (!pad || !axis) break;
      // SDL's range is -32768 to 32767, and the lowest value divides to slightly under -1, which
      // the clamp brings back to -1.
      const float value = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      // Remembered so that ClosePad can send a 0 for an axis left off centre.
      pad->axes[static_cast<int>(*axis)] = value;
      out.push_back(PlatformEvent::Axis(pad->id, *axis, value));
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Goes in reverse order of creation: renderer, window, then the video subsystem. The last call
// balances OpenSdlWindow's init, so a context may be made only after that init has succeeded.
SdlContext::~SdlContext() {
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Nothing else of SDL in use (audio keeps its own count): let SDL free its last state.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// The renderer's size is preferred because that is what the picture is drawn to. Before there is a
// renderer, or if it reports no usable size, the window's pixel size is taken.
Vec2 SdlContext::OutputSize() const {
  int w = 0, h = 0;
  if (renderer && SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0) {
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  SDL_GetWindowSizeInPixels(window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// In the units of mouse events, which differ from pixels on a high-density display.
Vec2 SdlContext::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Returns null if video or the window cannot be had; gamepads failing is only logged. The driver
// hints come before SDL_InitSubSystem because SDL chooses its video driver there.
std::unique_ptr<Window> OpenSdlWindow(const WindowConfig& config) {
  const bool offscreen = config.backend == WindowBackend::Offscreen;
  if (offscreen) {
    // Screenshots without a display: SDL's offscreen video driver and its software renderer.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Override priority also beats a driver named in the environment, so offscreen runs do not
    // depend on the machine's settings.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    // Keep the window's framebuffer a plain surface: otherwise SDL moves it onto a GL texture
    // through Mesa, which costs start-up time and a copy per frame for nothing.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    // Naming a render driver turns SDL's command batching off unless asked for; we only
    // draw through SDL's render API, so batching is safe.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  }
  // One touch list: a finger is not also a mouse press, a mouse press not also a finger.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A fullscreen window stays on screen when another one takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Write(config.log, std::string("Window could not be opened: ") + SDL_GetError());
    // Skipped while another part, such as audio, still has a subsystem running.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return nullptr;
  }
  bool gamepads = false;
  if (config.gamepads) {
    // Offscreen no window ever has the focus, and a pad's input would all be dropped.
    if (offscreen) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      Write(config.log, std::string("Gamepads are off: ") + SDL_GetError());
    } else {
      gamepads = true;
      // With an error code the check reports trouble as false instead of throwing, so an
      // unreadable path is passed over like a missing file.
      std::error_code ec;
      if (!config.padMappingsFile.empty() &&
          std::filesystem::is_regular_file(config.padMappingsFile, ec)) {
        const int added = SDL_GameControllerAddMappingsFromFile(config.padMappingsFile.c_str());
        Write(config.log, added < 0 ? "Gamepad mappings not read from " + config.padMappingsFile +
                                          ": " + SDL_GetError()
                                    : "Gamepad mappings read from " + config.padMappingsFile +
                                          ": " + std::to_string(added));
      }
    }
  }
  // From here on the context's destructor stops video, so the early return below does not do it by
  // hand.
  auto context = std::make_shared<SdlContext>();
  context->design = config.designSize;
  context->offscreen = offscreen;
  context->log = config.log;

  // With no width set and a design 1920 wide, offscreen gives 1920 and the desktop 1280. An
  // offscreen picture thus has the design's size unless told otherwise.
  int width = config.width > 0
                  ? config.width
                  : (offscreen ? static_cast<int>(config.designSize.x) : kDefaultWidth);
  int height = config.height > 0
                   ? config.height
                   : (offscreen ? static_cast<int>(config.designSize.y) : kDefaultHeight);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // Fullscreen comes after the window exists, the same way F11 gets it.
  if (offscreen) flags |= SDL_WINDOW_HIDDEN;
  context->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!context->window) {
    Write(config.log, std::string("Window could not be opened: ") + SDL_GetError());
    // No SdlWindow exists yet to do this in its destructor.
    if (gamepads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    return nullptr;  // the context's destructor stops the video subsystem again
  }
  if (!offscreen) SDL_SetWindowMinimumSize(context->window, 320, 180);
  // SDL starts with text input on; the game wants it only while a text field is edited.
  SDL_StopTextInput();
  // Starts as not fullscreen, which is true of the new window; with true here the SetFullscreen
  // call below would return at once.
  auto window = std::make_unique<SdlWindow>(std::move(context), false, gamepads);
  if (config.fullscreen) window->SetFullscreen(true);
  return window;
}

}  // namespace engine

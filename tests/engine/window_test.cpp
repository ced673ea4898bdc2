// The window's letterbox arithmetic and the events it reports, on SDL's offscreen driver.

// SDL itself only to queue events; the engine target keeps its SDL include path private.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/window.h"

namespace engine {
namespace {

constexpr float kTol = 0.01f;

// The sink is taken by value and moved on, so a lambda that captures its fixture can be passed
// straight in.
WindowConfig Config(WindowBackend backend, int width = 0, int height = 0, LogSink log = {}) {
  WindowConfig config;
  config.backend = backend;
  config.width = width;
  config.height = height;
  config.log = std::move(log);
  return config;
}

// One drawable size with the fit it should give and one point seen from both sides. Output points
// count y down from the top, design points count y up from the bottom, and the offset is the width
// or height of one bar in output pixels.
struct LetterboxCase {
  const char* name;
  Vec2 output;
  float scale;
  Vec2 offset;
  Vec2 outputPoint;
  Vec2 designPoint;
};

TEST(LetterboxTest, MapsOutputPixelsToDesignPixelsWithTheOriginLowerLeft) {
  // The scale is the smaller of the two side ratios, and the space left over is split evenly. For
  // 1280×1024 that is min(1280/1920, 1024/1080) = 2/3, a picture 720 high and bars of (1024 - 720)
  // / 2 = 152. For 2000×800 the left edge lies 288.889 px before the picture, which is 288.889 /
  // 0.7407 = 390 design pixels outside it, hence -390: points in the bars are not clamped.
  const LetterboxCase cases[] = {
      {"same size, top left corner", {1920, 1080}, 1, {0, 0}, {0, 0}, {0, 1080}},
      {"same size, bottom right corner", {1920, 1080}, 1, {0, 0}, {1920, 1080}, {1920, 0}},
      {"default window, centre", {1280, 720}, 2.0f / 3, {0, 0}, {640, 360}, {960, 540}},
      {"default window, bottom left", {1280, 720}, 2.0f / 3, {0, 0}, {0, 720}, {0, 0}},
      {"HiDPI drawable", {2560, 1440}, 4.0f / 3, {0, 0}, {640, 360}, {480, 810}},
      {"taller: bars top and bottom", {1280, 1024}, 2.0f / 3, {0, 152}, {0, 152}, {0, 1080}},
      {"taller: bottom edge of the picture",
       {1280, 1024},
       2.0f / 3,
       {0, 152},
       {1280, 872},
       {1920, 0}},
      {"wider: bars left and right",
       {2000, 800},
       800.0f / 1080,
       {288.889f, 0},
       {1000, 400},
       {960, 540}},
      {"wider: a point in the left bar lies left of the screen",
       {2000, 800},
       800.0f / 1080,
       {288.889f, 0},
       {0, 800},
       {-390, 0}},
  };
  for (const LetterboxCase& c : cases) {
    SCOPED_TRACE(c.name);
    Letterbox box = Letterbox::Fit(kDesignSize, c.output);
    EXPECT_NEAR(box.scale, c.scale, 1e-4f);
    EXPECT_NEAR(box.offset.x, c.offset.x, kTol);
    EXPECT_NEAR(box.offset.y, c.offset.y, kTol);
    Vec2 design = box.OutputToDesign(c.outputPoint);
    EXPECT_NEAR(design.x, c.designPoint.x, 0.05f);
    EXPECT_NEAR(design.y, c.designPoint.y, 0.05f);
    // Goes back from the computed point, not from the table's, so this checks that the two
    // mappings undo each other.
    Vec2 back = box.DesignToOutput(design);
    EXPECT_NEAR(back.x, c.outputPoint.x, kTol);
    EXPECT_NEAR(back.y, c.outputPoint.y, kTol);
  }
}

// A drawable of no size would give a scale of 0, and OutputToDesign would then divide by it; Fit
// falls back to 1.
TEST(LetterboxTest, ADegenerateDrawableDoesNotDivideByZero) {
  Letterbox box = Letterbox::Fit(kDesignSize, {0, 0});
  EXPECT_EQ(box.scale, 1);
  Vec2 p = box.OutputToDesign({10, 10});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(RectTest, TopLeftLayoutsConvertToTheYUpDesignSpace) {
  Rect r = Rect::FromTopLeft(100, 50, 200, 80);
  // A rect is placed by its lower edge in design space, so its height is subtracted as well as its
  // top: 1080 - 50 - 80 = 950. A bare point has no height and is only mirrored.
  EXPECT_EQ(r, (Rect{100, 1080 - 50 - 80, 200, 80}));
  EXPECT_EQ(FlipY(FlipY(Vec2{3, 4})), (Vec2{3, 4}));
  EXPECT_EQ(FlipY(Vec2{3, 0}), (Vec2{3, 1080}));
}

// The null device still counts its draw calls, which lets tests without a screen check that
// something was drawn, but it has no picture to read back and says so with an empty optional.
TEST(NullWindowTest, ReportsNothingAndDrawsThroughTheNullDevice) {
  auto window = OpenWindow(Config(WindowBackend::Null));
  ASSERT_NE(window, nullptr);
  std::vector<PlatformEvent> events;
  window->PollEvents(events);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(window->DesignSize(), kDesignSize);
  auto device = window->CreateRenderDevice({});
  ASSERT_NE(device, nullptr);
  device->BeginFrame(Color::Black());
  device->DrawRect({0, 0, 10, 10}, Color::White());
  EXPECT_EQ(device->Stats().frameDrawCalls, 1u);
  EXPECT_FALSE(device->ReadPixels().has_value());
}

// An offscreen SDL window of 1280×720 (design scale 2/3) whose event queue the test fills.
class SdlWindowEventsTest : public ::testing::Test {
 protected:
  // The device is made here because a window gives out only one, and the first poll empties the
  // queue so that each test counts just the events it pushed.
  void SetUp() override {
    window_ = OpenWindow(Config(WindowBackend::Offscreen, 1280, 720,
                                [this](std::string_view l) { log_.emplace_back(l); }));
    ASSERT_NE(window_, nullptr);
    device_ = window_->CreateRenderDevice({});
    ASSERT_NE(device_, nullptr);
    Poll();  // whatever SDL queued while opening the window
  }

  // One call stands for one frame: what was pushed since the last call is folded together, and a
  // touch still held is reported again even if nothing was pushed.
  std::vector<PlatformEvent> Poll() {
    std::vector<PlatformEvent> events;
    window_->PollEvents(events);
    return events;
  }

  // SDL copies the event into its queue and returns 1 when it was added; 0 means an event filter
  // dropped it, which would otherwise look like the window ignoring it.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  // Positions are window pixels from the top left. SDL_Event is a union, so a motion and a button
  // press have to be filled through their own members. The id in which tells a real mouse from one
  // that SDL makes out of a finger.
  static void Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }
  // Finger positions are fractions of the window from the top left, not pixels: (0.25, 0.5) is
  // (320, 360) in the window and (480, 540) in design pixels.
  static void Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  static void WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
  }
  static void Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    Push(e);
  }

  // Half a design pixel of slack covers the float steps from window to design space.
  static void ExpectTouch(const PlatformEvent& e, int id, TouchPhase phase, Vec2 at) {
    EXPECT_EQ(e.type, PlatformEventType::Touch);
    EXPECT_EQ(e.touchId, id);
    EXPECT_EQ(e.phase, phase);
    EXPECT_NEAR(e.position.x, at.x, 0.5f);
    EXPECT_NEAR(e.position.y, at.y, 0.5f);
  }

  // Declared before the window because the window's log sink appends to it: members are destroyed
  // in reverse order, so the device goes first, then the window, then the log.
  std::vector<std::string> log_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<RenderDevice> device_;
};

TEST_F(SdlWindowEventsTest, MouseAndFingersFeedOneTouchListInDesignPixels) {
  // Window pixels are divided by the scale of 2/3 and flipped: (640, 360) becomes (960, 1080 -
  // 540) = (960, 540).
  Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
  auto events = Poll();
  ASSERT_EQ(events.size(), 1u);
  ExpectTouch(events[0], 0, TouchPhase::Began, {960, 540});

  events = Poll();  // held still: reported as stationary every frame
  ASSERT_EQ(events.size(), 1u);
  ExpectTouch(events[0], 0, TouchPhase::Stationary, {960, 540});

  Mouse(SDL_MOUSEMOTION, 900, 200);
  Mouse(SDL_MOUSEMOTION, 960, 180);  // two moves in one frame: one event at the last place
  // The mouse still holds id 0, so the finger gets 1; SDL's own device and finger numbers do not
  // reach the event.
  Finger(SDL_FINGERDOWN, 5, 9, 0.25f, 0.5f);
  events = Poll();
  ASSERT_EQ(events.size(), 2u);
  ExpectTouch(events[0], 0, TouchPhase::Moved, {1440, 810});
  ExpectTouch(events[1], 1, TouchPhase::Began, {480, 540});

  // The release frees id 0 at the end of this frame's events, while the finger moves on under id 1
  // to (640, 180) in the window, which is (960, 810).
  Mouse(SDL_MOUSEBUTTONUP, 960, 180);
  Finger(SDL_FINGERMOTION, 5, 9, 0.5f, 0.25f);
  events = Poll();
  ASSERT_EQ(events.size(), 2u);
  ExpectTouch(events[0], 0, TouchPhase::Ended, {1440, 810});
  ExpectTouch(events[1], 1, TouchPhase::Moved, {960, 810});

  // The lowest free id goes to the next press; the finger keeps its own.
  Mouse(SDL_MOUSEBUTTONDOWN, 0, 720);
  // Lifted in the same frame in which the mouse presses again, so both ids have to stay apart
  // until the poll is over.
  Finger(SDL_FINGERUP, 5, 9, 0.5f, 0.25f);
  events = Poll();
  ASSERT_EQ(events.size(), 2u);
  ExpectTouch(events[0], 0, TouchPhase::Began, {0, 0});
  ExpectTouch(events[1], 1, TouchPhase::Ended, {960, 810});
}

TEST_F(SdlWindowEventsTest, SynthesisedDuplicatesAndOtherButtonsAreIgnored) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID);   // a finger replayed as a mouse
  Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 1, 0.5f, 0.5f);  // a mouse replayed as a finger
  // Only the left button counts as a touch.
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 100, 0, SDL_BUTTON_RIGHT);
  EXPECT_TRUE(Poll().empty());
}

// The listener has not yet heard of the touch, so the move only changes where it begins: 0.75 of
// 1280 is 960, or 1440 in design pixels, and no Moved event follows.
TEST_F(SdlWindowEventsTest, AMoveInTheFrameATouchBeganStaysOneBegan) {
  Finger(SDL_FINGERDOWN, 1, 1, 0.5f, 0.5f);
  Finger(SDL_FINGERMOTION, 1, 1, 0.75f, 0.5f);
  auto events = Poll();
  ASSERT_EQ(events.size(), 1u);
  ExpectTouch(events[0], 0, TouchPhase::Began, {1440, 540});
  Finger(SDL_FINGERMOTION, 1, 1, 0.75f, 0.5f);  // to where it already is: not a move
  events = Poll();
  ASSERT_EQ(events.size(), 1u);
  ExpectTouch(events[0], 0, TouchPhase::Stationary, {1440, 540});
}

// Both halves of the tap have to be reported from a single poll, or a quick click would be lost.
// The empty poll afterwards shows that the touch is not kept as stationary.
TEST_F(SdlWindowEventsTest, ATapWithinOneFrameBeginsAndEnds) {
  Mouse(SDL_MOUSEBUTTONDOWN, 1280, 0);
  Mouse(SDL_MOUSEBUTTONUP, 1280, 0);
  auto events = Poll();
  ASSERT_EQ(events.size(), 2u);
  ExpectTouch(events[0], 0, TouchPhase::Began, {1920, 1080});
  ExpectTouch(events[1], 0, TouchPhase::Ended, {1920, 1080});
  EXPECT_TRUE(Poll().empty());
}

TEST_F(SdlWindowEventsTest, LosingFocusEndsHeldTouchesAndPausesOnce) {
  Finger(SDL_FINGERDOWN, 2, 3, 0.1f, 0.1f);
  Poll();
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // the same pause, said twice
  // The touch ends before the focus event, so a listener that pauses on FocusLost has already let
  // go of it. The finger at 0.1 of each side is (128, 72) in the window, giving (192, 1080 - 108).
  auto events = Poll();
  ASSERT_EQ(events.size(), 2u);
  ExpectTouch(events[0], 0, TouchPhase::Ended, {192, 972});
  EXPECT_EQ(events[1].type, PlatformEventType::FocusLost);
  Finger(SDL_FINGERUP, 2, 3, 0.1f, 0.1f);  // the lift that arrives late changes nothing
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  events = Poll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, PlatformEventType::FocusGained);
}

TEST_F(SdlWindowEventsTest, KeysQuitAndTextInput) {
  Key(SDLK_LEFT);
  Key(SDLK_RIGHT, true);
  Key(SDLK_ESCAPE);
  Key(SDLK_a);  // not a key the game listens to
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  // Five keys and requests were pushed and four come out, in the order they were queued; the
  // letter leaves no event behind.
  auto events = Poll();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].key, PlatformKey::Left);
  EXPECT_FALSE(events[0].repeat);
  EXPECT_EQ(events[1].key, PlatformKey::Right);
  EXPECT_TRUE(events[1].repeat);
  EXPECT_EQ(events[2].key, PlatformKey::Escape);
  EXPECT_EQ(events[3].type, PlatformEventType::Quit);

  // The text field inside an SDL event is a fixed array, so the copy is bounded by its size and
  // always ends in a zero.
  auto typed = [](const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    Push(e);
  };
  EXPECT_FALSE(window_->TextInputActive());
  typed("x");
  EXPECT_TRUE(Poll().empty());  // no text field is being edited
  // Typed text is passed on only between StartTextInput and StopTextInput; the same kind of event
  // was dropped a moment ago.
  window_->StartTextInput();
  typed("\xC3\xA9t\xC3\xA9");  // "été"
  events = Poll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, PlatformEventType::TextInput);
  EXPECT_EQ(events[0].text, "\xC3\xA9t\xC3\xA9");
  window_->StopTextInput();
  EXPECT_FALSE(window_->TextInputActive());
}

TEST_F(SdlWindowEventsTest, F11TogglesFullscreenAndIsReported) {
  // Read before the poll, because the window acts on the key while it handles its queue. The key
  // is also passed on to the caller.
  bool before = window_->IsFullscreen();
  Key(SDLK_F11);
  auto events = Poll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].key, PlatformKey::F11);
  // The offscreen driver may refuse fullscreen; then the refusal is logged instead.
  EXPECT_TRUE(window_->IsFullscreen() != before || !log_.empty());
}

// SetUp already took this window's device, so a second request gets null and a line in the log.
TEST_F(SdlWindowEventsTest, OneDrawingDevicePerWindow) {
  EXPECT_EQ(window_->CreateRenderDevice({}), nullptr);
  EXPECT_FALSE(log_.empty());
}

TEST(SdlWindowTest, DeviceMayOutliveItsWindow) {
  auto window = OpenWindow(Config(WindowBackend::Offscreen, 320, 180));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Backend(), WindowBackend::Offscreen);
  auto device = window->CreateRenderDevice({});
  ASSERT_NE(device, nullptr);
  // The device has to keep alive whatever it draws with, since the window is gone before the first
  // frame begins.
  window.reset();
  device->BeginFrame(Color::White());
  auto pixels = device->ReadPixels();
  ASSERT_TRUE(pixels.has_value());
  EXPECT_EQ(pixels->width, 320);
  // 320×180 has the same shape as the design space, so there are no bars and the middle pixel
  // shows the clear colour. The pixels are read before EndFrame, while the frame is still open.
  EXPECT_EQ(pixels->At(160, 90), Color::White());
  device->EndFrame();
}

}  // namespace
}  // namespace engine

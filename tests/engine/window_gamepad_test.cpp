// Gamepads as the window reports them, with SDL's virtual joystick on the offscreen driver: a
// pad plugged in is announced and opened, its buttons and sticks come through in the pad's
// layout, and a pad pulled out lets go of everything it held before it is gone.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/window.h"
#include "support/virtual_joystick.h"

namespace engine {
namespace {

struct PadWindow {
  std::vector<std::string> log;
  std::unique_ptr<Window> window;
  SDL_Joystick* joystick = nullptr;
  SDL_JoystickID id = -1;

  explicit PadWindow(bool gamepads = true) {
    WindowConfig config;
    config.backend = WindowBackend::Offscreen;
    config.gamepads = gamepads;
    config.log = [this](std::string_view l) { log.emplace_back(l); };
    window = OpenWindow(config);
  }
  ~PadWindow() {
    if (joystick) Unplug();
  }
  bool Plug() {
    joystick = testsupport::AttachVirtualPad();
    if (!joystick) return false;
    id = SDL_JoystickInstanceID(joystick);
    return true;
  }
  void Unplug() {
    testsupport::DetachVirtualPad(joystick);
    joystick = nullptr;
  }
  std::vector<PlatformEvent> Poll() {
    std::vector<PlatformEvent> out;
    window->PollEvents(out);
    return out;
  }
  // The pad's events but for its triggers and right stick, which a pad at rest may report
  // as it is opened.
  std::vector<PlatformEvent> PadEvents() {
    std::vector<PlatformEvent> pad;
    for (const PlatformEvent& e : Poll())
      if (e.padId >= 0 && (e.type != PlatformEventType::PadAxis || e.padAxis == PadAxis::LeftX ||
                           e.padAxis == PadAxis::LeftY))
        pad.push_back(e);
    return pad;
  }
};

TEST(WindowGamepadTest, APluggedPadIsAnnouncedAndReportsButtonsAndSticksInThePadLayout) {
  PadWindow w;
  ASSERT_NE(w.window, nullptr);
  ASSERT_TRUE(w.Plug()) << SDL_GetError();
  auto added = w.PadEvents();
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].type, PlatformEventType::PadAdded);
  EXPECT_EQ(added[0].padId, w.id);
  EXPECT_EQ(added[0].text, "Virtual test pad");

  struct ButtonCase {
    SDL_GameControllerButton sdl;
    PadButton expected;
  };
  const ButtonCase buttons[] = {{SDL_CONTROLLER_BUTTON_A, PadButton::South},
                                {SDL_CONTROLLER_BUTTON_B, PadButton::East},
                                {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
                                {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
                                {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
                                {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight}};
  for (const ButtonCase& c : buttons) {
    SCOPED_TRACE(static_cast<int>(c.expected));
    SDL_JoystickSetVirtualButton(w.joystick, c.sdl, 1);
    auto down = w.PadEvents();
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].type, PlatformEventType::PadButton);
    EXPECT_EQ(down[0].padButton, c.expected);
    EXPECT_TRUE(down[0].pressed);
    SDL_JoystickSetVirtualButton(w.joystick, c.sdl, 0);
    auto up = w.PadEvents();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].padButton, c.expected);
    EXPECT_FALSE(up[0].pressed);
  }

  SDL_JoystickSetVirtualAxis(w.joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  auto stick = w.PadEvents();
  ASSERT_FALSE(stick.empty());
  EXPECT_EQ(stick.back().type, PlatformEventType::PadAxis);
  EXPECT_EQ(stick.back().padAxis, PadAxis::LeftX);
  EXPECT_FLOAT_EQ(stick.back().axisValue, -1.0f);
}

TEST(WindowGamepadTest, APadPulledOutLetsGoOfWhatItHeldBeforeItIsGone) {
  PadWindow w;
  ASSERT_NE(w.window, nullptr);
  ASSERT_TRUE(w.Plug()) << SDL_GetError();
  w.Poll();
  SDL_JoystickSetVirtualButton(w.joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  SDL_JoystickSetVirtualAxis(w.joystick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
  w.Poll();
  const SDL_JoystickID id = w.id;
  w.Unplug();
  auto gone = w.PadEvents();
  ASSERT_FALSE(gone.empty());
  EXPECT_EQ(gone.back().type, PlatformEventType::PadRemoved);
  EXPECT_EQ(gone.back().padId, id);
  bool released = false, centred = false;
  for (size_t i = 0; i + 1 < gone.size(); ++i) {
    const PlatformEvent& e = gone[i];
    if (e.type == PlatformEventType::PadButton && e.padButton == PadButton::DpadLeft)
      released = !e.pressed;
    if (e.type == PlatformEventType::PadAxis && e.padAxis == PadAxis::LeftX)
      centred = e.axisValue == 0;
  }
  EXPECT_TRUE(released);
  EXPECT_TRUE(centred);
  // Plugged in again, it is a new pad and nothing of the old one is held.
  ASSERT_TRUE(w.Plug());
  auto back = w.PadEvents();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].type, PlatformEventType::PadAdded);
}

TEST(WindowGamepadTest, AWindowThatDidNotAskForPadsReportsNone) {
  PadWindow w(false);
  ASSERT_NE(w.window, nullptr);
  // Without the window's game controllers the joystick layer is not even started.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  EXPECT_TRUE(w.PadEvents().empty());
}

}  // namespace
}  // namespace engine

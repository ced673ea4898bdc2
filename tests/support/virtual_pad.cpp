/*
 * Drives the game with a virtual SDL pad through an offscreen window. Plug, Unplug, Hold and Move
 * change the pad and then call Frame, where Pump polls the window, keeps each event and forwards
 * the pad ones to PadControls before the game steps. The window must be open before a pad is
 * attached, and the game must outlive this object, which holds a reference to it.
 */
#include "support/virtual_pad.h"

#include <algorithm>
#include <cmath>

#include "foundation/pad_controls.h"
#include "support/virtual_joystick.h"

namespace game::test {

VirtualPad::VirtualPad(GameFixture& game, bool plug) : game_(game) {
  engine::WindowConfig config;
  config.backend = engine::WindowBackend::Offscreen;
  config.gamepads = true;
  engine::Log* log = &game.log();
  config.log = [log](std::string_view line) { log->Write(line); };
  window_ = engine::OpenWindow(config);
  if (window_ && plug) Plug();
}

VirtualPad::~VirtualPad() {
  // Unplug polls and steps once more, so the removal still reaches the game while the window
  // exists.
  if (joystick_) Unplug();
  window_.reset();
}

void VirtualPad::Plug() {
  if (!window_ || joystick_) return;
  joystick_ = testsupport::AttachVirtualPad();
  if (!joystick_) return;
  // The sticks rest in the middle, the triggers at zero.
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) SDL_JoystickSetVirtualAxis(joystick_, a, 0);
  Frame();
}

void VirtualPad::Unplug() {
  if (!joystick_) return;
  testsupport::DetachVirtualPad(joystick_);
  joystick_ = nullptr;
  Frame();
}

void VirtualPad::Hold(SDL_GameControllerButton button, bool down) {
  if (joystick_) SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  Frame();
}

void VirtualPad::Press(SDL_GameControllerButton button) {
  Hold(button, true);
  Hold(button, false);
}

void VirtualPad::Move(SDL_GameControllerAxis axis, float value) {
  const float v = std::clamp(value, -1.0f, 1.0f);
  // Sint16 is lopsided, hence the two factors: -1 gives -32768, 1 gives 32767 and 0.5 rounds to
  // 16384.
  if (joystick_)
    SDL_JoystickSetVirtualAxis(joystick_, axis,
                               static_cast<Sint16>(std::lround(v < 0 ? v * 32768 : v * 32767)));
  Frame();
}

void VirtualPad::Pump() {
  if (!window_) return;
  std::vector<engine::PlatformEvent> out;
  window_->PollEvents(out);
  for (const engine::PlatformEvent& e : out) {
    events_.push_back(e);
    switch (e.type) {
      case engine::PlatformEventType::PadAdded:
      case engine::PlatformEventType::PadRemoved:
      case engine::PlatformEventType::PadButton:
      case engine::PlatformEventType::PadAxis:
        PadControls::Handle(game_.engine(), e);
        break;
      default:
        break;
    }
  }
}

void VirtualPad::Frame() {
  Pump();
  game_.Step();
}

}  // namespace game::test

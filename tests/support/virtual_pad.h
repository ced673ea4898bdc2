#pragma once
// A gamepad for tests: SDL's virtual joystick with the game controller layout, plugged into an
// offscreen window that reports pads, whose pad events go to the game exactly as the
// executable hands them on (PadControls::Handle). Each press is a frame of its own: the button
// goes down, the game steps, the button comes up, the game steps.
//
//   game::test::VirtualPad pad(game);   // the window opens, the pad is plugged in
//   pad.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
//   pad.Unplug();

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform_events.h"
#include "engine/window.h"
#include "support/game_fixture.h"

namespace game::test {

class VirtualPad {
 public:
  explicit VirtualPad(GameFixture& game, bool plug = true);
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool open() const { return window_ != nullptr; }
  bool plugged() const { return joystick_ != nullptr; }
  void Plug();
  void Unplug();

  // Down for one frame, then up for one.
  void Press(SDL_GameControllerButton button);
  void Hold(SDL_GameControllerButton button, bool down);
  // A stick or trigger, -1..1 (sticks: left/up negative); the game steps once.
  void Move(SDL_GameControllerAxis axis, float value);
  // Polls the window and hands the pad's events to the game, then steps one frame.
  void Frame();
  // Every event the window reported so far.
  const std::vector<engine::PlatformEvent>& events() const { return events_; }

 private:
  void Pump();
  GameFixture& game_;
  std::unique_ptr<engine::Window> window_;
  SDL_Joystick* joystick_ = nullptr;
  std::vector<engine::PlatformEvent> events_;
};

}  // namespace game::test

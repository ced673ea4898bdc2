#pragma once
// What the window reports each frame, already in the game's terms: touches in design pixels
// (origin lower left, y up), the few keys the game listens to, focus and quit, and typed text.
//
// The mouse and the touch screen feed one touch list: a left-button press is one touch with
// its own id, like a finger. Every touch that is down at the end of a frame has exactly one
// event in that frame's list: Began, Moved, Stationary or Ended (a touch that began and ended
// within one frame has both, in that order). Ids are small numbers, the lowest free one is
// given to a new touch, as touch-screen APIs do.
//
// Gamepads are reported as they are, in the layout of the usual console pad (a south, east,
// west and north face button, a d-pad, two shoulders, two sticks): what a button means is the
// game's business. Every press has its release, also when the pad is pulled out (the releases
// and the sticks' return to rest come before PadRemoved).

#include <string>

#include "engine/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

enum class PlatformKey { Left, Right, Escape, F11, F3, Backspace, Enter };

enum class PadButton {
  South,  // the bottom face button ("A" on most pads)
  East,   // "B"
  West,
  North,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

// Sticks from -1 (left, up) to 1 (right, down); triggers from 0 to 1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class PlatformEventType {
  Touch,
  KeyDown,
  FocusLost,    // the app is paused: the window lost focus or was minimised
  FocusGained,  // the app goes on
  Quit,         // the window was closed
  TextInput,    // text typed while text input is on (Window::StartTextInput)
  Hover,        // the mouse moved with no button held (position), or left the window
  PadAdded,     // a gamepad was plugged in (or was there at start): padId, its name in text
  PadRemoved,   // that gamepad went away: padId
  PadButton,    // padId, padButton, pressed
  PadAxis,      // padId, padAxis, axisValue
};

struct PlatformEvent {
  PlatformEventType type = PlatformEventType::Touch;
  // Touch
  int touchId = -1;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;  // design pixels
  // KeyDown
  PlatformKey key = PlatformKey::Escape;
  bool repeat = false;  // held key's auto-repeat
  // TextInput: UTF-8
  std::string text;
  // Hover: false when the mouse left the window
  bool inside = true;
  // Pad events: the pad's id, stable while it stays plugged in
  int padId = -1;
  PadButton padButton = PadButton::South;
  bool pressed = false;  // PadButton: down (true) or up
  PadAxis padAxis = PadAxis::LeftX;
  float axisValue = 0;

  static PlatformEvent Touch(int id, TouchPhase phase, Vec2 position) {
    PlatformEvent e;
    e.type = PlatformEventType::Touch;
    e.touchId = id;
    e.phase = phase;
    e.position = position;
    return e;
  }
  static PlatformEvent Key(PlatformKey key, bool repeat = false) {
    PlatformEvent e;
    e.type = PlatformEventType::KeyDown;
    e.key = key;
    e.repeat = repeat;
    return e;
  }
  static PlatformEvent Hover(Vec2 position, bool inside = true) {
    PlatformEvent e;
    e.type = PlatformEventType::Hover;
    e.position = position;
    e.inside = inside;
    return e;
  }
  static PlatformEvent Of(PlatformEventType type) {
    PlatformEvent e;
    e.type = type;
    return e;
  }
  static PlatformEvent Pad(PlatformEventType type, int padId, std::string name = {}) {
    PlatformEvent e;
    e.type = type;
    e.padId = padId;
    e.text = std::move(name);
    return e;
  }
  static PlatformEvent Button(int padId, PadButton button, bool pressed) {
    PlatformEvent e;
    e.type = PlatformEventType::PadButton;
    e.padId = padId;
    e.padButton = button;
    e.pressed = pressed;
    return e;
  }
  static PlatformEvent Axis(int padId, PadAxis axis, float value) {
    PlatformEvent e;
    e.type = PlatformEventType::PadAxis;
    e.padId = padId;
    e.padAxis = axis;
    e.axisValue = value;
    return e;
  }
  static PlatformEvent Text(std::string text) {
    PlatformEvent e;
    e.type = PlatformEventType::TextInput;
    e.text = std::move(text);
    return e;
  }
};

}  // namespace engine

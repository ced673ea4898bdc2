#pragma once
// What the window reports each frame, already in the game's terms: touches in design pixels
// (origin lower left, y up), the few keys the game listens to, focus and quit, and typed text.
//
// The mouse and the touch screen feed one touch list: a left-button press is one touch with
// its own id, like a finger. Every touch that is down at the end of a frame has exactly one
// event in that frame's list: Began, Moved, Stationary or Ended (a touch that began and ended
// within one frame has both, in that order). Ids are small numbers, the lowest free one is
// given to a new touch, as touch-screen APIs do.

#include <string>

#include "engine/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

enum class PlatformKey { Left, Right, Escape, F11, F3, Backspace, Enter };

enum class PlatformEventType {
  Touch,
  KeyDown,
  FocusLost,    // the app is paused: the window lost focus or was minimised
  FocusGained,  // the app goes on
  Quit,         // the window was closed
  TextInput,    // text typed while text input is on (Window::StartTextInput)
  Hover,        // the mouse moved with no button held (position), or left the window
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
  static PlatformEvent Text(std::string text) {
    PlatformEvent e;
    e.type = PlatformEventType::TextInput;
    e.text = std::move(text);
    return e;
  }
};

}  // namespace engine

#pragma once
// The touch list as the game reads it, in design pixels with the origin at the lower left and y
// growing upwards. Mouse presses, touches, scripted taps and the arrow keys all arrive here.

#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/platform_events.h"

namespace engine {

struct Touch {
  int fingerId = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};

// Pause is the pause command of a device without an Escape key (a gamepad's Start).
enum class Key { Left, Right, Escape, Pause, Count };

class Input {
 public:
  // ---- what the game reads -------------------------------------------------------------------
  const std::vector<Touch>& touches() const { return touches_; }
  // The primary pointer (the first finger down, or the mouse) went down / came up this frame.
  bool PointerDown() const { return pointerDown_; }
  bool PointerUp() const { return pointerUp_; }
  bool PointerHeld() const { return primary_ >= 0; }
  Vec2 PointerPosition() const { return pointerPosition_; }
  bool KeyDown(Key key) const { return keysDown_[static_cast<int>(key)]; }
  // Where the mouse rests while no button is held; none on a touch screen, headless, or once
  // the mouse has left the window.
  const std::optional<Vec2>& HoverPosition() const { return hover_; }

  // ---- what the platform and the drivers feed (applied at the next BeginFrame) ---------------
  void QueueTouchDown(int fingerId, Vec2 position);
  void QueueTouchMove(int fingerId, Vec2 position);
  void QueueTouchUp(int fingerId, Vec2 position);
  void QueueKey(Key key);
  // A tap: down now, up one frame later.
  void QueueTap(Vec2 position);
  void SetHover(std::optional<Vec2> position) { hover_ = position; }

  // Turns the queued events into this frame's touch list.
  void BeginFrame();

 private:
  struct Event {
    enum Kind { Down, Move, Up, KeyPress } kind;
    int fingerId;
    Vec2 position;
    Key key;
  };
  std::vector<Event> queued_;
  std::vector<Event> nextFrame_;
  std::vector<Touch> touches_;
  std::unordered_map<int, size_t> fingerIndex_;  // finger id to its place in touches_
  int primary_ = -1;
  int nextSyntheticFinger_ = 1000;
  bool pointerDown_ = false;
  bool pointerUp_ = false;
  Vec2 pointerPosition_;
  std::optional<Vec2> hover_;
  bool keysDown_[static_cast<int>(Key::Count)] = {};
};

}  // namespace engine

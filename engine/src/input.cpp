#include "engine/input.h"

#include <algorithm>

namespace engine {

void Input::QueueTouchDown(int fingerId, Vec2 position) {
  queued_.push_back({Event::Down, fingerId, position, Key::Count});
}
void Input::QueueTouchMove(int fingerId, Vec2 position) {
  queued_.push_back({Event::Move, fingerId, position, Key::Count});
}
void Input::QueueTouchUp(int fingerId, Vec2 position) {
  queued_.push_back({Event::Up, fingerId, position, Key::Count});
}
void Input::QueueKey(Key key) {
  queued_.push_back({Event::KeyPress, 0, {}, key});
}

void Input::QueueTap(Vec2 position) {
  const int finger = nextSyntheticFinger_++;
  QueueTouchDown(finger, position);
  nextFrame_.push_back({Event::Up, finger, position, Key::Count});
}

void Input::BeginFrame() {
  // Touches that ended last frame leave the list; the others are now held still until moved.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
  pointerDown_ = pointerUp_ = false;
  std::fill(std::begin(keysDown_), std::end(keysDown_), false);

  // Fingers are found through an index, so a burst of many touches in one frame stays linear.
  fingerIndex_.clear();
  for (size_t i = 0; i < touches_.size(); ++i) fingerIndex_.emplace(touches_[i].fingerId, i);
  for (const Event& e : queued_) {
    auto found = fingerIndex_.find(e.fingerId);
    auto it = found == fingerIndex_.end()
                  ? touches_.end()
                  : touches_.begin() + static_cast<ptrdiff_t>(found->second);
    switch (e.kind) {
      case Event::Down:
        if (it == touches_.end()) {
          fingerIndex_.emplace(e.fingerId, touches_.size());
          touches_.push_back({e.fingerId, e.position, TouchPhase::Began});
        } else {
          it->position = e.position;
          it->phase = TouchPhase::Began;
        }
        if (primary_ < 0) {
          primary_ = e.fingerId;
          pointerDown_ = true;
          pointerPosition_ = e.position;
        }
        break;
      case Event::Move:
        if (it != touches_.end()) {
          it->position = e.position;
          if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        }
        if (e.fingerId == primary_) pointerPosition_ = e.position;
        break;
      case Event::Up:
        if (it != touches_.end()) {
          it->position = e.position;
          // A touch that began and ended within one frame still shows as began this frame; it
          // ends in the next one.
          if (it->phase == TouchPhase::Began)
            nextFrame_.push_back(e);
          else
            it->phase = TouchPhase::Ended;
        }
        if (e.fingerId == primary_ && (it == touches_.end() || it->phase == TouchPhase::Ended)) {
          primary_ = -1;
          pointerUp_ = true;
          pointerPosition_ = e.position;
        }
        break;
      case Event::KeyPress:
        keysDown_[static_cast<int>(e.key)] = true;
        break;
    }
  }
  queued_.clear();
  queued_.swap(nextFrame_);
}

}  // namespace engine

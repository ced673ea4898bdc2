#pragma once
// The words of a tutorial tap hint, for the device in the player's hands: "tap" for a touch
// screen or a mouse, the arrow key for a keyboard, the pad's direction for a gamepad. The text
// follows the last device used while the hint is shown, so a player who picks up the pad in the
// middle of the prompt is told what to press on it.

#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"
#include "foundation/pad_controls.h"

namespace engine {
class Text;
}

namespace game {

class TutorialPrompt : public engine::Component {
 public:
  engine::Ref<engine::Text> caption;
  int side = 1;  // 1 the right half, -1 the left

  // The translation key of the words for a device.
  static std::string_view KeyFor(int side, InputDevice device);

  void OnShown() override;
  void OnUpdate() override;

 private:
  void Refresh();
  bool shownOnce_ = false;
  InputDevice shown_ = InputDevice::Touch;
};

}  // namespace game

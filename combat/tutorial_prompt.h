#pragma once
// The words of a tutorial tap hint, for the device in the player's hands: "tap" for a touch
// screen or a mouse, the arrow key for a keyboard, the pad's direction for a gamepad; and its
// picture, a tapping hand or an arrow to press. They follow the last device used while the hint
// is shown, so a player who picks up the pad in the middle of the prompt is told what to press.

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"
#include "foundation/pad_controls.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

namespace game {

class TutorialPrompt : public engine::Component {
 public:
  engine::Ref<engine::Text> caption;
  engine::Ref<engine::UiImage> picture;
  std::string tapPicture;    // for a touch screen or a mouse
  std::string pressPicture;  // for keys and pads
  int side = 1;              // 1 the right half, -1 the left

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

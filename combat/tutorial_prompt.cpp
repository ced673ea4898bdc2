/*
 * Keeps a tap hint's words and picture matched to the last input device. OnShown forces a full
 * refresh, and OnUpdate then polls each frame but writes only after the device changes.
 */
#include "combat/tutorial_prompt.h"

#include "engine/engine.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "foundation/translator.h"

namespace game {

// A side other than 1 counts as left. Touch leaves the switch and takes the tap keys below.
std::string_view TutorialPrompt::KeyFor(int side, InputDevice device) {
  const bool right = side == 1;
  switch (device) {
    case InputDevice::Keys:
      return right ? "pressRightKey" : "pressLeftKey";
    case InputDevice::Pad:
      return right ? "pressRightPad" : "pressLeftPad";
    case InputDevice::Touch:
      break;
  }
  return right ? "tapRight" : "tapLeft";
}

void TutorialPrompt::OnShown() {
  // Without this reset, a language or side changed since the last showing would keep its old words
  // while the device stayed the same.
  shownOnce_ = false;
  Refresh();
}

void TutorialPrompt::OnUpdate() {
  Refresh();
}

void TutorialPrompt::Refresh() {
  const InputDevice device = PadControls::LastDevice(engine());
  if (shownOnce_ && device == shown_) return;
  if (engine::Text* text = caption.get())
    text->text = Translator::TranslateText(KeyFor(side, device));
  if (engine::UiImage* image = picture.get())
    image->picture = device == InputDevice::Touch ? tapPicture : pressPicture;
  shown_ = device;
  shownOnce_ = true;
}

}  // namespace game

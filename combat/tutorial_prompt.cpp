#include "combat/tutorial_prompt.h"

#include "engine/engine.h"
#include "engine/ui_text.h"
#include "foundation/translator.h"

namespace game {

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
  shownOnce_ = false;
  Refresh();
}

void TutorialPrompt::OnUpdate() {
  Refresh();
}

void TutorialPrompt::Refresh() {
  const InputDevice device = PadControls::LastDevice(engine());
  if (shownOnce_ && device == shown_) return;
  engine::Text* text = caption.get();
  if (!text) return;
  text->text = Translator::TranslateText(KeyFor(side, device));
  shown_ = device;
  shownOnce_ = true;
}

}  // namespace game

#pragma once
// A one-line text entry (the player's name). A press on its rectangle focuses it and starts the
// platform's text input (through UiSystem's text-input hook); a press elsewhere ends it. Typed text
// arrives through UiSystem's text-input calls, fed by the window layer's events. While focused, the
// draw pass draws a blinking caret after the text (on real time, so it blinks in a paused game
// too).

#include <string>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {

class Text;

class TextInputField : public Component {
 public:
  Ref<Text> textComponent;  // shows the value
  Ref<Text> placeholder;    // shown while the value is empty
  int characterLimit = 0;   // in characters (code points); 0: no limit
  bool interactable = true;

  const std::string& value() const { return value_; }
  void SetValue(std::string value);
  bool focused() const { return focused_; }
  void Focus();
  void Unfocus();

  // Appends typed UTF-8 text (within the limit) / removes the last character.
  void Type(std::string_view utf8);
  void Backspace();

  void OnHidden() override;
  void OnDestroyed() override;

 private:
  void Refresh();
  std::string value_;
  bool focused_ = false;
};

}  // namespace engine

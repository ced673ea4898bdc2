#include "engine/ui_text_input.h"

#include "engine/engine.h"
#include "engine/ui_text.h"
#include "engine/utf8.h"
#include "ui_registry.h"

namespace engine {

namespace {

// Only a real window has a keyboard to open; headless (no hook), focus is just state.
void PlatformTextInput(Engine& engine, bool on) {
  if (auto& hook = UiRegistry::Of(engine).textInputHook) hook(on);
}

}  // namespace

void TextInputField::SetValue(std::string value) {
  value_ = std::move(value);
  Refresh();
}

void TextInputField::Focus() {
  if (focused_) return;
  auto& reg = UiRegistry::Of(engine());
  if (TextInputField* other = reg.focused.get(); other && other != this) other->Unfocus();
  reg.focused = Ref<TextInputField>(this);
  focused_ = true;
  PlatformTextInput(engine(), true);
  Refresh();
}

void TextInputField::Unfocus() {
  if (!focused_) return;
  focused_ = false;
  auto& reg = UiRegistry::Of(engine());
  if (reg.focused.get() == this) reg.focused.reset();
  PlatformTextInput(engine(), false);
  Refresh();
}

void TextInputField::Type(std::string_view utf8) {
  size_t length = CountCodePoints(value_);
  for (size_t i = 0; i < utf8.size();) {
    // One whole code point at a time, so the limit never splits a character; malformed bytes
    // are dropped, so the value stays valid UTF-8.
    const size_t start = i;
    bool wellFormed = true;
    NextCodePoint(utf8, &i, &wellFormed);
    if (!wellFormed) continue;
    const std::string_view cp = utf8.substr(start, i - start);
    if (cp[0] == '\n' || cp[0] == '\r' || cp[0] == '\t') continue;
    if (characterLimit > 0 && length >= static_cast<size_t>(characterLimit)) break;
    value_ += cp;
    ++length;
  }
  Refresh();
}

void TextInputField::Backspace() {
  if (value_.empty()) return;
  size_t i = value_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(value_[i]) & 0xC0) == 0x80) --i;
  value_.erase(i);
  Refresh();
}

void TextInputField::OnHidden() {
  Unfocus();
}

void TextInputField::OnDestroyed() {
  Unfocus();
}

void TextInputField::Refresh() {
  // The text holds exactly what was typed (the name popup reads it); the caret is drawn apart.
  if (Text* t = textComponent.get(); t && t->text != value_) t->text = value_;
  if (Text* p = placeholder.get()) {
    const bool show = value_.empty() && !focused_;
    if (p->gameObject().activeSelf() != show) p->gameObject().SetActive(show);
  }
}

}  // namespace engine

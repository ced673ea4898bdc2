/*
 * Runs a button's click handlers and keeps its tint and picture in step with its state. Click
 * calls the registered methods on their target objects by name, with the stored argument.
 * ApplyLook combines the pressed, hovered and focused flags with IsInteractable, which also asks
 * the canvas groups above the button, and writes the result to the target graphic.
 */
#include "engine/ui_button.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/engine.h"
#include "engine/ui_canvas_group.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"
#include "ui_registry.h"

namespace engine {

namespace {
template <class F>
std::string FloatText(F v) {
  // Whole numbers lose their decimals, so 3.0 becomes "3" while 2.5 stays "2.5". The finite and
  // size checks come before the cast because long long cannot hold every float value.
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
    return std::to_string(static_cast<long long>(v));
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

void Button::AddHandler(ObjectRef target, std::string method, std::any argument) {
  onClick.push_back({target, std::move(method), std::move(argument)});
}

bool Button::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  for (GameObject* o = &gameObject(); o; o = o->parent()) {
    // Disabled groups are passed over, including their ignoreParentGroups. An enabled group that
    // blocks wins before that flag is looked at.
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

void Button::Click() {
  auto& reg = UiRegistry::Of(engine());
  if (reg.clickSound) reg.clickSound(*this);
  // A handler may change this button's handlers (or destroy it at the end of the frame).
  const std::vector<ButtonHandler> handlers = onClick;
  for (const ButtonHandler& h : handlers) {
    GameObject* target = h.target.get();
    if (!target) {
      engine().log().Write("Button " + gameObject().name() + ": the target of " + h.method +
                           " is gone");
      // A target that is gone, or lacks the method, is logged and the remaining handlers still
      // run.
      continue;
    }
    if (!target->CallMethod(h.method, h.argument))
      engine().log().Write("Button " + gameObject().name() + ": " + target->name() +
                           " has no method " + h.method + " for this argument");
  }
}

// any_cast needs the exact stored type, so each supported type is tried in turn; an empty or
// unlisted one gives an empty string.
std::string Button::ArgumentText(const std::any& a) {
  if (!a.has_value()) return {};
  if (auto p = std::any_cast<int>(&a)) return std::to_string(*p);
  if (auto p = std::any_cast<int64_t>(&a)) return std::to_string(*p);
  if (auto p = std::any_cast<float>(&a)) return FloatText(*p);
  if (auto p = std::any_cast<double>(&a)) return FloatText(*p);
  if (auto p = std::any_cast<bool>(&a)) return *p ? "true" : "false";
  if (auto p = std::any_cast<std::string>(&a)) return *p;
  if (auto p = std::any_cast<const char*>(&a)) return *p;
  if (auto p = std::any_cast<std::string_view>(&a)) return std::string(*p);
  return {};
}

void Button::SetClickSoundHook(Engine& engine, std::function<void(Button&)> hook) {
  UiRegistry::Of(engine).clickSound = std::move(hook);
}

void Button::OnHidden() {
  // The flags are cleared so that a button hidden while pressed does not come back looking
  // pressed.
  pressed_ = false;
  hovered_ = false;
  focused_ = false;
}

void Button::ApplyLook() {
  Graphic* g = targetGraphic.get();
  if (!g) g = gameObject().GetComponent<Graphic>();
  if (!g) return;
  const bool live = IsInteractable();
  const bool hover = live && (hovered_ || focused_) && !pressed_;
  // Disabled beats pressed, and pressed beats hovered; keyboard-style focus shares the hovered
  // look.
  g->stateTint =
      !live ? disabledColor : (pressed_ ? pressedColor : (hover ? hoveredColor : normalColor));
  if (auto* image = dynamic_cast<UiImage*>(g)) {
    if (pressedPicture.empty() && disabledPicture.empty() && hoveredPicture.empty()) return;
    // Whatever else the game put there since is the button's own picture now.
    if (image->picture != pressedPicture && image->picture != disabledPicture &&
        image->picture != hoveredPicture)
      ownPicture_ = image->picture;
    // A state without a picture of its own falls back to the button's own picture, so leaving a
    // state restores it.
    const std::string* want = &ownPicture_;
    if (!live && !disabledPicture.empty())
      want = &disabledPicture;
    else if (live && pressed_ && !pressedPicture.empty())
      want = &pressedPicture;
    else if (hover && !hoveredPicture.empty())
      want = &hoveredPicture;
    if (image->picture != *want) image->picture = *want;
  }
}

}  // namespace engine

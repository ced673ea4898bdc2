#include "ui/pop_up.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/ui_rect.h"
#include "foundation/input_gate.h"
#include "foundation/setup_manager.h"

namespace game {

void PopUp::Open() {
  gameObject().SetActive(true);
  if (auto* group = canvasGroup.get()) {
    group->blocksRaycasts = true;
    group->interactable = true;
  }
  isOpen = true;
  FitFrameToScreen();
  if (blocksFightInput) InputGate::Hold(*this);
  if (auto* source = audioSource.get()) source->SetClip(openClip);
}

void PopUp::FitFrameToScreen() {
  engine::GameObject* frame = gameObject().FindChild("Frame");
  auto* rect = frame ? frame->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect || rect->anchorMin != engine::Vec2{0.5f, 0.5f} ||
      rect->anchorMax != engine::Vec2{0.5f, 0.5f} || rect->size.x <= 0 || rect->size.y <= 0)
    return;
  const float wanted = static_cast<float>(SetupManager::S().uiScale) / 100;
  constexpr float kMargin = 16;
  const float roomX = static_cast<float>(engine().screen().width) - 2 * kMargin;
  const float roomY = static_cast<float>(engine().screen().height) - 2 * kMargin;
  const float fit = std::min({wanted, roomX / rect->size.x, roomY / rect->size.y});
  engine::Vec3& s = frame->transform().localScale;
  // At the normal size a frame that fits keeps whatever scale its scene gave it.
  if (fit != 1 || fitted_) s = {fit, fit, s.z};
  fitted_ = fit != 1;
}

void PopUp::Close() {
  if (auto* source = audioSource.get()) source->SetClip(closeClip);
  BeginClosing();
}

void PopUp::CloseWithoutSound() {
  BeginClosing();
}

void PopUp::BeginClosing() {
  isOpen = false;
  // Stop responding now rather than when the fade ends: a confirm tapped twice during the
  // fade-out must not pay twice. Input stays blocked until the popup is hidden.
  if (auto* group = canvasGroup.get()) group->interactable = false;
}

void PopUp::OnUpdate() {
  auto* group = canvasGroup.get();
  if (!group) return;
  const float d = engine().unscaledDeltaTime();
  if (isOpen) {
    if (group->alpha() < 1) group->SetAlpha(group->alpha() + 4 * d);
    return;
  }
  if (group->alpha() > 0) {
    group->SetAlpha(group->alpha() - 4 * d);
  } else {
    HideNow();
  }
}

void PopUp::HideNow() {
  isOpen = false;
  if (auto* group = canvasGroup.get()) {
    group->SetAlpha(0);
    group->blocksRaycasts = false;
    group->interactable = false;
  }
  InputGate::Release(*this);
  gameObject().SetActive(false);
}

void PopUp::OnHidden() {
  if (!enabled() && gameObject().activeInHierarchy()) HideNow();
}

bool PopUp::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<PopUp> table(
      engine::Method("Open", &PopUp::Open), engine::Method("Close", &PopUp::Close),
      engine::Method("CloseWithoutSound", &PopUp::CloseWithoutSound));
  return table.Call(*this, name, arg);
}

}  // namespace game

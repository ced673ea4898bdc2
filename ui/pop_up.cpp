/*
 * Moves a dialog through its states. Open and the closing methods only set flags, the clip and the
 * input gate; OnUpdate reads isOpen each frame and moves the opacity towards it, and HideNow
 * finishes the closing.
 */
#include "ui/pop_up.h"

#include "engine/game_object.h"
#include "foundation/input_gate.h"

namespace game {

void PopUp::Open() {
  gameObject().SetActive(true);
  if (auto* group = canvasGroup.get()) {
    group->blocksRaycasts = true;
    group->interactable = true;
  }
  isOpen = true;
  if (blocksFightInput) InputGate::Hold(*this);
  if (auto* source = audioSource.get()) source->SetClip(openClip);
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
    // With frames of 0.05 s each step adds 0.2, so a full fade takes five frames.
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
  // Runs for every popup, including those that never took the gate because blocksFightInput is
  // off.
  InputGate::Release(*this);
  gameObject().SetActive(false);
}

void PopUp::OnHidden() {
  // Meant for a component disabled while its object stays active. When the object itself is
  // inactive, as HideNow leaves it, the test fails and nothing is hidden twice.
  if (!enabled() && gameObject().activeInHierarchy()) HideNow();
}

bool PopUp::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<PopUp> table(
      engine::Method("Open", &PopUp::Open), engine::Method("Close", &PopUp::Close),
      engine::Method("CloseWithoutSound", &PopUp::CloseWithoutSound));
  return table.Call(*this, name, arg);
}

}  // namespace game

/*
 * Showing the indicator schedules Close by name, so the string given to Invoke must match the
 * entry in the method table.
 */
#include "ui/loading_object.h"

namespace game {

namespace {
constexpr double kGiveUpAfter = 10;
}

void LoadingObject::OnShown() {
  Invoke("Close", kGiveUpAfter);
}

void LoadingObject::OnHidden() {
  // A timer left over from this showing could otherwise hide the next one early.
  CancelInvoke();
}

void LoadingObject::Close() {
  gameObject().SetActive(false);
}

bool LoadingObject::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<LoadingObject> table(
      engine::Method("Close", &LoadingObject::Close));
  return table.Call(*this, name, arg);
}

}  // namespace game

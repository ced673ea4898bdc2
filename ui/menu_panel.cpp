/*
 * Opens a panel in two steps, a timed Invoke and then DelayedOpen, while closing acts at once.
 * isOpen therefore turns true only after the delay, together with the "Open" animation.
 */
#include "ui/menu_panel.h"

namespace game {

namespace {
constexpr double kOpenDelay = 0.66;
}

void MenuPanel::Open() {
  Invoke("DelayedOpen", kOpenDelay);
}

void MenuPanel::DelayedOpen() {
  isOpen = true;
  if (auto* a = animator.get()) a->Play("Open");
}

void MenuPanel::Close() {
  isOpen = false;
  if (auto* a = animator.get()) a->Play("Close");
}

bool MenuPanel::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<MenuPanel> table(
      engine::Method("Close", &MenuPanel::Close), engine::Method("Open", &MenuPanel::Open),
      engine::Method("DelayedOpen", &MenuPanel::DelayedOpen));
  return table.Call(*this, name, arg);
}

}  // namespace game

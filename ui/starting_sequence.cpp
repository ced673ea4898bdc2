/*
 * Lets scene content open the linked menu panel by method name; without a panel, Go does nothing.
 */
#include "ui/starting_sequence.h"

#include "ui/menu_panel.h"

namespace game {

void StartingSequence::Go() {
  if (MenuPanel* panel = main.get()) panel->Open();
}

bool StartingSequence::CallMethod(std::string_view name, const std::any& arg) {
  // Built once, on the first call, and shared by all instances.
  static const engine::MethodTable<StartingSequence> table(
      engine::Method("Go", &StartingSequence::Go));
  return table.Call(*this, name, arg);
}

}  // namespace game

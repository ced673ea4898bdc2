/*
 * Decides what Escape does on a menu screen, in a fixed order: nothing during a scene fade, then
 * closing the topmost dialog, then going back if the screen allows it. One press does at most one
 * of these.
 */
#include "ui/screen_navigator.h"

#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui_system.h"
#include "foundation/scene_loader.h"
#include "foundation/service_seams.h"
#include "ui/pop_up.h"

namespace game {

PopUp* TopmostOpenDialog(engine::Engine& engine) {
  std::vector<engine::UiNode> nodes;
  engine::UiSystem::Layout(engine, nodes);
  PopUp* top = nullptr;
  // The last match wins, so the result depends on Layout listing nodes in drawing order, the
  // topmost last.
  for (const engine::UiNode& node : nodes)
    if (auto* popup = node.object->GetComponent<PopUp>();
        popup && popup->isOpen && node.object->FindChild("Backdrop"))
      top = popup;
  return top;
}

void ScreenNavigator::BackToMainMenu() {
  RequestSceneLoad(0);
}

void ScreenNavigator::GoBack() {
  if (engine::GameObject* target = backTarget.get()) {
    // The panel's own method is called by name, so backMethod must match an entry in that panel's
    // method table.
    target->CallMethod(backMethod);
    return;
  }
  BackToMainMenu();
}

void ScreenNavigator::OnUpdate() {
  if (!engine().input().KeyDown(engine::Key::Escape)) return;
  if (SceneLoader* loader = SceneLoader::instance(); loader && loader->fading) return;
  if (PopUp* dialog = TopmostOpenDialog(engine())) {
    dialog->Close();
    return;
  }
  if (escapeGoesBack) GoBack();
}

bool ScreenNavigator::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<ScreenNavigator> table(
      engine::Method("BackToMainMenu", &ScreenNavigator::BackToMainMenu));
  return table.Call(*this, name, arg);
}

}  // namespace game

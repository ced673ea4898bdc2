#pragma once
// Per-engine state of the interface layer (not part of the public API).

#include <functional>
#include <vector>

#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/ui_button.h"
#include "engine/ui_rect.h"
#include "engine/ui_system.h"
#include "engine/ui_text_input.h"

namespace engine {

struct UiRegistry {
  std::vector<Ref<Canvas>> canvases;  // in creation order
  int hookId = 0;
  Ref<Button> pressed;
  std::vector<Ref<Button>> pendingClicks;  // queued by the driver's lookup
  Ref<TextInputField> focused;
  std::function<void(Button&)> clickSound;
  std::vector<UiNode> nodes;  // reused by the pointer pass

  static UiRegistry& Of(Engine& engine) { return engine.Globals<UiRegistry>(); }
};

}  // namespace engine

#pragma once
// A plain screen that shows the interface working before the menus exist: a button that opens
// a popup (closed by its own buttons), a button that shows an achievement banner which closes
// by itself, and one that shows the waiting indicator.

#include "engine/engine.h"

namespace game {

void BuildUiDemoScene(engine::Engine& engine);

}  // namespace game

#pragma once
// A test screen of the interface kit at work: a button that opens a popup (closed by its own
// buttons), a button that shows an achievement banner which closes by itself, and one that
// shows the waiting indicator.

#include "engine/engine.h"

namespace game {

void BuildUiDemoScene(engine::Engine& engine);

}  // namespace game

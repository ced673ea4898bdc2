/*
 * Leaves the opening scene by asking the engine for list position 1.
 */
#include "foundation/opening_scene_manager.h"

#include "engine/engine.h"

namespace game {

void OpeningSceneManager::OnStart() {
  engine().LoadScene(1);
}

}  // namespace game

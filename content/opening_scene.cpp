/*
 * Builds the opening scene from one object carrying the SetupManager component.
 */
#include "content/opening_scene.h"

#include "foundation/setup_manager.h"

namespace game {

void BuildOpeningScene(engine::Engine& engine) {
  engine.CreateObject("SetupManager").AddComponent<SetupManager>();
}

}  // namespace game

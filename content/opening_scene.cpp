#include "content/opening_scene.h"

#include "foundation/opening_scene_manager.h"
#include "foundation/setup_manager.h"

namespace game {

void BuildOpeningScene(engine::Engine& engine) {
  engine.CreateObject("SetupManager").AddComponent<SetupManager>();
  engine.CreateObject("OpeningSceneManager").AddComponent<OpeningSceneManager>();
}

}  // namespace game

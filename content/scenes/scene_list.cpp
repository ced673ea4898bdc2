/*
 * Gives the engine its scene builders in list order. Position is what identifies a scene, so
 * BuildFightScene must stay at kFightScenePosition and the spare scene holds the place before
 * packs.
 */
#include "content/scenes/scene_list.h"

#include "content/scenes/fight_scene.h"
#include "content/scenes/items_scene.h"
#include "content/scenes/leaderboards_scene.h"
#include "content/scenes/main_menu_scene.h"
#include "content/scenes/opening_scene.h"
#include "content/scenes/packs_scene.h"
#include "content/scenes/spare_scene.h"

namespace game {

std::vector<engine::Engine::SceneBuilder> SceneList() {
  return {BuildOpeningScene, BuildMainMenuScene, BuildItemsScene,       BuildFightScene,
          BuildSpareScene,   BuildPacksScene,    BuildLeaderboardsScene};
}

}  // namespace game

#include "content/scenes/opening_scene.h"

#include "content/audio/audio_setup.h"
#include "content/ui/lasting_services.h"
#include "content/ui/loading_screen.h"
#include "content/ui/ui_kit.h"
#include "foundation/opening_scene_manager.h"
#include "foundation/setup_manager.h"
#include "online/http_manager.h"
#include "progression/achievement_manager.h"
#include "ui/got_reward_popup.h"

namespace game {

void BuildOpeningScene(engine::Engine& engine) {
  engine.CreateObject("SetupManager").AddComponent<SetupManager>();
  // A returning player's compensation is announced by the reward popup built below; the popup
  // grants the jades itself.
  SetupManager::S().showCompensation = [] {
    GotRewardPopup::Announce(false, RewardType::compensation);
  };
  SetupManager::S().showReward = &GotRewardPopup::ShowIfFree;

  // The achievement announcer lives for the whole process: it keeps its parent, which also
  // holds the banner, across scene loads.
  auto& announcer = engine.CreateObject("Achievements");
  auto& manager =
      engine.CreateObject("AchievementManager", &announcer).AddComponent<AchievementManager>();
  manager.duration = 3.0;
  manager.popup = &UiAchievementPopup(engine, &announcer);

  // The server's requests outlive every screen, so an answer that arrives after a change of
  // screen still lands; it binds the score, sign-in and player-data seams.
  engine.CreateObject("HttpManager").AddComponent<HttpManager>();

  // Sound and music for the whole process, menus included.
  AddAudioManager(engine);
  // The loader's overlay for every later change of screen.
  AddSceneLoader(engine);

  // The reward popup, the store and the ads, for every screen.
  BuildRewardPopup(engine);
  BuildStore(engine);
  BuildAdManager(engine);

  engine.CreateObject("OpeningSceneManager").AddComponent<OpeningSceneManager>();
}

}  // namespace game

/*
 * Carries out a change of scene in steps spread over frames. LoadScene resets the flags and clears
 * the overlay; OnUpdate then raises its alpha, issues the engine's load and counts down the
 * settle. LoadEnded and Close finish the change by dropping `fading`, after which OnUpdate lowers
 * the alpha again. While it exists, the first loader also serves the loadScene seam.
 */
#include "foundation/scene_loader.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui_canvas_group.h"
#include "engine/ui_text.h"
#include "foundation/economy_manager.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"
#include "scenery/background_picker.h"
#include "scenery/ping_pong_effect.h"

namespace game {

namespace {

// List positions whose leaving moves the background on: the fight, and the screen no button
// leads to.
constexpr int kFightPosition = 3;
constexpr int kUnusedPosition = 4;

}  // namespace

SceneLoader* SceneLoader::instance() {
  return engine::Engine::Current().Instance<SceneLoader>();
}

void SceneLoader::OnCreated() {
  if (SceneLoader* current = instance(); current && current != this) {
    // Tells OnDestroyed that this copy never registered, so its removal leaves the first loader's
    // instance and seam in place.
    duplicate_ = true;
    engine().Destroy(gameObject());
    return;
  }
  engine().SetInstance(this);
  if (!gameObject().parent()) gameObject().KeepAcrossSceneLoads();
  Seams().loadScene = [this](int n) { LoadScene(n); };
}

void SceneLoader::OnDestroyed() {
  if (duplicate_) return;
  engine().ClearInstance(this);
  Seams().loadScene = nullptr;
}

void SceneLoader::LoadScene(int next) {
  if (PingPongEffect* pulse = pingPongEffect.get()) {
    pulse->SetEnabled(false);
    pulse->transform().localScale = {1, 1, 1};
  }
  loadEnded = false;
  // A change that was settling is superseded: its settle must not end the new one.
  settleLeft_ = -1;
  if (engine::Text* caption = loadingText.get())
    caption->text = Translator::TranslateText("loading");
  SetupManager::S().doubledSoulAmount = 0;
  // sceneNo still names the screen being left, so this test must come before the assignment at the
  // end. The picker's Refresh follows it to work with the new background id.
  if (sceneNo == kFightPosition || sceneNo == kUnusedPosition) SetupManager::ChangeBackground();
  engine().SetTimeScale(1);
  if (BackgroundPicker* picker = bgPicker.get()) picker->Refresh();
  if (engine::CanvasGroup* group = cg.get()) {
    group->blocksRaycasts = true;
    group->interactable = true;
    group->SetAlpha(0);
  }
  loadCalled = false;
  fading = true;
  // Number 2 becomes list position 3, the fight.
  sceneNo = next + 1;
}

void SceneLoader::OnUpdate() {
  engine::CanvasGroup* group = cg.get();
  if (!group) return;
  const float d = engine().unscaledDeltaTime();
  if (fading) {
    // With frames of 0.1 s the alpha grows by 0.25, so four updates cover the screen and the fifth
    // issues the load.
    if (group->alpha() < 1) {
      group->SetAlpha(group->alpha() + kCoverRate * d);
    } else if (!loadCalled) {
      loadCalled = true;
      group->SetAlpha(1);
      engine().LoadScene(sceneNo);
      EconomyManager::GetInstance()->SaveSouls();
      settleLeft_ = kSettleSeconds;
      // The emblem breathes while the new screen settles behind the overlay.
      if (PingPongEffect* pulse = pingPongEffect.get()) pulse->SetEnabled(true);
    } else if (settleLeft_ >= 0) {
      settleLeft_ -= d;
      // The small tolerance absorbs rounding from repeated subtraction, which could otherwise
      // stretch the settle by a frame.
      if (settleLeft_ <= 1e-9) {
        settleLeft_ = -1;
        LoadEnded();
      }
    }
  } else if (group->alpha() > 0) {
    group->SetAlpha(group->alpha() - kUncoverRate * d);
  }
}

void SceneLoader::LoadEnded() {
  loadEnded = true;
  Close();
}

void SceneLoader::Close() {
  // The flag is used up here, so a second Close does nothing until another settle ends.
  if (!loadEnded) return;
  loadEnded = false;
  if (engine::CanvasGroup* group = cg.get()) {
    group->blocksRaycasts = false;
    group->interactable = false;
  }
  fading = false;
  loadCalled = false;
  engine().SetTimeScale(1);
}

bool SceneLoader::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<SceneLoader> table(
      engine::Method("LoadScene", &SceneLoader::LoadScene),
      engine::Method("Close", &SceneLoader::Close),
      engine::Method("LoadEnded", &SceneLoader::LoadEnded));
  return table.Call(*this, name, arg);
}

}  // namespace game

/*
 * Turns a background id into its menu or loading picture and builds the loading overlay once. The
 * widgets come first and the SceneLoader last, as it is handed the group, the picker, the caption
 * and the pulse.
 */
#include "content/ui/loading_screen.h"

#include "content/ui/ui_kit.h"
#include "engine/ui.h"
#include "foundation/scene_loader.h"
#include "scenery/background_picker.h"
#include "scenery/ping_pong_effect.h"

namespace game {

namespace {

// Ids outside the range fall back to the first set: with three sets, -1 and 3 both give 0. This
// keeps the array lookups below in bounds.
int SetOf(int backgroundId) {
  return backgroundId >= 0 && backgroundId < kBackgroundSets ? backgroundId : 0;
}

}  // namespace

const char* MenuBackgroundPicture(int backgroundId) {
  // The array takes its size from kBackgroundSets, so raising that number without adding a picture
  // leaves a null entry. The loading pictures below follow the same rule.
  static const char* const pictures[kBackgroundSets] = {
      "Graphics/Backgrounds/Menu", "Graphics/Backgrounds/Menu1", "Graphics/Backgrounds/Menu2"};
  return pictures[SetOf(backgroundId)];
}

const char* LoadingBackgroundPicture(int backgroundId) {
  static const char* const pictures[kBackgroundSets] = {"Graphics/Backgrounds/Loading",
                                                        "Graphics/Backgrounds/Loading1",
                                                        "Graphics/Backgrounds/Loading2"};
  return pictures[SetOf(backgroundId)];
}

SceneLoader* AddSceneLoader(engine::Engine& engine) {
  if (SceneLoader* live = SceneLoader::instance()) return live;
  auto& root = UiCanvas(engine, "SceneLoader", 200);
  auto& group = root.AddComponent<engine::CanvasGroup>();
  // The overlay starts invisible and lets presses through; otherwise it would block the screens
  // below it from canvas order 200.
  group.SetAlpha(0);
  group.blocksRaycasts = false;
  group.interactable = false;

  auto& picture = UiPicture(root, "Background", UiPlace::Fill(), LoadingBackgroundPicture(0));
  auto& picker = picture.gameObject().AddComponent<BackgroundPicker>();
  picker.image = &picture;
  // Added in id order, so an index into bgSprites is a background id.
  for (int id = 0; id < kBackgroundSets; ++id)
    picker.bgSprites.emplace_back(LoadingBackgroundPicture(id));
  // A soft light over the picture's soul emblem (centred 470 px from its top) breathes.
  auto& glow = UiPicture(root, "EmblemGlow", UiPlace::At({0.5f, 1}, {0, -470}, {760, 760}),
                         "Graphics/UI/Glow");
  glow.color = engine::Color{0.5f, 0.9f, 1, 0.35f};
  glow.raycastTarget = false;
  auto& pulse = glow.gameObject().AddComponent<PingPongEffect>();
  pulse.speed = 1.5f;
  pulse.strength = 1.2f;
  auto& caption = UiLabel(root, "Caption", UiPlace::At({0.5f, 1}, {0, -860}, {1200, 110}), "",
                          UiTextLook::Title);
  caption.fontSize = 84;
  // The caption is translated by every change: the opening scene builds this before startup
  // has read the dictionaries.

  auto& loader = root.AddComponent<SceneLoader>();
  loader.cg = &group;
  loader.bgPicker = &picker;
  loader.loadingText = &caption;
  loader.pingPongEffect = &pulse;
  return &loader;
}

}  // namespace game

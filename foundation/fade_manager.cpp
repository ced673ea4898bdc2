#include "foundation/fade_manager.h"

#include "engine/game_object.h"
#include "engine/world_draw.h"
#include "foundation/setup_manager.h"

namespace game {

namespace {
constexpr float kSheetSize = 1000;
constexpr int kSheetLayer = 1000;
}  // namespace

FadeManager* FadeManager::GetInstance() {
  engine::Engine& e = engine::Engine::Current();
  if (FadeManager* existing = e.Instance<FadeManager>()) return existing;
  engine::GameObject& object = e.CreateObject("FadeManager");
  object.KeepAcrossSceneLoads();
  FadeManager& tint = object.AddComponent<FadeManager>();
  // Set here as well as in OnCreated: inside a scene build OnCreated waits for the batch.
  e.SetInstance(&tint);
  // A black sheet far larger than any view, above the street and below the interface.
  auto& sprite = object.AddComponent<engine::SpriteRenderer>();
  sprite.color = engine::Color(0, 0, 0, 0);
  sprite.size = {kSheetSize, kSheetSize};
  sprite.sortingLayer = kSheetLayer;
  tint.sr = &sprite;
  return &tint;
}

void FadeManager::OnCreated() {
  FadeManager* current = engine().Instance<FadeManager>();
  if (current && current != this) {
    // One tint for the whole process: a copy brought in by another scene removes itself.
    duplicate_ = true;
    engine().Destroy(gameObject());
    return;
  }
  engine().SetInstance(this);
}

void FadeManager::OnStart() {
  if (duplicate_) return;
  if (!gameObject().parent()) gameObject().KeepAcrossSceneLoads();
}

void FadeManager::OnDestroyed() {
  if (!duplicate_) engine().ClearInstance(this);
}

void FadeManager::FadeIn(float fadeDuration, float targetAlpha) {
  state = States::FadingIn;
  duration = fadeDuration;
  // Reduced flashes: the tint darkens the picture less.
  maxAlpha = targetAlpha * SetupManager::FlashStrength();
  // A fade without length (or towards no opacity) has nothing to run: it is at its end now.
  if (duration * maxAlpha <= 0) {
    SetAlpha(maxAlpha);
    state = States::FadedIn;
  }
}

void FadeManager::FadeOut(float fadeDuration) {
  state = States::FadingOut;
  duration = fadeDuration;
  // A tint that was never faded in (maxAlpha 0) would otherwise divide by zero.
  if (duration * maxAlpha <= 0) {
    SetAlpha(0);
    state = States::FadedOut;
  }
}

float FadeManager::alpha() const {
  if (const engine::SpriteRenderer* sprite = sr.get()) return sprite->color.a;
  return alpha_;
}

void FadeManager::SetAlpha(float a) {
  alpha_ = a;
  if (engine::SpriteRenderer* sprite = sr.get()) sprite->color.a = a;
}

void FadeManager::OnUpdate() {
  if (state != States::FadingIn && state != States::FadingOut) return;
  const float span = duration * maxAlpha;
  const float dt = engine().deltaTime();
  if (state == States::FadingIn) {
    SetAlpha(span > 0 ? alpha() + dt / span : maxAlpha);
    if (alpha() >= maxAlpha) state = States::FadedIn;
  } else {
    SetAlpha(span > 0 ? alpha() - dt / span : 0.0f);
    if (alpha() <= 0) state = States::FadedOut;
  }
}

}  // namespace game

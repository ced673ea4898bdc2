#pragma once
// The screen tint: a full-view sprite whose opacity the fight raises to darken the picture while
// one of the hero's special moves runs, and lowers when it ends. Runs on game time, so slowed
// time slows the tint too. One instance: scene content may provide it; otherwise GetInstance
// creates it, and it then survives scene changes. A later copy removes itself.

#include <cstdint>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/handle.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class FadeManager : public engine::Component {
 public:
  enum class States : int32_t { FadingIn = 0, FadingOut = 1, FadedIn = 2, FadedOut = 3 };

  static FadeManager* instance() { return engine::Engine::Current().Instance<FadeManager>(); }
  // The tint, created on first use ("FadeManager" at the origin) if the scenes provide none.
  static FadeManager* GetInstance();

  // The tint sprite; only its alpha is changed.
  engine::Ref<engine::SpriteRenderer> sr;
  States state = States::FadedOut;
  float duration = 0;
  float maxAlpha = 0;

  void FadeIn(float duration, float maxAlpha);
  void FadeOut(float duration);
  // The tint's current opacity.
  float alpha() const;

  void OnCreated() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  void SetAlpha(float a);
  // The opacity when no sprite is attached (the state machine runs the same).
  float alpha_ = 0;
  bool duplicate_ = false;
};

}  // namespace game

#pragma once
// One enemy in the street: a thug, a brute (`isBrute`) or a blinker (`isBlinker`). It runs at
// the hero from its side, attacks within striking distance, answers the first strike by dying
// (thug), blocking (brute) or teleporting behind the hero (blinker), posts its kill, bleeds,
// fades to the background colour and removes itself. During the first-run tutorial it also
// stops time and waits for the right tap.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {
class SkeletonComponent;
class ParticleSystem;
class AudioSource;
}  // namespace engine

namespace game {

class NpcManager;

class Npc : public engine::Component {
 public:
  enum class States : int32_t { Idle = 0, Running = 1, Dead = 2, Hitting = 3, Triggered = 4 };

  // Seconds of game time between death and the start of the fade-out.
  static constexpr float corpseDecay = 1.5f;

  // ---- state ---------------------------------------------------------------------------------
  float decayTime = 0;
  float speed = 0;
  engine::Ref<NpcManager> manager;
  // -1: came from the left, moves towards +x; 1: came from the right, moves towards -x.
  int side = 1;
  States state = States::Running;
  // Set once the enemy has been the front enemy within the hero's reach; never cleared.
  bool marked = false;
  // The current tint; white on construction.
  engine::Color col = engine::Color::White();

  // ---- template content ----------------------------------------------------------------------
  bool isBlinker = false;
  bool isBrute = false;
  engine::Ref<engine::SkeletonComponent> anim;
  // Receives the tint ("_Color"); normally the same component as `anim`.
  engine::Ref<engine::SkeletonComponent> rend;
  engine::Ref<engine::ParticleSystem> blood;
  std::vector<engine::Ref<engine::ParticleSystem>> blinkParticles;
  // The reach marker's object (shown or hidden); its colour is that of its sprite.
  engine::ObjectRef rangeMarker;
  engine::Ref<engine::AudioSource> audioSource;
  engine::ObjectRef shadow;
  engine::ObjectRef hip;
  engine::ObjectRef hitEffect;
  engine::ObjectRef head;

  // ---- operations ----------------------------------------------------------------------------
  // Called by the wave director in the frame the enemy is created.
  void Init(NpcManager* manager, int side, float speed);
  // The hero's strike lands.
  void GotHit();
  // The flinch, 0.03 s after a strike that will land starts.
  void PlayGotHitAnimation();
  void TryHit();
  void Hit();
  void Stop();
  void Continue();
  // Burned to death by lightning or by the hat's counter (the flag changes nothing).
  void LightningStruct(bool hatBlock);
  void Blink();
  void Block();
  void Die();
  // Tutorial pause.
  void StopTime();
  bool IsTriggered() const { return state == States::Triggered; }
  bool CanHit() const { return state == States::Running; }
  // Restarts the hit flash at the head (an animation event of scene content calls it).
  void ProcHitEffect();
  // Destroys the shadow and the enemy.
  void Reset();
  // "BruteRun" for a brute that is not a blinker, "BlinkerRun" otherwise.
  static std::string GetRunAnimationName(bool isBlinker, bool isBrute);

  // Kill weight: 2 for a blinker or brute, 1 for a thug.
  int KillWeight() const { return (isBlinker || isBrute) ? 2 : 1; }

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroyed() override;
  bool CallMethod(std::string_view name, const std::any& arg) override;

 private:
  void PlayHeld(int track, const std::string& animation);
  void PostKill();
  void UpdateRangeMarker();
  void UpdateTutorialTaps();
  void ResumeTutorial(int tapSide);
  void DestroyShadow();
  void ApplyTint();
  bool MarkerVisible() const;
  void SetMarkerVisible(bool visible);
  engine::Color MarkerColor() const;
  void SetMarkerColor(engine::Color color);
  // The marker's colour when its object carries no sprite.
  engine::Color markerColor_ = engine::Color::White();
};

// Keeps its object glued to an enemy's "Head" bone, mirrored with the enemy.
class NpcHead : public engine::Component {
 public:
  engine::Ref<engine::SkeletonComponent> anim;
  void OnLateUpdate() override;
};

}  // namespace game

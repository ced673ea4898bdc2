#pragma once
// The hero. It stands in the street between the two enemy lines and fights only on the player's
// taps: each "OnInput" queues a strike to one side; on its next free frame the hero turns that
// way and dashes at the nearest enemy there. Every dash lasts `moveTime` of game time whatever
// its length; a strike within reach lands at the end of the dash, one out of reach whiffs and
// leaves the hero helpless for `baseRecovery` seconds. The weapon's two special moves fire on the
// first tap after their cooldown (lightning burns the street, slowed time runs the game at 70 %
// for 7 s), the hat blocks one fatal blow per run and answers it with a bolt, and the first
// unblocked blow kills the hero, who then posts "OnPlayerKilled".
//
// The special moves and the block are staged by the skeleton's animations: the code starts the
// animation, freezes the enemies and the input, and the animation's events ("lightningStrike",
// "stopTime", "block"; value 1 for the moment of the effect, any other value for the end) say
// when to strike and when to hand control back.

#include <any>
#include <string_view>

#include "combat/fighter_target.h"
#include "engine/engine.h"
#include "engine/handle.h"

namespace engine {
class SkeletonComponent;
class Camera;
class TrackEntry;
struct Event;
}  // namespace engine

namespace game {

class Npc;
class Dresser;

class CharacterController : public FighterTarget {
 public:
  using States = FighterTarget::States;

  // Duration of every dash, seconds of game time.
  static constexpr double moveTime = 0.05;
  // How long the slowdown of slowed time lasts, seconds of game time.
  static constexpr double slowTimeDuration = 7.0;
  // The game's time scale while slowed time runs.
  static constexpr float slowTimeScale = 0.7f;

  // The hero of the running fight (nullptr when none).
  static CharacterController* player() {
    return engine::Engine::Current().Instance<CharacterController>();
  }

  // ---- scene content -------------------------------------------------------------------------
  engine::Ref<engine::SkeletonComponent> anim;
  // Shake presets: 0 for a blow, the bolt and the block's counter; 1 for a whiff.
  engine::Ref<engine::Camera> cameraShaker;
  engine::Ref<Dresser> dresser;
  engine::ObjectRef head;
  // Ground shadow, detached from the hero before the first frame.
  engine::ObjectRef shadow;
  // Follows the hip bone; the shadow tracks its x.
  engine::ObjectRef hip;
  // Child the camera follows; jolted at every strike and eased back.
  engine::ObjectRef cameraTarget;
  engine::ObjectRef lightningEffect;
  engine::ObjectRef blockEffect;
  engine::ObjectRef slowTimeEffect;

  // ---- strikes -------------------------------------------------------------------------------
  // The hat can still block; set before the first frame, cleared by its block.
  bool hatOn = false;
  // Distance at which an enemy attacks.
  float npcRange = 0.6f;
  // Seconds of helplessness after a whiff.
  float baseRecovery = 0;
  // Facing: 1 right, -1 left.
  int side = 1;
  engine::Ref<Npc> targetNpc;
  bool willHit = false;
  // Where the current dash ends, and its signed length.
  float runTarget = 0;
  float runDistance = 0;
  // Game time at which Recovering ends.
  float recoverTime = 0;

  // ---- special moves and the block -----------------------------------------------------------
  float lightningCooldown = 0;
  float slowTimeCooldown = 0;
  // Game time after which the next lightning / slowed time may fire.
  float lightningProcTime = 0;
  float slowTimeProcTime = 0;
  float hatBlockChance = 0;
  // A special move or the block holds the fight; no move can fire.
  bool blockState = false;
  bool timeSlowed = false;
  // Game time at which the slowdown started; 0 while none runs.
  float slowTimeProccedTime = 0;
  engine::Ref<Npc> blockedNpc;

  // ---- operations ----------------------------------------------------------------------------
  // "OnInput" from the input reader: a due special move takes the tap, otherwise it is queued.
  void OnInputReceived(int inputSide);
  void Run(int runSide);
  void Hit();
  void Miss();
  void ChangeState(States newState);
  void CheckIfGettingHit();
  bool NpcStopCheck() override;

  bool CheckProcs();
  void ProcLightning();
  void ProcSlowTime();
  void EndSlowTime();
  void ProcBlock(Npc* npc);
  void GotHit(int hitSide, Npc* npc) override;
  void Die();
  void DropItems();
  void OnAnimationEvent(engine::TrackEntry& entry, const engine::Event& event);

  void OnCreated() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroyed() override;
  bool CallMethod(std::string_view name, const std::any& arg) override;

 private:
  void HandControlBack(bool showHat);
  void SetInputReaderShown(bool shown);
  void PlayIdle();
  void Shake(int preset);
  void Mirror(bool mirrored);
  float X() const;
};

}  // namespace game

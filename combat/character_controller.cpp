#include "combat/character_controller.h"

#include <cmath>
#include <cstdlib>

#include "combat/audio_manager.h"
#include "combat/combo_manager.h"
#include "combat/npc.h"
#include "combat/npc_manager.h"
#include "engine/audio_source.h"
#include "engine/world_draw.h"
#include "foundation/fade_manager.h"
#include "foundation/input_manager.h"
#include "foundation/observer_center.h"
#include "foundation/setup_manager.h"
#include "progression/dresser.h"
#include "skeleton/skeleton_component.h"

namespace game {

namespace {

// A held animation keeps its last pose: its end time is pushed this far out.
constexpr float kHeldEndTime = 2147483648.0f;  // 2^31 s

constexpr float kDimAlpha = 0.4f;

// The weapon's stat slots read here.
constexpr int kLightningStat = 2;
constexpr int kSlowTimeStat = 3;
constexpr int kHatBlockStat = 0;
constexpr int kHatRecoveryStat = 1;

int WeaponStat(int slot) {
  return EquippedItemOf(0).GetStat(slot);
}

// The equipped weapon's stat turned into a cooldown in seconds.
float CooldownFor(int stat) {
  return 100.0f - 1.5f * static_cast<float>(stat);
}

}  // namespace

float CharacterController::X() const {
  return transform().position().x;
}

void CharacterController::OnCreated() {
  engine().SetInstance(this);
  RegisterAsTarget();
}

void CharacterController::OnDestroyed() {
  // Leaving the fight while slowed time, lightning or the block runs: their loop sound and the
  // dimmed screen belong to the fight and must not follow the player into the menus. The end
  // sound is not played, because the slowdown did not end, the fight did.
  if (timeSlowed || blockState) {
    if (AudioManager* audio = AudioManager::instance()) {
      if (engine::AudioSource* loop = audio->effect2Source.get()) {
        loop->SetLoop(false);
        loop->Stop();
      }
    }
    if (FadeManager* fade = FadeManager::instance()) fade->FadeOut(0.5f);
  }
  UnregisterAsTarget();
  engine().ClearInstance(this);
}

void CharacterController::OnStart() {
  engine::Engine& e = engine();
  // Every animation of the hero holds its last pose; the moves are staged by events.
  if (engine::SkeletonComponent* skeleton = anim.get(); skeleton && skeleton->HasData()) {
    engine::Ref<engine::SkeletonComponent> animRef = anim;
    skeleton->state().AddStartListener([animRef](engine::TrackEntry&) {
      engine::SkeletonComponent* s = animRef.get();
      if (!s) return;
      if (engine::TrackEntry* current = s->state().GetCurrent(0)) current->SetEndTime(kHeldEndTime);
    });
    engine::Ref<CharacterController> self(this);
    skeleton->state().AddEventListener(
        [self](engine::TrackEntry& entry, const engine::Event& event) {
          if (CharacterController* hero = self.get()) hero->OnAnimationEvent(entry, event);
        });
  }
  // The shadow stays on the ground instead of riding with the hero's jumps.
  if (engine::GameObject* s = shadow.get()) s->SetParent(nullptr, true);
  e.SetTimeScale(1);
  hatOn = true;
  ObserverCenter::GetInstance()->AddObserver("OnInput", "OnInputReceived", gameObject());
  // The equipped weapon sets the reach and the moves; the hat sets the block and recovery.
  const SetupManager::Item& weapon = EquippedItemOf(0);
  const SetupManager::Item& hat = EquippedItemOf(1);
  baseReach = weapon.reach;
  baseRange = static_cast<float>(weapon.GetStat(0) - 10) / 20.0f + 2.0f;
  lightningCooldown = CooldownFor(weapon.GetStat(kLightningStat));
  slowTimeCooldown = CooldownFor(weapon.GetStat(kSlowTimeStat));
  hatBlockChance = static_cast<float>(hat.GetStat(kHatBlockStat));
  baseRecovery = static_cast<float>(hat.GetStat(kHatRecoveryStat) - 10) / -20.0f + 0.7f;
  // The moves come due one cooldown after the fight begins (the run restarts both timers
  // when its input starts).
  const float now = static_cast<float>(e.time());
  slowTimeProcTime = now + slowTimeCooldown;
  lightningProcTime = now + lightningCooldown;
  if (engine::SkeletonComponent* skeleton = anim.get(); skeleton && skeleton->HasData())
    skeleton->state().ClearTracks();
  PlayIdle();
}

void CharacterController::OnUpdate() {
  engine::Engine& e = engine();
  const float dt = e.deltaTime();
  // The shadow follows the hip along the ground.
  if (engine::GameObject* s = shadow.get()) {
    const engine::Vec3 me = transform().position();
    const float hipX = hip ? hip->transform().position().x : me.x;
    s->transform().SetPosition({hipX, me.y, me.z});
  }
  // The camera target eases back after a jolt.
  if (engine::GameObject* target = cameraTarget.get())
    target->transform().localPosition =
        engine::Lerp(target->transform().localPosition, engine::Vec3{0, 0, 0}, 2 * dt);
  switch (state) {
    case States::Idle:
      if (!moveQueue.empty()) {
        const int next = moveQueue.front();
        moveQueue.pop_front();
        Run(next);
      } else {
        CheckIfGettingHit();
      }
      break;
    case States::Recovering:
      if (e.time() > recoverTime) ChangeState(States::Idle);
      CheckIfGettingHit();
      break;
    case States::Running: {
      if (!willHit) CheckIfGettingHit();
      // A whiffing hero can be killed by the check above; a dead one does not move on.
      if (state != States::Running) break;
      engine::Vec3 p = transform().position();
      float newX = p.x + runDistance * dt / static_cast<float>(moveTime);
      if (static_cast<float>(side) * (newX - runTarget) >= 0) {
        if (willHit)
          Hit();
        else
          Miss();
        newX = runTarget;
      }
      p.x = newX;
      transform().SetPosition(p);
      break;
    }
    case States::Dead:
      break;
  }
}

// ---- taps and strikes --------------------------------------------------------------------------

void CharacterController::OnInputReceived(int inputSide) {
  // The tutorial's enemies feed the queue themselves.
  if (NpcManager* manager = NpcManager::instance(); manager && manager->isSurvival) {
    const auto& s = SetupManager::S();
    if (!s.tutorial1Played || !s.tutorial2Played || !s.tutorial3Played) return;
  }
  // A tap that triggers a ready move is spent on the move.
  if (state == States::Dead) return;
  if (CheckProcs()) return;
  // Taps queue up only while the hero can act on them.
  if (state != States::Idle && state != States::Running) return;
  // A tap after the moment of slowed time or the block ends their hold.
  if (blockState) {
    blockState = false;
    if (Dresser* d = dresser.get()) {
      if (hatOn) d->SetHatVisible(true);
      d->SetWeaponVisible(true);
    }
    if (NpcManager* manager = NpcManager::instance()) manager->ContinueAllNpcs();
  }
  moveQueue.push_back(inputSide);
}

void CharacterController::Run(int runSide) {
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySwing();
  if (runSide != side) {
    side = runSide;
    Mirror(runSide == -1);
  }
  NpcManager* manager = NpcManager::instance();
  Npc* target = manager ? manager->GetFrontNpc(runSide) : nullptr;
  Npc* other = manager ? manager->GetFrontNpc(-runSide) : nullptr;
  targetNpc = target;
  const float x = X();

  // Punished taps: away from a blocking brute, or towards where a blinker came from.
  const bool targetIsTeleportedBlinker = target && target->isBlinker && target->IsTriggered();
  Npc* punisher = nullptr;
  if (targetIsTeleportedBlinker)
    punisher = target;
  else if (other && other->IsTriggered() && !other->isBlinker)
    punisher = other;
  if (punisher) {
    targetNpc = punisher;
    ChangeState(States::Recovering);
    punisher->Hit();
    return;
  }
  // A teleported blinker stands on the tapped side.
  if (other && other->isBlinker && other->IsTriggered()) target = other;
  targetNpc = target;

  if (target && target->IsTriggered()) {
    // A blocking brute or a teleported blinker right at the hero: a token step that lands.
    runTarget = x + static_cast<float>(side) * 0.1f;
    willHit = true;
    runDistance = runTarget - x;
    ChangeState(States::Running);
    return;
  }
  if (target) {
    // Out of reach and unmarked: a full step that misses; otherwise stop at reach and strike.
    const float d = std::fabs(target->transform().position().x - x);
    if (d > baseRange + baseReach && !target->marked) {
      willHit = false;
      runTarget = x + baseRange * static_cast<float>(side);
    } else {
      willHit = true;
      runTarget = d < baseReach
                      ? x + static_cast<float>(side) * 0.1f
                      : target->transform().position().x - static_cast<float>(side) * baseReach;
    }
  } else {
    // Nobody on that side: a full step into the empty street.
    willHit = false;
    runTarget = x + baseRange * static_cast<float>(side);
  }
  runDistance = runTarget - x;
  ChangeState(States::Running);
  // The enemy about to be struck stops walking so the step lands on it.
  if (willHit && target) target->Stop();
}

void CharacterController::ChangeState(States newState) {
  engine::SkeletonComponent* skeleton = anim.get();
  const bool hasSkeleton = skeleton && skeleton->HasData();
  if (hasSkeleton) skeleton->state().SetTimeScale(1);
  if (state == States::Dead) return;
  switch (newState) {
    case States::Running: {
      if (willHit)
        if (Npc* target = targetNpc.get()) target->Invoke("PlayGotHitAnimation", 0.03);
      ComboManager* combo = ComboManager::instance();
      if (hasSkeleton) {
        skeleton->state().SetTimeScale(1.2f);
        skeleton->state().ClearTracks();
      }
      if (combo) {
        const std::string attack = combo->GetHitString();
        if (hasSkeleton) {
          skeleton->state().SetAnimation(0, attack, false);
          skeleton->state().AddAnimation(0, combo->GetIdleString(), true, 0.8f);
        }
        if (engine::GameObject* target = cameraTarget.get()) {
          const int movement = combo->GetMovementType();
          engine::Vec3 jolt{0, 0, 0};
          if (movement == 1)
            jolt = {0, 1, 0};
          else if (movement != 0)
            jolt = {0, -1, 0};
          else
            jolt = {static_cast<float>(side * engine().random().Range(1, 3)), 0, 0};
          target->transform().localPosition = jolt;
        }
      }
      break;
    }
    case States::Dead:
      moveQueue.clear();
      break;
    case States::Recovering:
      recoverTime = static_cast<float>(engine().time()) + baseRecovery;
      moveQueue.clear();
      break;
    case States::Idle:
      break;
  }
  state = newState;
}

void CharacterController::CheckIfGettingHit() {
  NpcManager* manager = NpcManager::instance();
  if (!manager) return;
  const float x = X();
  if (Npc* right = manager->GetFrontNpc(1); right && right->transform().position().x - x < npcRange)
    right->TryHit();
  else if (Npc* left = manager->GetFrontNpc(-1);
           left && x - left->transform().position().x < npcRange)
    left->TryHit();
}

void CharacterController::Hit() {
  if (AudioManager* audio = AudioManager::instance()) audio->playHitSound();
  // A target burned while the dash was under way (lightning fired by a tap during the dash) is
  // already dead and scored; striking its corpse would count it a second time.
  if (Npc* target = targetNpc.get(); target && target->state != Npc::States::Dead) target->GotHit();
  ChangeState(States::Idle);
}

void CharacterController::Miss() {
  Shake(1);
  ChangeState(States::Recovering);
}

bool CharacterController::NpcStopCheck() {
  return (state == States::Running && willHit) || state == States::Dead;
}

// ---- special moves -----------------------------------------------------------------------------

bool CharacterController::CheckProcs() {
  if (blockState) return false;
  const double now = engine().time();
  if (now > lightningProcTime && WeaponStat(kLightningStat) >= 1) {
    ProcLightning();
    lightningProcTime = static_cast<float>(now) + lightningCooldown;
    return true;
  }
  if (now > slowTimeProcTime && WeaponStat(kSlowTimeStat) >= 1) {
    ProcSlowTime();
    slowTimeProcTime = static_cast<float>(now) + slowTimeCooldown;
    return true;
  }
  return false;
}

void CharacterController::ProcLightning() {
  blockState = true;
  SetInputReaderShown(false);
  if (Dresser* d = dresser.get()) {
    d->SetHatVisible(false);
    d->SetWeaponVisible(false);
  }
  if (engine::SkeletonComponent* skeleton = anim.get(); skeleton && skeleton->HasData()) {
    skeleton->state().ClearTracks();
    skeleton->state().SetAnimation(0, "LightningGod", true);
  }
  if (NpcManager* manager = NpcManager::instance()) manager->StopAllNpcs();
  if (AudioManager* audio = AudioManager::instance()) audio->playLightning();
  if (!timeSlowed) FadeManager::GetInstance()->FadeIn(1, kDimAlpha);
}

void CharacterController::ProcSlowTime() {
  blockState = true;
  SetInputReaderShown(false);
  if (engine::GameObject* effect = slowTimeEffect.get()) effect->SetActive(false);
  if (Dresser* d = dresser.get()) {
    d->SetHatVisible(false);
    d->SetWeaponVisible(false);
  }
  if (engine::SkeletonComponent* skeleton = anim.get(); skeleton && skeleton->HasData()) {
    skeleton->state().ClearTracks();
    skeleton->state().SetAnimation(0, "StopTime", true);
  }
  // Shown again after the hide above, so the effect restarts.
  if (engine::GameObject* effect = slowTimeEffect.get()) effect->SetActive(true);
  if (NpcManager* manager = NpcManager::instance()) manager->StopAllNpcs();
  if (AudioManager* audio = AudioManager::instance()) audio->startSlow();
  FadeManager::GetInstance()->FadeIn(1, kDimAlpha);
  timeSlowed = true;
}

void CharacterController::EndSlowTime() {
  engine::Engine& e = engine();
  // Ended early by a fatal blow: the scheduled end must not come again later.
  CancelInvoke("EndSlowTime");
  slowTimeProcTime = static_cast<float>(e.time()) + slowTimeCooldown;
  if (AudioManager* audio = AudioManager::instance()) audio->endSlow();
  e.SetTimeScale(1);
  FadeManager::GetInstance()->FadeOut(1);
  slowTimeProccedTime = 0;
  timeSlowed = false;
}

void CharacterController::OnAnimationEvent(engine::TrackEntry&, const engine::Event& event) {
  const std::string& name = event.Name();
  const bool moment = event.Int() == 1;
  engine::Engine& e = engine();
  if (name == "lightningStrike") {
    if (moment) {
      if (engine::GameObject* effect = lightningEffect.get()) {
        // The bolts are drawn fully opaque; reduced flashes dims them (read at every strike, so
        // a change in the pause menu holds for the next one).
        std::vector<engine::SpriteRenderer*> bolts;
        effect->GetComponentsInChildren(bolts);
        for (engine::SpriteRenderer* bolt : bolts) bolt->color.a = SetupManager::FlashStrength();
        effect->SetActive(true);
      }
      if (NpcManager* manager = NpcManager::instance()) manager->StructLightning(head.get());
      Shake(0);
      if (!timeSlowed) FadeManager::GetInstance()->FadeOut(0.5f);
    } else {
      if (engine::GameObject* effect = lightningEffect.get()) effect->SetActive(false);
      SetInputReaderShown(true);
      HandControlBack(hatOn);
    }
  } else if (name == "stopTime") {
    if (moment) {
      e.SetTimeScale(slowTimeScale);
      slowTimeProccedTime = static_cast<float>(e.time());
      Invoke("EndSlowTime", slowTimeDuration);
      SetInputReaderShown(true);
    } else {
      HandControlBack(hatOn);
    }
  } else if (name == "block") {
    if (moment) {
      if (engine::GameObject* effect = blockEffect.get()) effect->SetActive(true);
      Shake(0);
      if (Npc* npc = blockedNpc.get()) npc->LightningStruct(true);
      if (AudioManager* audio = AudioManager::instance()) audio->playLightning();
      if (Dresser* d = dresser.get()) d->DropHat();
      SetInputReaderShown(true);
      if (!timeSlowed) FadeManager::GetInstance()->FadeOut(0.5f);
    } else {
      HandControlBack(false);
    }
  }
}

void CharacterController::HandControlBack(bool showHat) {
  PlayIdle();
  if (NpcManager* manager = NpcManager::instance()) manager->ContinueAllNpcs();
  if (Dresser* d = dresser.get()) {
    d->SetWeaponVisible(true);
    if (showHat) d->SetHatVisible(true);
  }
  blockState = false;
}

// ---- defence and death -------------------------------------------------------------------------

void CharacterController::GotHit(int hitSide, Npc* npc) {
  if (state == States::Dead) return;
  side = hitSide;
  Mirror(hitSide == -1);
  const int ty = !npc ? 0 : npc->isBlinker ? 1 : npc->isBrute ? 2 : 0;
  ComboManager* combo = ComboManager::instance();
  engine::SkeletonComponent* skeleton = anim.get();
  const bool hasSkeleton = skeleton && skeleton->HasData();
  auto playGotHit = [&] {
    if (!combo) return;
    const std::string reaction = combo->GetGotHitString(true, ty);
    if (hasSkeleton) skeleton->state().SetAnimation(0, reaction, false);
  };
  if (hatOn) {
    // At most, not below: a chance of 0 still blocks one blow in a hundred.
    const int r = engine().random().Range(0, 100);
    if (static_cast<float>(r) <= hatBlockChance) {
      playGotHit();
      ProcBlock(npc);
      if (Dresser* d = dresser.get()) d->DropItems();
      return;
    }
  }
  if (hasSkeleton) skeleton->state().SetTimeScale(1);
  EndSlowTime();
  engine().SetTimeScale(1);
  playGotHit();
  Shake(0);
  Die();
}

void CharacterController::ProcBlock(Npc* npc) {
  blockState = true;
  if (engine::GameObject* effect = blockEffect.get()) effect->SetActive(false);
  if (npc) npc->CancelInvoke();
  blockedNpc = npc;
  if (NpcManager* manager = NpcManager::instance()) manager->StopAllNpcs();
  if (AudioManager* audio = AudioManager::instance()) audio->playBlock();
  SetInputReaderShown(false);
  if (engine::SkeletonComponent* skeleton = anim.get(); skeleton && skeleton->HasData()) {
    skeleton->state().ClearTracks();
    skeleton->state().SetAnimation(0, "Block", true);
  }
  if (Dresser* d = dresser.get()) {
    d->SetHatVisible(false);
    d->SetWeaponVisible(false);
  }
  hatOn = false;
  if (!timeSlowed) FadeManager::GetInstance()->FadeIn(1, kDimAlpha);
}

void CharacterController::Die() {
  engine().SetTimeScale(1);
  if (AudioManager* audio = AudioManager::instance()) audio->playGotHitSound();
  Invoke("DropItems", 0.1);
  ObserverCenter::GetInstance()->PostMessage("OnPlayerKilled", 0);
  ChangeState(States::Dead);
}

void CharacterController::DropItems() {
  if (Dresser* d = dresser.get()) d->DropItems();
}

// ---- helpers -----------------------------------------------------------------------------------

void CharacterController::SetInputReaderShown(bool shown) {
  if (InputManager* input = InputManager::instance()) input->gameObject().SetActive(shown);
}

void CharacterController::PlayIdle() {
  engine::SkeletonComponent* skeleton = anim.get();
  ComboManager* combo = ComboManager::instance();
  if (skeleton && skeleton->HasData() && combo)
    skeleton->state().SetAnimation(0, combo->GetIdleString(), true);
}

void CharacterController::Shake(int preset) {
  engine::Camera* camera = cameraShaker.get();
  if (!camera) return;
  // The saved choice is read at every shake, so a change in the pause menu holds at once.
  camera->shakeStrength = SetupManager::ShakeStrength();
  if (camera->shakeStrength > 0) camera->Shake(preset);
}

void CharacterController::Mirror(bool mirrored) {
  if (engine::SkeletonComponent* skeleton = anim.get()) skeleton->SetMirrored(mirrored);
}

bool CharacterController::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<CharacterController> table(
      engine::Method("OnInputReceived", &CharacterController::OnInputReceived),
      engine::Method("EndSlowTime", &CharacterController::EndSlowTime),
      engine::Method("DropItems", &CharacterController::DropItems));
  return table.Call(*this, name, arg);
}

}  // namespace game

/*
 * Runs an enemy from its entry at one side of the street to its faded corpse. Init sets it
 * Running, OnUpdate moves it towards the hero, and Hit delivers its blow through the hero's
 * GotHit. A blow from the hero kills a thug at once, while a blinker or brute first becomes
 * Triggered, schedules a counter-attack by name and dies if struck again before it lands. Both
 * ways of dying post the kill, set the decay time and report to the manager, after which OnUpdate
 * fades the body and destroys the object. During the tutorials the enemies also stop the game's
 * time and wait for the matching tap.
 */
#include "combat/npc.h"

#include <cmath>

#include "combat/audio_manager.h"
#include "combat/combo_manager.h"
#include "combat/fighter_target.h"
#include "combat/npc_manager.h"
#include "engine/audio_source.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/world_draw.h"
#include "foundation/enemy_kill_info.h"
#include "foundation/input_gate.h"
#include "foundation/observer_center.h"
#include "foundation/setup_manager.h"
#include "skeleton/skeleton_component.h"

namespace game {

namespace {

// A held animation keeps its last pose until something else is played.
constexpr float kHeldEndTime = 2147483648.0f;  // 2^31 s

const engine::Color kBlinkerTint = engine::Color::FromBytes(20, 40, 7, 255);
const engine::Color kBlinkerMarker{0, 1, 0, 1};
const engine::Color kBruteMarker{1, 0, 0, 1};
const engine::Color kThugMarker{0, 0, 0, 1};

bool TutorialUnderWay() {
  const auto& s = SetupManager::S();
  return !s.tutorial2Played || !s.tutorial3Played;
}

void SetShown(const engine::ObjectRef& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

// Thugs share the blinker's run, and an enemy flagged as both blinker and brute runs as a blinker.
std::string Npc::GetRunAnimationName(bool isBlinker, bool isBrute) {
  return (isBrute && !isBlinker) ? "BruteRun" : "BlinkerRun";
}

void Npc::PlayHeld(int track, const std::string& animation) {
  engine::SkeletonComponent* a = anim.get();
  // The combo manager returns an empty name when it has no step to offer; the current pose then
  // stays.
  if (!a || !a->HasData() || animation.empty()) return;
  if (engine::TrackEntry* entry = a->state().SetAnimation(track, animation, false))
    entry->SetEndTime(kHeldEndTime);
}

void Npc::ApplyTint() {
  if (engine::SkeletonComponent* r = rend.get()) r->SetColor(col);
}

// ---- creation ----------------------------------------------------------------------------------

void Npc::Init(NpcManager* owner, int fromSide, float runSpeed) {
  const std::string run = GetRunAnimationName(isBlinker, isBrute);
  if (engine::SkeletonComponent* a = anim.get(); a && a->HasData()) {
    a->state().ClearTracks();
    PlayHeld(0, run);
    // The random delay of up to half a second keeps enemies that start together from running in
    // step.
    a->state().AddAnimation(0, run, true, engine().random().Range(0.0f, 0.5f));
  }
  col = isBlinker ? kBlinkerTint : engine::Color::White();
  ApplyTint();
  // Slow runners animate slowly: speed 2 gives 0.5, and speed 4 or more gives full rate. Blows,
  // hits and lightning set the scale back to 1, or their animations would play at the running
  // rate.
  if (engine::SkeletonComponent* a = anim.get()) a->SetTimeScale(std::min(runSpeed * 0.25f, 1.0f));
  state = States::Running;
  manager = owner;
  side = fromSide;
  speed = runSpeed;
  if (engine::SkeletonComponent* a = anim.get()) a->SetMirrored(side == 1);
}

void Npc::OnStart() {
  const auto& s = SetupManager::S();
  if (!s.isRangeMarkersOn) SetMarkerVisible(false);
  if (!s.isBloodRed)
    if (engine::ParticleSystem* b = blood.get()) b->startColor = engine::Color::Black();
  // Once detached, the shadow neither moves nor disappears with the enemy: OnUpdate places it each
  // frame and DestroyShadow has to remove it.
  if (engine::GameObject* sh = shadow.get()) sh->SetParent(nullptr, true);
  if (engine::SkeletonComponent* a = anim.get(); a && a->HasData()) {
    const std::string run = GetRunAnimationName(isBlinker, isBrute);
    a->state().SetAnimation(0, run, false);
    a->state().AddAnimation(0, run, true, engine().random().Range(0.0f, 0.5f));
  }
}

// ---- every frame -------------------------------------------------------------------------------

void Npc::OnUpdate() {
  FighterTarget* hero = FighterTarget::player();
  if (engine::GameObject* sh = shadow.get()) {
    const engine::Vec3 me = transform().position();
    // Only x follows the hip, so the shadow keeps under a body that the animation shifts sideways
    // but stays on the ground when it jumps or falls.
    const float hipX = hip ? hip->transform().position().x : me.x;
    sh->transform().SetPosition({hipX, me.y, me.z});
  }
  if (MarkerVisible() && hero && hero->state == FighterTarget::States::Dead)
    SetMarkerVisible(false);

  engine::SkeletonComponent* a = anim.get();
  const float dt = engine().deltaTime();
  switch (state) {
    case States::Dead: {
      ApplyTint();
      if (engine().time() <= decayTime) {
        col = engine::Lerp(col, SetupManager::S().bgColor, dt * 10.0f);
      } else {
        DestroyShadow();
        // The fade aims at alpha -1 because a blend towards 0 would only creep closer to it. From
        // alpha 1 it crosses 0 after about 0.7 s of game time, which lets the check below end the
        // corpse.
        col = engine::Lerp(col, engine::Color(col.r, col.g, col.b, -1.0f), dt);
        if (col.a <= 0) {
          Reset();
          // The object has just been given up for destruction, so the rest of the update is
          // skipped.
          return;
        }
      }
      break;
    }
    case States::Running: {
      UpdateRangeMarker();
      // While the hero holds the enemies, both the movement and the skeleton stop; otherwise the
      // legs would run on the spot.
      const bool hold = hero && hero->NpcStopCheck();
      if (!hold) {
        engine::Transform& t = transform();
        // `side` is where the enemy came from, so it moves the opposite way: side 1, speed 3 and a
        // 0.02 s frame change x by -0.06.
        t.localPosition.x += -static_cast<float>(side) * speed * dt;
        if (a) a->SetUpdateEnabled(true);
      } else if (a) {
        a->SetUpdateEnabled(false);
      }
      break;
    }
    case States::Idle:
    case States::Hitting:
    case States::Triggered:
      // The skeleton may still be paused from a hold that began while this enemy was Running;
      // without this its attack or block would stay frozen.
      if (a && !a->updateEnabled()) a->SetUpdateEnabled(true);
      break;
  }
  UpdateTutorialTaps();
}

void Npc::UpdateRangeMarker() {
  // `marked` is set once and not cleared here, so the marker stays white and the tutorial stops
  // time at most once per enemy.
  if (!MarkerVisible() || marked) return;
  FighterTarget* hero = FighterTarget::player();
  NpcManager* m = manager.get();
  bool inReach = false;
  if (hero && m && (m->GetFrontNpc(1) == this || m->GetFrontNpc(-1) == this) &&
      hero->state == FighterTarget::States::Idle) {
    const float distance = std::fabs(transform().position().x - hero->transform().position().x);
    // With the default values this is 4.15 + 0.8 = 4.95 units. Only the front enemy of either side
    // qualifies, and only while the hero is Idle.
    inReach = distance <= hero->baseRange + hero->baseReach;
  }
  if (inReach) {
    marked = true;
    SetMarkerColor(engine::Color::White());
    if (m->isSurvival && TutorialUnderWay()) {
      engine().SetTimeScale(0);
      SetShown(m->tapRight, side == 1);
      SetShown(m->tapLeft, side != 1);
    }
  } else if (MarkerColor() == engine::Color::White()) {
    // A marker that is white without being marked still has its starting colour and gets the
    // colour of its kind here.
    SetMarkerColor(isBlinker ? kBlinkerMarker : (isBrute ? kBruteMarker : kThugMarker));
  }
}

void Npc::UpdateTutorialTaps() {
  NpcManager* m = manager.get();
  if (!m || !m->isSurvival || !TutorialUnderWay()) return;
  // A time scale of exactly 0 is the sign that a prompt is waiting. Updates keep running then,
  // with a frame time of 0, so the tap can be seen.
  if (engine().timeScale() != 0.0f || !engine().input().PointerDown()) return;
  // The pause menu stops time too; a press on it is not the prompt's tap.
  if (InputGate::Held()) return;
  if (state == States::Dead) return;
  const int half = engine().screen().width / 2;
  const float x = engine().input().PointerPosition().x;
  // An untriggered enemy answers to its own half of the screen, and one on the left waits until no
  // front enemy is left on the right. Once triggered, a blinker from the right stands on the
  // hero's left and so takes a left tap, while a brute stays where it was.
  if (state != States::Triggered) {
    if (x > half && side == 1)
      ResumeTutorial(1);
    else if (!m->GetFrontNpc(1) && x < half && side == -1)
      ResumeTutorial(-1);
  } else if (isBlinker) {
    if (x < half) ResumeTutorial(-1);
  } else if (isBrute) {
    if (x > half) ResumeTutorial(1);
  }
}

void Npc::ResumeTutorial(int tapSide) {
  engine().SetTimeScale(1);
  // The strike is put in the hero's queue directly, so the tap that ends the prompt also delivers
  // the blow it asked for.
  if (FighterTarget* hero = FighterTarget::player()) hero->moveQueue.push_back(tapSide);
  if (NpcManager* m = manager.get()) {
    SetShown(m->tapRight, false);
    SetShown(m->tapLeft, false);
  }
}

// ---- being struck ------------------------------------------------------------------------------

void Npc::GotHit() {
  if (engine::SkeletonComponent* a = anim.get()) a->SetTimeScale(1);
  // Drops the pending Hit and StopTime of an earlier trigger. This has to come before Blink and
  // Block, which schedule new ones.
  CancelInvoke();
  if (AudioManager* audio = AudioManager::instance()) {
    engine::AudioSource* source = audioSource.get();
    if (isBlinker)
      audio->PlayBlinkerScream(source);
    else if (isBrute)
      audio->PlayBruteScream(source);
    else
      audio->PlayThugScream(source);
  }
  SetMarkerVisible(false);
  // Triggered is the only state in which a blinker or brute can be killed by a blow; in any other,
  // Hitting included, it teleports or blocks again.
  if ((!isBlinker && !isBrute) || state == States::Triggered)
    Die();
  else if (isBlinker)
    Blink();
  else
    Block();
}

void Npc::PlayGotHitAnimation() {
  engine::SkeletonComponent* a = anim.get();
  if (a) a->SetTimeScale(1);
  if (!a || !a->HasData()) return;
  ComboManager* combo = ComboManager::instance();
  if (isBlinker || isBrute) {
    // Has to run before GotHit for the same blow. Afterwards a first blow would already read
    // Triggered and replace the blink or block, and a killing blow would read Dead and show
    // nothing.
    if (state != States::Triggered) return;
    a->state().ClearTracks();
    if (isBrute)
      PlayHeld(1, "BruteGotHit");
    else if (combo)
      PlayHeld(1, combo->GetGotHitString(false, 0));
    return;
  }
  a->state().ClearTracks();
  if (combo) PlayHeld(1, combo->GetGotHitString(false, 0));
}

void Npc::Blink() {
  NpcManager* m = manager.get();
  // The prompt comes a quarter of a second before the blow scheduled below, leaving the player a
  // chance to answer it.
  if (m && m->isSurvival && !SetupManager::S().tutorial3Played) Invoke("StopTime", 0.25);
  Invoke("Hit", 0.5);
  PlayHeld(0, "Blink");
  if (FighterTarget* hero = FighterTarget::player()) {
    const engine::Vec3 h = hero->transform().position();
    // Side 1 lands about 0.67 units to the hero's left. `side` itself is not changed, so Hit
    // negates it for the blow and the manager still counts the enemy on the side it came from.
    transform().SetPosition({h.x - static_cast<float>(side) / 1.5f, h.y, h.z});
  }
  // The reverse of the mirroring in Init, since the enemy now faces the hero from the other side.
  if (engine::SkeletonComponent* a = anim.get()) a->SetMirrored(side == -1);
  state = States::Triggered;
  for (const auto& p : blinkParticles)
    if (engine::ParticleSystem* ps = p.get()) ps->Play();
}

void Npc::Block() {
  NpcManager* m = manager.get();
  if (m && m->isSurvival && !SetupManager::S().tutorial2Played) Invoke("StopTime", 0.25);
  Invoke("Hit", 0.5);
  if (engine::SkeletonComponent* a = anim.get(); a && a->HasData()) a->state().ClearTracks();
  PlayHeld(0, "BruteBlock");
  state = States::Triggered;
}

void Npc::StopTime() {
  // After the hero's death time must run on to the game-over popup, which waits on game time.
  if (const FighterTarget* hero = FighterTarget::player();
      hero && hero->state == FighterTarget::States::Dead)
    return;
  NpcManager* m = manager.get();
  // A blinker from the right has crossed over by now and needs the left prompt; a brute from the
  // right keeps the right one.
  const bool left = side == -1 || (state == States::Triggered && isBlinker);
  if (m) {
    SetShown(m->tapLeft, left);
    SetShown(m->tapRight, !left);
  }
  engine().SetTimeScale(0);
}

void Npc::TryHit() {
  // Frozen, triggered, attacking and dead enemies ignore the request.
  if (state == States::Running) Hit();
}

void Npc::Hit() {
  engine::SkeletonComponent* a = anim.get();
  if (a) a->SetTimeScale(1);
  FighterTarget* hero = FighterTarget::player();
  // A blow scheduled earlier may come due after either fighter has died.
  if (state == States::Dead || (hero && hero->state == FighterTarget::States::Dead)) return;
  if (a && a->HasData()) a->state().ClearTracks();
  auto& s = SetupManager::S();
  if (isBlinker) {
    if (state == States::Triggered) {
      state = States::Hitting;
      PlayHeld(0, "BlinkHit");
      // The blow comes from the side it teleported to.
      if (hero) hero->GotHit(-side, this);
      return;
    }
    state = States::Hitting;
    PlayHeld(0, "DaggerAttack0_1");
    // Set in memory only; Die raises it to 2 and saves that. The counter-attack after a blink
    // returns above and leaves it alone.
    if (s.tutorial3ReplayState != 2) s.tutorial3ReplayState = 1;
  } else if (isBrute) {
    state = States::Hitting;
    PlayHeld(0, "BruteHit");
    if (s.tutorial2ReplayState != 2) s.tutorial2ReplayState = 1;
  } else {
    state = States::Hitting;
    // Advances the shared combo counter, so the hero's reaction matches the step.
    if (ComboManager* combo = ComboManager::instance()) PlayHeld(0, combo->GetHitString("Fist"));
  }
  if (hero) hero->GotHit(side, this);
}

// ---- death -------------------------------------------------------------------------------------

void Npc::PostKill() {
  const float w = static_cast<float>(KillWeight());
  float score = w;
  NpcManager* m = manager.get();
  if (m && m->isSurvival)
    score = w * ((m->variety - 1.0f) * 0.5f + 1.0f) + static_cast<float>(SetupManager::S().mastery);
  ObserverCenter::GetInstance()->PostMessage("OnEnemyKilled", EnemyKillInfo{score, KillWeight()});
}

void Npc::Die() {
  auto& s = SetupManager::S();
  engine::PrefStore& prefs = engine().prefs();
  // One kill advances one step: the first blinker or brute marks its tutorial as played, and only
  // a later one can set the replay state. For thugs, only a kill on the left counts.
  if (isBlinker) {
    if (!s.tutorial3Played) {
      s.tutorial3Played = true;
      prefs.SetInt("tutorial3Played", 1);
    } else if (s.tutorial3ReplayState != 2) {
      s.tutorial3ReplayState = 2;
      prefs.SetInt("tutorial3ReplayState", 2);
    }
  } else if (isBrute) {
    if (!s.tutorial2Played) {
      s.tutorial2Played = true;
      prefs.SetInt("tutorial2Played", 1);
    } else if (s.tutorial2ReplayState != 2) {
      s.tutorial2ReplayState = 2;
      prefs.SetInt("tutorial2ReplayState", 2);
    }
  } else if (side == -1 && !s.tutorial1Played) {
    s.tutorial1Played = true;
    prefs.SetInt("tutorial1Played", 1);
  }
  PostKill();
  if (engine::ParticleSystem* b = blood.get()) b->Play();
  decayTime = static_cast<float>(engine().time()) + corpseDecay;
  state = States::Dead;
  if (NpcManager* m = manager.get()) m->OnNpcDead(side, this);
}

// Kills any kind in one go, without the trigger stage, and leaves the tutorial flags as they are.
void Npc::LightningStruct(bool hatBlock) {
  // A corpse has been counted once already.
  if (state == States::Dead) return;
  engine::SkeletonComponent* a = anim.get();
  if (a) a->SetTimeScale(1);
  // StopTime does not check whether its own enemy is dead, so one left pending would stop the game
  // on a prompt that a corpse cannot answer.
  CancelInvoke();
  state = States::Dead;
  SetMarkerVisible(false);
  PostKill();
  if (a && a->HasData()) {
    // A separate random rate per enemy keeps a street full of victims from falling in unison.
    a->state().SetTimeScale(engine().random().Range(0.5f, 1.0f));
    PlayHeld(0, "LightningStruct");
  }
  decayTime = static_cast<float>(engine().time()) + corpseDecay;
  if (NpcManager* m = manager.get()) m->OnNpcDead(side, this);
}

// ---- hold and release --------------------------------------------------------------------------

void Npc::Stop() {
  if (state == States::Dead) return;
  // The state stays Triggered, so the next blow still kills it.
  if (state == States::Triggered) {
    // The attack is not scheduled again: a frozen blinker or brute never strikes on its own.
    CancelInvoke("Hit");
    return;
  }
  // This includes Hitting, so an enemy that has already struck runs on after Continue and can
  // attack again.
  state = States::Idle;
}

void Npc::Continue() {
  if (state == States::Idle) state = States::Running;
}

void Npc::ProcHitEffect() {
  engine::GameObject* effect = hitEffect.get();
  if (!effect) return;
  const engine::Vec3 at = head ? head->transform().position() : transform().position();
  effect->transform().SetPosition({at.x + 0.5f * static_cast<float>(side), at.y - 0.5f, at.z});
  // Switching off and on restarts an effect that is still active from an earlier blow.
  effect->SetActive(false);
  effect->SetActive(true);
}

void Npc::DestroyShadow() {
  if (engine::GameObject* sh = shadow.get()) engine().Destroy(*sh);
  // Clearing the reference makes repeated calls harmless: the fade calls this every frame, and
  // Reset and OnDestroyed call it again.
  shadow.reset();
}

void Npc::Reset() {
  DestroyShadow();
  engine().Destroy(gameObject());
}

void Npc::OnDestroyed() {
  // The shadow was detached before the first frame; it goes with its enemy.
  DestroyShadow();
}

bool Npc::CallMethod(std::string_view name, const std::any& arg) {
  // The names given to Invoke and CancelInvoke above must match the entries here, so a renamed
  // method has to change in both places.
  static const engine::MethodTable<Npc> table(
      engine::Method("Hit", &Npc::Hit), engine::Method("StopTime", &Npc::StopTime),
      engine::Method("PlayGotHitAnimation", &Npc::PlayGotHitAnimation),
      engine::Method("GotHit", &Npc::GotHit), engine::Method("TryHit", &Npc::TryHit),
      engine::Method("Stop", &Npc::Stop), engine::Method("Continue", &Npc::Continue),
      engine::Method("Blink", &Npc::Blink), engine::Method("Block", &Npc::Block),
      engine::Method("Die", &Npc::Die), engine::Method("Reset", &Npc::Reset),
      engine::Method("ProcHitEffect", &Npc::ProcHitEffect),
      engine::Method("LightningStruct", &Npc::LightningStruct));
  return table.Call(*this, name, arg);
}

// ---- the range marker --------------------------------------------------------------------------

bool Npc::MarkerVisible() const {
  const engine::GameObject* m = rangeMarker.get();
  return m && m->activeSelf();
}

void Npc::SetMarkerVisible(bool visible) {
  SetShown(rangeMarker, visible);
}

engine::Color Npc::MarkerColor() const {
  if (const engine::GameObject* m = rangeMarker.get())
    if (const auto* sprite = m->GetComponent<engine::SpriteRenderer>()) return sprite->color;
  // The stored colour stands in when the marker has no sprite, so the test for white in
  // UpdateRangeMarker still works.
  return markerColor_;
}

void Npc::SetMarkerColor(engine::Color color) {
  markerColor_ = color;
  if (engine::GameObject* m = rangeMarker.get())
    if (auto* sprite = m->GetComponent<engine::SpriteRenderer>()) sprite->color = color;
}

// ---- the head follower -------------------------------------------------------------------------

void NpcHead::OnLateUpdate() {
  engine::SkeletonComponent* a = anim.get();
  if (!a || !a->HasData()) return;
  // Either sign of a flip is enough; the two do not cancel each other out.
  const bool flipped = a->mirrored() || a->skeleton().RootBone().scaleX < 0;
  transform().localScale = {flipped ? -1.0f : 1.0f, 1, 1};
  const engine::Vec2 bone = a->BonePosition("Head");
  // The 0.1 offset is added in the skeleton's own space, before the conversion to world space, so
  // it follows the skeleton's scale and rotation.
  transform().SetPosition(a->transform().TransformPoint({bone.x, bone.y + 0.1f, 0}));
}

}  // namespace game

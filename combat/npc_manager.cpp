/*
 * Keeps the street filled by turning wave letters into enemies and tracking them in one list per
 * side. Each frame OnUpdate acts only while the director is active and both lists hold no living
 * enemy; it then stages the pending tutorial or spawns a drawn wave. SpawnNpc appends to the
 * lists, while OnNpcDead and StructLightning take enemies off, which is what lets the next wave
 * come. The speed and variety fields carry the difficulty from one wave to the next, starting from
 * the stored mastery.
 */
#include "combat/npc_manager.h"

#include <algorithm>

#include "combat/npc.h"
#include "engine/game_object.h"
#include "foundation/setup_manager.h"
#include "skeleton/skeleton_component.h"

namespace game {

namespace {

// Limits the speed field before the spawn bonus is added, so waves spawned here run at no more
// than 4.0 + 2.5 = 6.5.
constexpr float kSpeedCap = 4.0f;
constexpr float kSpawnSpeedBonus = 2.5f;
// Stays below minInterval, so neighbours on one side start at least 2.0 - 0.7 = 1.3 apart and keep
// their slot order.
constexpr float kSlotJitter = 0.7f;
// Letters of the tutorial's lone brute and blinker.
constexpr char kTutorialBrute = '2';
constexpr char kTutorialBlinker = '3';

// The built-in tutorial wave is checked when the game is built.
static_assert(IsWellFormedWave(NpcManager::firstTutorialWave));

}  // namespace

// ---- checks ------------------------------------------------------------------------------------

std::string NpcManager::CheckTutorialWaves() {
  // Also proven at compile time (above); kept for a start-up check that reports in words.
  if (std::string error = CheckWaveString(firstTutorialWave); !error.empty())
    return "The first tutorial wave \"" + std::string(firstTutorialWave) + "\" " + error;
  // The compile-time check covers only the wave string, not these two letters, which go straight
  // to SpawnNpc.
  if (!IsWaveLetter(kTutorialBrute) || !IsWaveLetter(kTutorialBlinker))
    return "The tutorial's brute or blinker letter is not an enemy";
  return {};
}

// ---- lifecycle ---------------------------------------------------------------------------------

void NpcManager::OnCreated() {
  engine().SetInstance(this);
  // Checked once here, so a bad string in the scene is reported when the fight opens and never
  // reaches the per-frame work.
  if (std::string error = CheckWaveString(tutorialWave); !error.empty()) {
    engine().log().Write("NpcManager: the tutorial wave \"" + tutorialWave + "\" " + error +
                         "; the built-in first wave is used instead");
    tutorialWaveValid_ = false;
    tutorialWave = std::string(firstTutorialWave);
  }
}

void NpcManager::OnStart() {
  auto& s = SetupManager::S();
  numberOfWaves = 0;
  // Replaces the zero set above: the wave count of a run starts at the mastery level.
  SetDifficulty(s.mastery);
  npcs[0].clear();
  npcs[1].clear();
  // A wave puts at most one enemy per slot on a side, so spawning it needs no reallocation.
  npcs[0].reserve(npcSlotCount);
  npcs[1].reserve(npcSlotCount);
  const engine::Vec3 centre = anchor ? anchor->transform().position() : transform().position();
  for (int i = 0; i < 2; ++i) {
    if (!groupObject[static_cast<size_t>(i)])
      groupObject[static_cast<size_t>(i)] =
          engine().CreateObject(i == 0 ? "NpcGroupLeft" : "NpcGroupRight").ref();
    const float offset = static_cast<float>(spawnDistance) * (i == 0 ? -1.0f : 1.0f);
    groupObject[static_cast<size_t>(i)]->transform().SetPosition(
        {centre.x + offset, centre.y, centre.z});
  }
  // A replay request is used up here: clearing the played flag makes OnUpdate stage that tutorial
  // again, and resetting the state keeps the next start from repeating it.
  if (s.tutorial2ReplayState == 1) {
    s.tutorial2ReplayState = 0;
    s.tutorial2Played = false;
  }
  if (s.tutorial3ReplayState == 1) {
    s.tutorial3ReplayState = 0;
    s.tutorial3Played = false;
  }
}

void NpcManager::OnUpdate() {
  auto& s = SetupManager::S();
  const bool tutorial =
      isSurvival && (!s.tutorial1Played || !s.tutorial2Played || !s.tutorial3Played);
  if (tutorial) s.isRangeMarkersOn = true;
  if (GetNpcCount() != 0 || !isActive) return;
  if (tutorial) {
    // Tutorial enemies run at the spawn bonus alone, 2.5. This is reset at each tutorial spawn
    // because SpawnNewWave raises the speed afterwards.
    speed = 0;
    if (!s.tutorial1Played) {
      variety = 0;
      SpawnNewWave(tutorialWave);
    } else if (!s.tutorial2Played) {
      if (variety == 0) variety = 1;
      SpawnNpc(1, 0, kTutorialBrute);
    } else {
      if (variety == 0) variety = 1;
      SpawnNpc(1, 0, kTutorialBlinker);
    }
    return;
  }
  SpawnNewWave(CreateWaveString());
}

void NpcManager::OnDestroyed() {
  engine().ClearInstance(this);
}

bool NpcManager::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<NpcManager> table(
      engine::Method("Continue", &NpcManager::Continue),
      engine::Method("Pause", &NpcManager::Pause),
      engine::Method("UseProgressStone", &NpcManager::UseProgressStone),
      engine::Method("StopAllNpcs", &NpcManager::StopAllNpcs),
      engine::Method("ContinueAllNpcs", &NpcManager::ContinueAllNpcs));
  return table.Call(*this, name, arg);
}

// ---- the lists ---------------------------------------------------------------------------------

Npc* NpcManager::GetFrontNpc(int side) const {
  // Handles whose enemy is gone are skipped, so the result is the first one still alive even if
  // the list has not been tidied.
  for (const auto& ref : ListFor(side))
    if (Npc* npc = ref.get()) return npc;
  return nullptr;
}

void NpcManager::OnNpcDead(int side, Npc* npc) {
  auto& list = ListFor(side);
  // Handles to enemies already gone are dropped as well. The order of the rest is kept, so the
  // next in line becomes the head.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [npc](const engine::Ref<Npc>& r) {
                              Npc* p = r.get();
                              return p == nullptr || p == npc;
                            }),
             list.end());
}

int NpcManager::GetNpcCount() const {
  int count = 0;
  for (const auto& list : npcs)
    for (const auto& ref : list)
      if (ref) ++count;
  return count;
}

// ---- difficulty and waves ----------------------------------------------------------------------

void NpcManager::SetDifficulty(int level) {
  // Rebuilds the difficulty from nothing by replaying one growth step per level. Level 5 takes the
  // speed through 0.5, 1.0, 1.25, 1.5 to 1.75 and the variety to 1.5; level 0 leaves 0 and 1.
  speed = 0;
  variety = 1;
  numberOfWaves = level;
  for (int i = 0; i < level; ++i) {
    if (speed < 1)
      speed += 0.5f;
    else if (speed < 2)
      speed += 0.25f;
    else if (speed < 3)
      speed += 0.05f;
    else
      speed += 0.02f;
    speed = std::min(speed, kSpeedCap);
    variety += 0.1f;
  }
}

void NpcManager::SpawnNewWave(std::string_view waveString) {
  ++numberOfWaves;
  const auto sides = ReadWaveSides(waveString);
  if (!sides) return;
  // Slots are spawned in ascending order because SpawnNpc appends, and the head of each list must
  // be the nearest enemy.
  for (size_t i = 0; i < static_cast<size_t>(npcSlotCount); ++i) {
    SpawnNpc(-1, static_cast<int>(i), sides->left[i]);
    SpawnNpc(1, static_cast<int>(i), sides->right[i]);
  }
  // The growth comes after the spawning, so it affects only the following wave. From 0 the speed
  // goes to 1.0, 1.5, 2.0 and then 2.1.
  variety += 0.1f;
  if (speed < 1)
    speed += 1.0f;
  else if (speed < 2)
    speed += 0.5f;
  else if (speed < 3)
    speed += 0.1f;
  else
    speed += 0.4f;
  speed = std::min(speed, kSpeedCap);
}

void NpcManager::SpawnNpc(int side, int index, char type) {
  const NpcTemplate* make = nullptr;
  switch (type) {
    case '1':
      make = &thugTemplate;
      break;
    case '2':
      make = &bruteTemplate;
      break;
    case '3':
      make = &blinkerTemplate;
      break;
    default:
      return;  // '0' is an empty slot; any other letter means nothing
  }
  // Calling an empty std::function throws, so a kind without a template leaves its slot empty.
  if (!*make) return;
  const float s = side == -1 ? -1.0f : 1.0f;
  const float anchorX = anchor ? anchor->transform().position().x : transform().position().x;
  const float r = engine().random().Range(0.0f, kSlotJitter);
  // Slots reach outwards from the spawn distance, while the jitter is added towards +x on both
  // sides. With the anchor at 0, slot 2 on the left and a jitter of 0.3 give -12 + 0.3 - 4 =
  // -15.7.
  const float x = anchorX + static_cast<float>(spawnDistance) * s + r +
                  minInterval * s * static_cast<float>(index);
  Npc* npc = (*make)(*this, {x, 0, 0});
  if (!npc) return;
  npc->Init(this, side == -1 ? -1 : 1, speed + kSpawnSpeedBonus);
  ListFor(side).push_back(npc);
}

std::string NpcManager::CreateWaveString() {
  return DrawWaveString(engine().random(), variety);
}

// ---- the hero's operations on everyone ---------------------------------------------------------

void NpcManager::StopAllNpcs() {
  for (auto& list : npcs)
    for (auto& ref : list)
      if (Npc* npc = ref.get()) {
        npc->Stop();
        // The animation state is touched only when the skeleton has its data. A time scale of 0
        // holds the current pose.
        if (engine::SkeletonComponent* a = npc->anim.get(); a && a->HasData())
          a->state().SetTimeScale(0);
      }
}

void NpcManager::ContinueAllNpcs() {
  for (auto& list : npcs)
    for (auto& ref : list)
      if (Npc* npc = ref.get()) {
        // Undoes StopAllNpcs; the time scale returns to 1, whatever it was before the freeze.
        npc->Continue();
        if (engine::SkeletonComponent* a = npc->anim.get(); a && a->HasData())
          a->state().SetTimeScale(1);
      }
}

void NpcManager::StructLightning(engine::GameObject* target) {
  for (auto& list : npcs) {
    while (!list.empty()) {
      // The head is read afresh on each pass, since the strike changes this very list and an
      // iterator held across it could become invalid. Afterwards the pointer is only compared, not
      // followed.
      Npc* head = list.front().get();
      if (head) head->LightningStruct(false);
      // LightningStruct takes the enemy off its list; a gone or already dead head is dropped
      // here so the loop always ends.
      if (!list.empty() && list.front().get() == head) list.erase(list.begin());
    }
  }
}

void NpcManager::Continue() {
  isActive = true;
}

void NpcManager::Pause() {
  // A Continue still scheduled would otherwise switch spawning back on after the pause. Enemies
  // already on the street are not stopped here.
  CancelInvoke("Continue");
  isActive = false;
}

void NpcManager::UseProgressStone() {}

}  // namespace game

#include "combat/npc_manager.h"

#include <algorithm>

#include "combat/npc.h"
#include "engine/game_object.h"
#include "foundation/setup_manager.h"
#include "skeleton/skeleton_component.h"

namespace game {

namespace {

constexpr float kSpeedCap = 4.0f;
constexpr float kSpawnSpeedBonus = 2.5f;
constexpr float kSlotJitter = 0.7f;
// Letters of the tutorial's lone brute and blinker.
constexpr char kTutorialBrute = '2';
constexpr char kTutorialBlinker = '3';

// The built-in tutorial wave is checked when the game is built.
static_assert(NpcManager::IsWellFormedWave(NpcManager::firstTutorialWave));

// Whole number uniform in [0, k) for k > 0, 0 for k = 0, and in (k, 0] for k < 0.
int DrawWhole(engine::Random& random, int k) {
  if (k > 0) return random.Range(0, k);
  if (k < 0) return random.Range(k + 1, 1);
  return 0;
}

bool IsWaveLetter(char c) {
  return c >= '0' && c <= '3';
}

}  // namespace

// ---- checks ------------------------------------------------------------------------------------

std::string NpcManager::CheckWaveString(std::string_view wave) {
  if (static_cast<int>(wave.size()) != waveStringLength)
    return "is " + std::to_string(wave.size()) + " characters long, not " +
           std::to_string(waveStringLength);
  if (wave.substr(npcSlotCount, 3) != " | ")
    return "has no \" | \" between the two sides at character " + std::to_string(npcSlotCount);
  for (size_t i = 0; i < wave.size(); ++i) {
    if (i >= static_cast<size_t>(npcSlotCount) && i < static_cast<size_t>(npcSlotCount + 3))
      continue;
    if (!IsWaveLetter(wave[i]))
      return std::string("has '") + wave[i] + "' at character " + std::to_string(i) +
             " (only 0 to 3 are enemies)";
  }
  return {};
}

std::string NpcManager::CheckTutorialWaves() {
  // Also proven at compile time (above); kept for a start-up check that reports in words.
  if (std::string error = CheckWaveString(firstTutorialWave); !error.empty())
    return "The first tutorial wave \"" + std::string(firstTutorialWave) + "\" " + error;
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
  SetDifficulty(s.mastery);
  npcs[0].clear();
  npcs[1].clear();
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
  for (const auto& ref : ListFor(side))
    if (Npc* npc = ref.get()) return npc;
  return nullptr;
}

void NpcManager::OnNpcDead(int side, Npc* npc) {
  auto& list = ListFor(side);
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
  if (static_cast<int>(waveString.size()) != waveStringLength) return;
  for (int i = 0; i < npcSlotCount; ++i) {
    SpawnNpc(-1, i, waveString[static_cast<size_t>(npcSlotCount - 1 - i)]);
    SpawnNpc(1, i, waveString[static_cast<size_t>(npcSlotCount + 3 + i)]);
  }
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
  if (!*make) return;
  const float s = side == -1 ? -1.0f : 1.0f;
  const float anchorX = anchor ? anchor->transform().position().x : transform().position().x;
  const float r = engine().random().Range(0.0f, kSlotJitter);
  const float x = anchorX + static_cast<float>(spawnDistance) * s + r +
                  minInterval * s * static_cast<float>(index);
  Npc* npc = (*make)(*this, {x, 0, 0});
  if (!npc) return;
  npc->Init(this, side == -1 ? -1 : 1, speed + kSpawnSpeedBonus);
  ListFor(side).push_back(npc);
}

void NpcManager::DrawSide(bool left, std::array<char, npcSlotCount>& cells) {
  engine::Random& random = engine().random();
  const int v = static_cast<int>(variety);
  const int b = (left && v > 3) ? 3 : v;
  const float drawn =
      random.Range(static_cast<float>(b + 5), static_cast<float>(static_cast<int>(b * 1.5f) + 7));
  int n = static_cast<int>(drawn) - 5;
  int c = 15;
  for (int step = 0; step < 5; ++step) {
    const int column = left ? step : 4 - step;
    for (int row = 0; row < 4; ++row) {
      const int cell = row * 5 + column;
      if (column == 0) {
        cells[static_cast<size_t>(cell)] = 'x';
        continue;
      }
      if (n >= 1 && DrawWhole(random, c - n) == 0) {
        cells[static_cast<size_t>(cell)] = 'x';
        --n;
      }
      --c;
    }
  }
}

char NpcManager::DrawKind() {
  float g = (variety + 0.9f) * (variety + 0.9f) + 3.0f;
  g = std::min(g, 70.0f);
  if (g < 4.0f) return '1';
  const int f = engine().random().Range(0, 100);
  if (static_cast<float>(f) < g) return (f % 2 == 0) ? '2' : '3';
  return '1';
}

std::string NpcManager::CreateWaveString() {
  std::array<char, npcSlotCount> leftCells, rightCells;
  leftCells.fill('0');
  rightCells.fill('0');
  DrawSide(true, leftCells);
  DrawSide(false, rightCells);
  for (auto* cells : {&leftCells, &rightCells})
    for (char& cell : *cells)
      if (cell == 'x') cell = DrawKind();
  std::string wave;
  wave.reserve(waveStringLength);
  for (int i = npcSlotCount - 1; i >= 0; --i) wave.push_back(leftCells[static_cast<size_t>(i)]);
  wave += " | ";
  for (int i = 0; i < npcSlotCount; ++i) wave.push_back(rightCells[static_cast<size_t>(i)]);
  return wave;
}

// ---- the hero's operations on everyone ---------------------------------------------------------

void NpcManager::StopAllNpcs() {
  for (auto& list : npcs)
    for (auto& ref : list)
      if (Npc* npc = ref.get()) {
        npc->Stop();
        if (engine::SkeletonComponent* a = npc->anim.get(); a && a->HasData())
          a->state().SetTimeScale(0);
      }
}

void NpcManager::ContinueAllNpcs() {
  for (auto& list : npcs)
    for (auto& ref : list)
      if (Npc* npc = ref.get()) {
        npc->Continue();
        if (engine::SkeletonComponent* a = npc->anim.get(); a && a->HasData())
          a->state().SetTimeScale(1);
      }
}

void NpcManager::StructLightning(engine::GameObject* target) {
  for (auto& list : npcs) {
    while (!list.empty()) {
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
  CancelInvoke("Continue");
  isActive = false;
}

void NpcManager::UseProgressStone() {}

}  // namespace game

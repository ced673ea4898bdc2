#pragma once
// The wave director: fills the street with enemies. Whenever no living enemy is left it spawns a
// wave on both sides, described by a wave string (combat/wave_string.h). It owns the two lists of
// living enemies, whose heads are the enemies the hero strikes at, sets the difficulty, plays the
// tutorial's special waves, and freezes, releases and burns all enemies for the hero.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "combat/wave_string.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace game {

class Npc;
class NpcManager;

// Builds one enemy of a kind at a position (scene content); the director then calls its Init.
using NpcTemplate = std::function<Npc*(NpcManager& manager, engine::Vec3 position)>;

class NpcManager : public engine::Component {
 public:
  static constexpr int spawnDistance = 12;
  static constexpr float minInterval = 2.0f;
  static constexpr int npcSlotCount = kWaveSlots;
  static constexpr int waveStringLength = kWaveStringLength;
  static constexpr std::string_view firstTutorialWave =
      "00000000000000000010 | 10000000000000000000";

  static NpcManager* instance() { return engine::Engine::Current().Instance<NpcManager>(); }

  // ---- scene content -------------------------------------------------------------------------
  engine::ObjectRef anchor;
  NpcTemplate thugTemplate;
  NpcTemplate bruteTemplate;
  NpcTemplate blinkerTemplate;
  engine::ObjectRef tapRight;
  engine::ObjectRef tapLeft;
  std::array<engine::ObjectRef, 2> groupObject;
  // The tutorial's first wave; checked once when the director is created.
  std::string tutorialWave{firstTutorialWave};

  // ---- state ---------------------------------------------------------------------------------
  // Index 0: the left side (side -1); 1: the right side (side 1); slot order, nearest first.
  std::array<std::vector<engine::Ref<Npc>>, 2> npcs;
  bool isActive = false;
  float speed = 0;
  float variety = 1;
  int numberOfWaves = 0;
  bool isSurvival = false;

  // ---- operations ----------------------------------------------------------------------------
  // The head of the left list for side -1, of the right list for any other side; null if empty.
  Npc* GetFrontNpc(int side) const;
  void OnNpcDead(int side, Npc* npc);
  int GetNpcCount() const;
  void SetDifficulty(int level);
  void SpawnNewWave(std::string_view waveString);
  void SpawnNpc(int side, int index, char type);
  std::string CreateWaveString();
  void StopAllNpcs();
  void ContinueAllNpcs();
  void StructLightning(engine::GameObject* target);
  void Continue();
  void Pause();
  void UseProgressStone();

  // Checks the shipped tutorial waves; empty when they are sound (for the start-up checks).
  static std::string CheckTutorialWaves();
  // False when the tutorial wave given by scene content was refused at creation.
  bool tutorialWaveValid() const { return tutorialWaveValid_; }

  void OnCreated() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroyed() override;
  bool CallMethod(std::string_view name, const std::any& arg) override;

 private:
  std::vector<engine::Ref<Npc>>& ListFor(int side) { return npcs[side == -1 ? 0 : 1]; }
  const std::vector<engine::Ref<Npc>>& ListFor(int side) const { return npcs[side == -1 ? 0 : 1]; }
  bool tutorialWaveValid_ = true;
};

}  // namespace game

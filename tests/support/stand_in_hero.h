#pragma once
// A test-only hero: offers exactly what the enemies read from the hero (state, range, reach,
// the tap queue, the hold-still check and taking a blow) and records every blow it takes. It
// dies of an unblocked blow unless it is told to survive (benchmarks keep it alive).

#include <vector>

#include "combat/fighter_target.h"
#include "combat/npc.h"
#include "combat/npc_manager.h"
#include "engine/game_object.h"

namespace game::testing {

class StandInHero : public FighterTarget {
 public:
  struct Blow {
    int hitSide;
    Npc* npc;
    double time;
  };

  // Enemies hold still while this is set (the hero's landing dash).
  bool holdEnemies = false;
  bool survivesBlows = false;
  // Lets enemies within `npcRange` attack, as the hero does every free frame.
  bool checkEnemies = true;
  float npcRange = 0.6f;
  std::vector<Blow> blows;

  bool NpcStopCheck() override { return holdEnemies || state == States::Dead; }
  void GotHit(int hitSide, Npc* npc) override {
    blows.push_back({hitSide, npc, engine().time()});
    if (!survivesBlows) {
      state = States::Dead;
      moveQueue.clear();
    }
  }

  // The hero's test of enemies reaching it: at most one a frame, the right side first.
  void OnUpdate() override {
    if (!checkEnemies || state == States::Dead) return;
    NpcManager* director = NpcManager::instance();
    if (!director) return;
    const float x = transform().position().x;
    if (Npc* right = director->GetFrontNpc(1);
        right && right->transform().position().x - x < npcRange)
      right->TryHit();
    else if (Npc* left = director->GetFrontNpc(-1);
             left && x - left->transform().position().x < npcRange)
      left->TryHit();
  }

  void OnCreated() override { RegisterAsTarget(); }
  void OnDestroyed() override { UnregisterAsTarget(); }
};

}  // namespace game::testing

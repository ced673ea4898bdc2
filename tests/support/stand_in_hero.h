#pragma once
// A test-only hero: offers exactly what the enemies read from the hero (state, range, reach,
// the tap queue, the hold-still check and taking a blow) and records every blow it takes. It
// dies of an unblocked blow unless it is told to survive (benchmarks keep it alive).

#include <cmath>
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
  // Keeps every blow in `blows`; off, only `blowCount` grows (long benchmark runs).
  bool recordBlows = true;
  size_t blowCount = 0;
  // Strikes a front enemy within reach (or one that has struck it) every `strikeEvery` frames,
  // the way a player who never misses would (benchmarks keep waves flowing with it).
  bool autoStrike = false;
  int strikeEvery = 3;
  // Lets enemies within `npcRange` attack, as the hero does every free frame.
  bool checkEnemies = true;
  float npcRange = 0.6f;
  std::vector<Blow> blows;

  bool NpcStopCheck() override { return holdEnemies || state == States::Dead; }
  void GotHit(int hitSide, Npc* npc) override {
    ++blowCount;
    if (recordBlows) blows.push_back({hitSide, npc, engine().time()});
    if (!survivesBlows) {
      state = States::Dead;
      moveQueue.clear();
    }
  }

  // The hero's test of enemies reaching it: at most one a frame, the right side first.
  void OnUpdate() override {
    if (state == States::Dead) return;
    NpcManager* director = NpcManager::instance();
    if (!director) return;
    const float x = transform().position().x;
    if (autoStrike && ++framesSinceStrike_ >= strikeEvery) {
      for (int side : {1, -1}) {
        Npc* front = director->GetFrontNpc(side);
        // One that has struck or answered a strike is struck again wherever it stands.
        if (front &&
            (std::abs(front->transform().position().x - x) <= baseRange + baseReach ||
             front->state == Npc::States::Hitting || front->state == Npc::States::Triggered)) {
          front->GotHit();
          framesSinceStrike_ = 0;
          break;
        }
      }
    }
    if (!checkEnemies) return;
    if (Npc* right = director->GetFrontNpc(1);
        right && right->transform().position().x - x < npcRange)
      right->TryHit();
    else if (Npc* left = director->GetFrontNpc(-1);
             left && x - left->transform().position().x < npcRange)
      left->TryHit();
  }

  void OnCreated() override { RegisterAsTarget(); }
  void OnDestroyed() override { UnregisterAsTarget(); }

 private:
  int framesSinceStrike_ = 0;
};

}  // namespace game::testing

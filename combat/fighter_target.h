#pragma once
// What an enemy knows about the hero it runs at. The hero (`CharacterController`) derives from
// this and registers itself as the street's target; enemies read the fields and call the two
// operations below, and never need the hero's own header. Tests use a small stand-in.

#include <cstdint>
#include <deque>

#include "engine/component.h"
#include "engine/engine.h"

namespace game {

class Npc;

class FighterTarget : public engine::Component {
 public:
  // The hero's states, stored as a 32-bit integer. The hero's own `States` is this type.
  enum class States : int32_t { Idle = 0, Recovering = 1, Dead = 2, Running = 3 };

  States state = States::Idle;
  // Dash length of a whiff, and the main part of the reach test.
  float baseRange = 4.15f;
  // How far from its target the hero stops.
  float baseReach = 0.8f;
  // Queued strike sides (-1 or 1); the tutorial's enemies append to it.
  std::deque<int> moveQueue;

  // True while enemies must hold still (a landing dash, or the hero is dead).
  virtual bool NpcStopCheck() = 0;
  // An enemy's blow reaches the hero from `hitSide` (-1 left, 1 right); `npc` is the attacker.
  virtual void GotHit(int hitSide, Npc* npc) = 0;

  // The live target of the street (the hero), or nullptr when none is registered.
  static FighterTarget* player() { return engine::Engine::Current().Instance<FighterTarget>(); }

 protected:
  // The hero calls these from its OnCreated and OnDestroyed.
  void RegisterAsTarget() { engine().SetInstance<FighterTarget>(this); }
  void UnregisterAsTarget() { engine().ClearInstance<FighterTarget>(this); }
};

}  // namespace game

#pragma once
// Holds the fight's touches back while something is open over the fight. A popup that blocks
// input (the pause menu, the game-over popup, a reward popup, any dialog) holds the gate from
// its opening until it is hidden; every path by which a touch reaches the fight (the input
// reader, the tutorial's own wait for a tap, the pause corner) asks the gate first. The HUD and
// the buff bar are popups that let the fight's taps through and never hold it.

namespace engine {
class Component;
}

namespace game {

class InputGate {
 public:
  // `holder` holds the gate while its object is shown, until Release (or its destruction).
  static void Hold(engine::Component& holder);
  static void Release(const engine::Component& holder);
  // True while any holder is alive and shown: no touch may reach the fight.
  static bool Held();
  // The same, leaving `self` out (a dialog asking whether another one is over the fight).
  static bool HeldByOtherThan(const engine::Component& self);

 private:
  static bool HeldByOtherThan(const engine::Component* self);
};

}  // namespace game

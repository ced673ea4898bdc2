#pragma once
// The names of the fighters' animations: the four-step attack combo of the equipped weapon kind,
// the victim's reaction to each step, and the idle names. One step counter serves the hero's
// strikes and the thugs' fist attacks, so a blow and the reaction to it match.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"

namespace game {

// One step of a combo: the attacker's animation and how the victim reels (0 Side, 1 Up, 2 Down).
struct HitAnimationInfo {
  std::string hitString;
  int gotHitType = 0;
  HitAnimationInfo() = default;
  HitAnimationInfo(std::string hit, int gotHit = 0)
      : hitString(std::move(hit)), gotHitType(gotHit) {}
};

class ComboManager : public engine::Component {
 public:
  // A longer pause between strikes (seconds of game time) restarts the combo.
  static constexpr double comboResetTime = 10.0;

  static ComboManager* instance() { return engine::Engine::Current().Instance<ComboManager>(); }

  // Got-hit variants per type (Side, Up, Down); each count must be at least 2.
  std::array<int, 3> gotHitTypeCounts = {3, 2, 2};
  std::vector<std::vector<HitAnimationInfo>> combos;
  int currentComboIndex = 0;
  // Number of the step last taken (1 to 4); 0 before the first strike.
  int currentHitIndex = 0;
  double lastHitTime = 0;
  std::array<int, 3> lastGotHitIndex = {0, 0, 0};

  // "Fist", "Dagger", "Sword", "Axe", "Polearm" for sub-categories 0 to 4; empty otherwise.
  static std::string GetTypeString(int subCategory);
  // "Side", "Up", "Down" for 0 to 2; empty (no name) otherwise.
  static std::string GetGotHitTypeString(int typeCode);
  // The four steps of the given weapon kind: type string + "Attack0_0" … "Attack0_3".
  static std::vector<HitAnimationInfo> BuildCombo(int subCategory);

  void AddNewCombo(std::vector<HitAnimationInfo> hitList);
  // Advances the combo one step and returns its attack name. With `cat` given (the thugs pass
  // "Fist") it returns cat + "Attack0_" + step instead. Empty `cat` means none.
  std::string GetHitString(std::string_view cat = {});
  void StartNewCombo();
  // A got-hit animation name for an enemy (`isPlayer` false: the current step's reaction) or for
  // the hero (`ty` 0 thug, 1 blinker, 2 brute). Never the same variant twice in a row per type.
  std::string GetGotHitString(bool isPlayer, int ty);
  // The reaction type of the current step.
  int GetMovementType() const;
  // Idle name of the equipped weapon ("FistIdle0", …).
  std::string GetIdleString() const;
  // Idle name of any item record with a `subCategory` (showcases and dressing).
  template <class ItemT>
  static std::string GetIdleString(const ItemT& item) {
    return GetTypeString(item.subCategory) + "Idle0";
  }

  void OnCreated() override;
  void OnStart() override;
  void OnDestroyed() override;
};

}  // namespace game

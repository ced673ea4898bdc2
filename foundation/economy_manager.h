#pragma once
// The wallet: the player's souls and jades. Every credit, debit and save of either total goes
// through here; saving the souls is also when the soul-balance achievements are checked.

#include <string_view>

#include "engine/component.h"

namespace game {

class EconomyManager : public engine::Component {
 public:
  // The wallet, or nullptr before the first GetInstance.
  static EconomyManager* instance();
  // The wallet, created on first use on its own object that survives scene loads.
  static EconomyManager* GetInstance();

  int souls = 0;
  int jades = 0;

  void LoadData();
  void SaveSouls();
  void SaveJades();
  // Debit when affordable; false (and nothing changes) when the total is short or the amount is
  // negative (a "not for sale" price of −1 is never paid).
  bool TryBuyWithSoul(int amount);
  bool TryBuyWithJade(int amount);
  // Credits twice `amount` (the doubling is computed in single precision, as the balance was
  // designed) without saving; returns what the total actually grew by. The total never passes
  // INT32_MAX; an amount of 0 or less changes nothing.
  int GainSoul(int amount);
  // Credits `amount` jades and saves; capped like souls, 0 or less changes nothing.
  void GainJade(int amount);
  // Completes the soul-balance achievement with the highest position whose threshold is strictly
  // below the current balance.
  void CheckSoulAchievements();

  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace game

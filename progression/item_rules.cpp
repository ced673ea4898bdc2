// The rules that change an item's progress, the stat arithmetic and the weapon price tables.
// Each change is written to the save store at once; none of them touches the wallet except
// SetupManager::TryPaySouls.

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"
#include "progression/achievements.h"

namespace game {

namespace {
engine::PrefStore& Prefs() {
  return engine::Engine::Current().prefs();
}

// These are values of categoryIndex. Category 4 has no constant because Upgrade and Buy give it no
// achievement and let it fall to their default case.
constexpr int kWeapons = 0, kHats = 1, kBracelets = 2, kCapes = 3, kPoses = 5;
}  // namespace

std::string SetupManager::Item::getSubCategory() const {
  static const char* const kNames[] = {"Fist Weapon", "Dagger", "Sword", "Axe", "Polearm"};
  if (categoryIndex == kWeapons && subCategory >= 0 && subCategory <= 4) return kNames[subCategory];
  return categoryId;
}

// Level 1 is the base value, and each further level adds one step: base 10 with step 3 gives 19 at
// level 4. An unknown stat id is 0, and a stat without an upgrade amount stays at its base.
int SetupManager::Item::GetStat(int statId) const {
  if (statId < 0 || static_cast<size_t>(statId) >= baseStats.size()) return 0;
  const int base = baseStats[static_cast<size_t>(statId)];
  const int step = static_cast<size_t>(statId) < statUpgradeAmounts.size()
                       ? statUpgradeAmounts[static_cast<size_t>(statId)]
                       : 0;
  // A catalogue's stats and a level up to its maxLevel can take the sum beyond an int.
  const int64_t value = static_cast<int64_t>(base) + static_cast<int64_t>(step) * (level - 1);
  return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void SetupManager::Item::Upgrade() {
  // An item that is not bought or is already at its top level is left alone without any signal to
  // the caller. No price is taken here.
  if (purchaseState != 1 || level >= maxLevel) return;
  level += 1;
  Prefs().SetInt("itemLevel" + categoryId + id, level);

  int achievements;  // the achievement category of this item category's upgrades
  switch (categoryIndex) {
    case kWeapons:
      achievements = 2;
      break;
    case kHats:
      achievements = 3;
      break;
    case kBracelets:
      achievements = 4;
      break;
    default:
      // Other categories still have their new level saved above; they only skip the achievements.
      return;
  }
  CompleteAchievement(achievements, categoryIndex == kWeapons ? 1 : 0);
  // The shift makes one set of offsets serve all three categories: reaching level 5 completes
  // position 3 for a weapon but position 2 for a hat or bracelet.
  const int base = categoryIndex == kWeapons ? 1 : 0;  // weapons count from position 1
  // Equality is enough because the level rises by one per call, so no milestone is jumped over.
  if (level == 6) CompleteAchievement(achievements, base + 3);
  if (level == 5) CompleteAchievement(achievements, base + 2);
  if (level == 3) CompleteAchievement(achievements, base + 1);
  const ItemCategory& own = category();
  // Weapons have a whole-category achievement for each of the levels 3, 5 and 6, hats and
  // bracelets only for level 6.
  if (categoryIndex == kWeapons) {
    if (own.CheckIfAllUpgradedTo(6)) CompleteAchievement(2, 12);
    if (own.CheckIfAllUpgradedTo(5)) CompleteAchievement(2, 11);
    if (own.CheckIfAllUpgradedTo(3)) CompleteAchievement(2, 10);
  } else if (own.CheckIfAllUpgradedTo(6)) {
    CompleteAchievement(achievements, 5);
  }
}

// Charges nothing, so a pack can give an item away through the same path as a purchase. The state
// is set before the category checks because they must count this item too.
void SetupManager::Item::Buy() {
  purchaseState = 1;
  Prefs().SetInt("itemPurchaseState" + categoryId + id, 1);
  const ItemCategory& own = category();
  switch (categoryIndex) {
    case kWeapons:
      CompleteAchievement(2, 0);
      if (tier == 3) CompleteAchievement(2, 6);
      if (tier == 2) CompleteAchievement(2, 5);
      if (own.CheckIfBoughtAllOfTier(3)) CompleteAchievement(2, 9);
      if (own.CheckIfBoughtAllOfTier(2)) CompleteAchievement(2, 8);
      if (own.CheckIfBoughtAllOfTier(1)) CompleteAchievement(2, 7);
      break;
    case kHats:
    case kBracelets: {
      const int achievements = categoryIndex == kHats ? 3 : 4;
      CompleteAchievement(achievements, 0);
      if (own.CheckIfBoughtAll()) CompleteAchievement(achievements, 4);
      break;
    }
    // Only the highest milestone reached is completed. Buying one cape at a time, the fifth gives
    // position 0 and the tenth gives position 1, unless that cape also completes the set.
    case kCapes:
      if (own.CheckIfBoughtAll())
        CompleteAchievement(5, 2);
      else if (own.GetBoughtItemsCount() >= 10)
        CompleteAchievement(5, 1);
      else if (own.GetBoughtItemsCount() >= 5)
        CompleteAchievement(5, 0);
      break;
    case kPoses:
      CompleteAchievement(5, 3);
      if (own.CheckIfBoughtAll()) CompleteAchievement(5, 4);
      break;
    default:
      break;
  }
}

// The saved value is the id; the pointer is refreshed with it so that both name the same item.
void SetupManager::Item::Equip() {
  ItemCategory& own = category();
  own.equippedItemId = id;
  own.equippedItem = this;
  Prefs().SetString("equipped" + categoryId, id);
}

// Returns the lowest locked position that concerns this item, or 0 when there is none. With three
// tiers, a tier 1 item checks positions 1 and 2, a tier 2 item only position 2, and a tier 3 item
// none.
int SetupManager::Item::GetLockedTier() const {
  const ItemCategory& own = category();
  const TierLocks& locks = own.categoryTierLocks;
  // The item's 1-based tier is the tier position just above its own; only the second and third
  // tiers open early, and never a position the category does not have.
  for (int t = tier; t <= 2 && t < own.numberOfTiers; ++t)
    if (locks.Get(subCategory, t)) return t;
  return 0;
}

// Opens one position per call. A tier 1 item with positions 1 and 2 both locked gets 1 opened
// first, and GetLockedTier then reports 2.
void SetupManager::Item::UnlockTier() {
  const int t = GetLockedTier();
  category().categoryTierLocks.Set(subCategory, t, false);
  Prefs().SetBool("categoryTierLock" + std::to_string(subCategory) + "-" + std::to_string(t),
                  false);
}

// Items the player does not own count too, so one of them below `amt` is enough to fail the check.
// An empty category passes.
bool SetupManager::ItemCategory::CheckIfAllUpgradedTo(int amt) const {
  for (const Item& item : items)
    if (item.level < amt) return false;
  return true;
}

// `t` counts from 1 while the tier lists are indexed from 0. A tier outside the lists fails, but
// an existing tier with no items passes.
bool SetupManager::ItemCategory::CheckIfBoughtAllOfTier(int t) const {
  if (t < 1 || t > static_cast<int>(tier.size())) return false;
  for (const Item* item : tier[static_cast<size_t>(t - 1)])
    if (item->purchaseState == 0) return false;
  return true;
}

bool SetupManager::ItemCategory::CheckIfBoughtAll() const {
  for (const Item& item : items)
    if (item.purchaseState == 0) return false;
  return true;
}

int SetupManager::ItemCategory::GetBoughtItemsCount() const {
  int count = 0;
  for (const Item& item : items)
    if (item.purchaseState == 1) ++count;
  return count;
}

// -1 means that the tier has no price.
int SetupManager::GetLinearWeaponTierSoulPrice(int tier) {
  switch (tier) {
    case 1:
      return 1000;
    case 2:
      return 50000;
    case 3:
      return 250000;
    case 4:
      return 1250000;
    default:
      return -1;
  }
}

// `level` is the level before the upgrade: tier 2 at level 2 costs 50000. Each level other than 1
// or 2 uses the last column, and an unknown tier gives -1.
int SetupManager::GetLinearWeaponUpgradeSoulPrice(int tier, int level) {
  static const int kPrices[4][3] = {{5000, 10000, 15000},
                                    {25000, 50000, 75000},
                                    {150000, 200000, 250000},
                                    {1000000, 1250000, 1500000}};
  if (tier < 1 || tier > 4) return -1;
  const int column = level == 1 ? 0 : (level == 2 ? 1 : 2);
  return kPrices[tier - 1][column];
}

bool SetupManager::TryPaySouls(int price) {
  // A price that is not for sale must stop here, before the wallet is asked to take anything.
  if (!IsForSale(price)) return false;
  return EconomyManager::GetInstance()->TryBuyWithSoul(price);
}

}  // namespace game

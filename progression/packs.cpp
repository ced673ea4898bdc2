/*
 * Keeps the saved counts of packs and pack items, and rolls what an opened pack gives. Taking the
 * pack from the count is Pack::Open's work; the roll only reads the pack's settings. It decides
 * stones, then jades, then a possible item, and grants each as soon as it is known. The steps
 * share one random source, so adding or moving a draw changes what later draws return.
 */
#include "progression/packs.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "foundation/economy_manager.h"

namespace game {

namespace {
engine::PrefStore& Prefs() {
  return engine::Engine::Current().prefs();
}

// Removes `times` candidates drawn uniformly among those still present; stops when none is left.
void RemoveRandom(std::vector<int>& candidates, int times, engine::Random& random) {
  // The position must stay below the size, so this relies on Range leaving out its upper bound. A
  // zero or negative `times` removes nothing.
  for (int i = 0; i < times && !candidates.empty(); ++i)
    candidates.erase(candidates.begin() + random.Range(0, static_cast<int>(candidates.size())));
}
}  // namespace

void SetupManager::Pack::Gain(int amt) {
  amount = engine::SaturatingAdd(amount, amt);
  Prefs().SetInt("packAmount" + std::to_string(id), amount);
}

bool SetupManager::Pack::Open() {
  if (amount <= 0) return false;
  amount -= 1;
  Prefs().SetInt("packAmount" + std::to_string(id), amount);
  return true;
}

void SetupManager::PackItem::Gain(int amt) {
  amount = engine::SaturatingAdd(amount, amt);
  Prefs().SetInt("updatedPackItem" + std::to_string(index), amount);
}

void SetupManager::PackItem::Use(int amt) {
  // Widening before the negation keeps the lowest int from overflowing when its sign is turned.
  amount = engine::SaturatingAdd(amount, -static_cast<int64_t>(amt));
  Prefs().SetInt("updatedPackItem" + std::to_string(index), amount);
}

PackContents RollPackContents(const SetupManager::Pack& pack) {
  engine::Engine& e = engine::Engine::Current();
  engine::Random& random = e.random();
  SetupManager::ConfigRoot& data = *SetupManager::S().data;
  const int k = static_cast<int>(data.packItems.size());
  std::vector<int> counts(static_cast<size_t>(k), 0);
  PackContents result;

  // Buff stones from positions 0 to 2, upgrade stones from 3 onward.
  std::vector<int> buff;
  for (int i = 0; i < 3 && i < k; ++i) buff.push_back(i);
  // Removing the surplus leaves distinct stones: with three candidates and a buffStoneAmount of 1,
  // two go and one stays.
  RemoveRandom(buff, 3 - pack.buffStoneAmount, random);
  for (int i : buff) counts[static_cast<size_t>(i)] = pack.buffStoneStackAmount;

  std::vector<int> upgrade;
  for (int i = 3; i < k; ++i) upgrade.push_back(i);
  // With k = 8 there are five candidates, so an upgradeStoneAmount of 2 removes three. An amount
  // above five makes the count negative and keeps them all.
  RemoveRandom(upgrade, k - pack.upgradeStoneAmount - 3, random);
  for (int i : upgrade) counts[static_cast<size_t>(i)] = pack.upgradeStoneStackAmount;

  for (int i = 0; i < k; ++i) {
    if (counts[static_cast<size_t>(i)] <= 0) continue;
    SetupManager::PackItem& stone = data.packItems[static_cast<size_t>(i)];
    stone.Gain(counts[static_cast<size_t>(i)]);
    // The result points into the shared pack item list, so it is usable only while those elements
    // stay in place.
    result.stones.push_back({&stone, counts[static_cast<size_t>(i)]});
  }

  // Jades: the high band [lowMinJade, highMaxJade) with its chance, else the low band.
  const float r = random.Value();
  // The bands do not overlap: with lowMinJade 10 and highMaxJade 21, the low band gives 1 to 9 and
  // the high band 10 to 20.
  result.jades = r < pack.highJadeChance ? random.Range(pack.lowMinJade, pack.highMaxJade)
                                         : random.Range(1, pack.lowMinJade);
  EconomyManager::GetInstance()->GainJade(result.jades);

  // Now and then a first-tier cape, skin or pose the player does not own yet.
  const float r2 = random.Value();
  if (r2 <= pack.itemDropChance) {
    std::vector<SetupManager::Item*> candidates;
    // Each of these categories needs at least one tier list, since the first is read directly.
    for (size_t c = 3; c <= 5 && c < data.itemCategories.size(); ++c) {
      for (SetupManager::Item* item : data.itemCategories[c].tier[0]) {
        if (item->purchaseState != 0) continue;
        if (c == 3 && item->length > pack.capeLength) continue;
        if (c == 4 && item->isSpecial && !pack.specialSkin) continue;
        candidates.push_back(item);
      }
    }
    // When nothing is left to own, a successful drop roll gives no item and no substitute.
    if (!candidates.empty()) {
      result.item =
          candidates[static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size())))];
      result.item->Buy();
    }
  }
  return result;
}

}  // namespace game

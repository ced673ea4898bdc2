/*
 * Names the attack, reaction and idle animations of a fight from one step counter and a table of
 * reactions per weapon kind. OnStart adds a four-step combo for the equipped weapon; from then on
 * GetHitString advances the counter and the reaction methods only read it. A reaction must
 * therefore be asked for after the strike it answers and before the next one. Thug fists move the
 * same counter as the hero's strikes, so a fist blow in between also shifts the hero's combo.
 */
#include "combat/combo_manager.h"

#include "foundation/setup_manager.h"

namespace game {

namespace {

// Reaction of the victim to steps 0 to 3, per weapon kind (0 Side, 1 Up, 2 Down).
constexpr int kComboReactions[6][4] = {
    {0, 0, 1, 2},  // Fist
    {1, 2, 0, 2},  // Dagger
    {2, 1, 1, 0},  // Sword
    {2, 1, 0, 1},  // Axe
    {0, 0, 2, 1},  // Polearm
    {0, 0, 0, 0},  // any other kind
};

// The equipped weapon's kind, fists while no catalogue is loaded.
int EquippedWeaponKind() {
  const auto& data = SetupManager::S().data;
  if (!data || data->itemCategories.empty() || data->itemCategories.front().items.empty()) return 0;
  return EquippedItemOf(0).subCategory;
}

}  // namespace

std::string ComboManager::GetTypeString(int subCategory) {
  switch (subCategory) {
    case 0:
      return "Fist";
    case 1:
      return "Dagger";
    case 2:
      return "Sword";
    case 3:
      return "Axe";
    case 4:
      return "Polearm";
    default:
      return {};
  }
}

std::string ComboManager::GetGotHitTypeString(int typeCode) {
  switch (typeCode) {
    case 0:
      return "Side";
    case 1:
      return "Up";
    case 2:
      return "Down";
    default:
      return {};
  }
}

std::vector<HitAnimationInfo> ComboManager::BuildCombo(int subCategory) {
  // A kind outside 0 to 4 takes the last row, and its empty type string leaves bare names such as
  // "Attack0_0". A sword's first step becomes "SwordAttack0_0" with reaction 2, Down.
  const int row = (subCategory >= 0 && subCategory <= 4) ? subCategory : 5;
  const std::string type = GetTypeString(subCategory);
  std::vector<HitAnimationInfo> combo;
  combo.reserve(4);
  for (int step = 0; step < 4; ++step)
    combo.emplace_back(type + "Attack0_" + std::to_string(step), kComboReactions[row][step]);
  return combo;
}

void ComboManager::AddNewCombo(std::vector<HitAnimationInfo> hitList) {
  combos.push_back(std::move(hitList));
}

std::string ComboManager::GetHitString(std::string_view cat) {
  ++currentHitIndex;
  const double now = engine().time();
  // The counter has already been raised here: with four steps it runs 1, 2, 3, 4, and the fifth
  // strike (5 > 4) starts again at 1.
  const bool pastCombo =
      combos.empty() || currentComboIndex < 0 ||
      currentComboIndex >= static_cast<int>(combos.size()) ||
      currentHitIndex > static_cast<int>(combos[static_cast<size_t>(currentComboIndex)].size());
  if (pastCombo || now - lastHitTime > comboResetTime) StartNewCombo();
  lastHitTime = now;
  if (!cat.empty()) return std::string(cat) + "Attack0_" + std::to_string(currentHitIndex - 1);
  if (combos.empty()) return {};
  const auto& combo = combos[static_cast<size_t>(currentComboIndex)];
  const int step = currentHitIndex - 1;
  if (step < 0 || step >= static_cast<int>(combo.size())) return {};
  return combo[static_cast<size_t>(step)].hitString;
}

void ComboManager::StartNewCombo() {
  const int count = static_cast<int>(combos.size());
  if (count > 1) {
    // Draws among the other combos by stepping over the current one: with three combos and index
    // 1, a draw of 0 stays 0 and a draw of 1 becomes 2. A single combo keeps its index and only
    // restarts its steps.
    const int a = engine().random().Range(0, count - 1);
    currentComboIndex = a < currentComboIndex ? a : a + 1;
  }
  if (currentComboIndex >= count) currentComboIndex = 0;
  currentHitIndex = 1;
}

int ComboManager::GetMovementType() const {
  if (combos.empty() || currentComboIndex < 0 ||
      currentComboIndex >= static_cast<int>(combos.size()))
    return 0;
  const auto& combo = combos[static_cast<size_t>(currentComboIndex)];
  // Before the first strike the counter is 0, which gives step -1 and so the default reaction,
  // Side.
  const int step = currentHitIndex - 1;
  if (step < 0 || step >= static_cast<int>(combo.size())) return 0;
  return combo[static_cast<size_t>(step)].gotHitType;
}

std::string ComboManager::GetGotHitString(bool isPlayer, int ty) {
  // A brute (`ty` 2) matches no branch below and keeps the sideways reaction.
  int type = 0;
  if (!isPlayer) {
    type = GetMovementType();
  } else if (ty == 1) {
    type = 2;  // struck by a blinker: always downwards
  } else if (ty == 0) {
    switch (currentHitIndex) {  // the thug's attack step matches the reaction
      case 3:
        type = 1;
        break;
      case 4:
        type = 2;
        break;
      default:
        type = 0;
        break;
    }
  }
  if (type < 0 || type > 2) type = 0;
  const int count = gotHitTypeCounts[static_cast<size_t>(type)];
  int& last = lastGotHitIndex[static_cast<size_t>(type)];
  // One variant (the last one) is left out of the draw, so it never plays twice in a row.
  int variant = 0;
  if (count >= 2) {
    const bool lastInRange = last >= 0 && last < count;
    // With 3 variants and 1 played last, the draw is 0 or 1, and 1 is moved up to 2. The stored
    // index starts at 0, so the first reaction of a type is not variant 0.
    const int choices = lastInRange ? count - 1 : count;
    variant = engine().random().Range(0, choices);
    if (lastInRange && variant >= last) ++variant;
  }
  last = variant;
  return "GotHit" + GetGotHitTypeString(type) + std::to_string(variant);
}

std::string ComboManager::GetIdleString() const {
  return GetTypeString(EquippedWeaponKind()) + "Idle0";
}

void ComboManager::OnCreated() {
  engine().SetInstance(this);
}

void ComboManager::OnStart() {
  // The combo keeps the weapon kind read here, while GetIdleString looks it up again on each call.
  AddNewCombo(BuildCombo(EquippedWeaponKind()));
  currentHitIndex = 0;
  lastGotHitIndex = {0, 0, 0};
}

void ComboManager::OnDestroyed() {
  engine().ClearInstance(this);
}

}  // namespace game

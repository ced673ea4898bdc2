#pragma once
// The pack opening roll: what one opened pack gives. The packs screen calls it right after
// Pack::Open() returned true and shows the result; everything it lists has already been granted
// (stones gained, jades credited and saved, the item bought).

#include <vector>

#include "foundation/setup_manager.h"

namespace game {

struct PackContents {
  struct Stones {
    SetupManager::PackItem* packItem;
    int count;
  };
  std::vector<Stones> stones;          // in pack item order
  int jades = 0;                       // credited through the wallet
  SetupManager::Item* item = nullptr;  // a cape, skin or victory pose, when one dropped
};

PackContents RollPackContents(const SetupManager::Pack& pack);

}  // namespace game

// The catalogue (Data/Config): any document is either refused with one error naming the file, or
// read into records the game can address without a further check: every list it indexes long
// enough, every tier and sub-category inside its table, every number finite, every id unique, and
// the indexes pointing at the items they name.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "foundation/config_reader.h"
#include "fuzz_check.h"

namespace {

using game::SetupManager;

// Checks one category against the catalogue's promises. The ids set is shared by the calls for one
// document, so it also catches an id repeated in another category.
void CheckCategory(const SetupManager::ItemCategory& c, int index, std::set<std::string>& ids) {
  FUZZ_REQUIRE(c.numberOfTiers >= 1 && c.numberOfTiers <= 7);
  FUZZ_REQUIRE(c.numberOfSubCategories >= 1 &&
               c.numberOfSubCategories <= SetupManager::kMaxSubCategories);
  FUZZ_REQUIRE(c.maxLevel >= 1 && !c.items.empty());
  size_t inTiers = 0;
  for (const auto& list : c.tier) inTiers += list.size();
  // Equal totals, together with the search for each item below, prove that every item is listed
  // exactly once: a duplicate or stray pointer would push the count over.
  FUZZ_REQUIRE(inTiers == c.items.size() && c.itemsByName.size() == c.items.size());
  for (const SetupManager::Item& item : c.items) {
    FUZZ_REQUIRE(item.tier >= 1 && item.tier <= 7);
    FUZZ_REQUIRE(item.subCategory >= 0 && item.subCategory < c.numberOfSubCategories);
    // insert reports false in second when the id is already present, here or in an earlier
    // category.
    FUZZ_REQUIRE(ids.insert(item.id).second);
    FUZZ_REQUIRE(item.categoryIndex == index && item.categoryId == c.id);
    FUZZ_REQUIRE(item.maxLevel == c.maxLevel);
    FUZZ_REQUIRE(std::isfinite(item.reach) && std::isfinite(item.trailLength));
    auto named = c.itemsByName.find(item.id);
    FUZZ_REQUIRE(named != c.itemsByName.end() && named->second == &item);
    bool listed = false;
    // The list is chosen by tier minus one, which is in range only because the tier was checked
    // above. Pointers are compared, so a copy of the item would not count.
    for (const SetupManager::Item* p : c.tier[static_cast<size_t>(item.tier - 1)])
      listed = listed || p == &item;
    FUZZ_REQUIRE(listed);
  }
}

}  // namespace

// Reads the bytes as a catalogue and aborts through FUZZ_REQUIRE when a promise is broken. A
// refusal is a valid outcome and ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto root = game::ReadCatalogue(text, "Config.json", &error);
  if (!root) {
    // The prefix is 13 characters long, so a longer error has a reason after the file name.
    FUZZ_REQUIRE(error.rfind("Config.json: ", 0) == 0 && error.size() > 13);
    return 0;
  }
  FUZZ_REQUIRE(root->itemCategories.size() >= 6 && root->packs.size() >= 4 &&
               root->packItems.size() >= 10 && root->achievementCategories.size() >= 7);
  std::set<std::string> itemIds;
  for (size_t i = 0; i < root->itemCategories.size(); ++i)
    CheckCategory(root->itemCategories[i], static_cast<int>(i), itemIds);
  for (size_t i = 0; i < root->packs.size(); ++i) {
    const SetupManager::Pack& pack = root->packs[i];
    // The id has to equal the position, so that code holding an id can index the list with it.
    FUZZ_REQUIRE(pack.id == static_cast<int>(i));
    FUZZ_REQUIRE(std::isfinite(pack.highJadeChance) && std::isfinite(pack.itemDropChance));
  }
  for (size_t i = 0; i < root->packItems.size(); ++i)
    FUZZ_REQUIRE(root->packItems[i].index == static_cast<int>(i));
  for (size_t c = 0; c < root->achievementCategories.size(); ++c) {
    const auto& list = root->achievementCategories[c].achievements;
    for (size_t a = 0; a < list.size(); ++a)
      FUZZ_REQUIRE(list[a].categoryIndex == static_cast<int>(c) &&
                   list[a].index == static_cast<int>(a));
  }
  // Product ids have a set of their own, so a product may share its id with an item.
  std::set<std::string> productIds;
  for (const SetupManager::Iaps& product : root->iaps)
    FUZZ_REQUIRE(productIds.insert(product.id).second);
  return 0;
}

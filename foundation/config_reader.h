#pragma once
// Reading the game's data documents from their text: the catalogue (Data/Config) into its
// records, checked for everything the game relies on and indexed, and a translation dictionary.
// A document that cannot be used is refused with one error text, "FILE: problem", naming the
// value at fault ("itemCategories[0].items[3].tier"). Nothing here reads the saved profile.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/setup_manager.h"

namespace game {

// The catalogue's records, or nullptr with `error` set. Checked: the lists the game addresses by
// position reach those positions, every category has 1 to 7 tiers, 1 to kMaxSubCategories
// sub-categories, a maxLevel of at least 1 and a starter item, every item has a tier of 1 to 7
// and a sub-category of its category, and item and product ids are unique. Indexed: each item's
// category, maxLevel and tier list, each category's items by name, the positions of the
// achievements, packs and stones.
std::unique_ptr<SetupManager::ConfigRoot> ReadCatalogue(std::string_view text,
                                                        const std::string& file,
                                                        std::string* error);

// A dictionary of texts by key; nullopt with `error` set for a document that is not an object of
// texts or holds two keys that differ only in case.
std::optional<TranslationMap> ReadDictionary(std::string_view text, const std::string& file,
                                             std::string* error);

}  // namespace game

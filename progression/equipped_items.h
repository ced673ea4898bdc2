#pragma once
// The equipped-items string: what a player wears, as the game posts it with a score and reads it
// back from another player's board row to dress the figure ("4;sword2;hat1;bracelet0;cape3;skin2":
// the weapon's level, then the ids of the weapon, hat, bracelet, cape and character skin). A row
// comes from outside the game, so reading never fails: a missing field is empty, extra fields
// are ignored, and a level that cannot be read, or is below 0, is 0.

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct EquippedItems {
  int level = 0;  // the weapon's level; 0 when unknown
  std::string weapon;
  std::string hat;
  std::string bracelet;
  std::string cape;
  std::string skin;

  bool operator==(const EquippedItems&) const = default;
};

// The pieces of an equipped-items string: the fields between ";" in order, as many as the text
// has (an empty text has none).
std::vector<std::string_view> SplitEquippedItems(std::string_view raw);
// Field 0 read as a whole number: optional spaces, an optional sign and decimal digits that fit
// an int; 0 for anything else.
int ParseLevelField(std::string_view field);

EquippedItems ReadEquippedItems(std::string_view raw);
// The string of `items`, with every field present (empty ids stay empty).
std::string WriteEquippedItems(const EquippedItems& items);

}  // namespace game

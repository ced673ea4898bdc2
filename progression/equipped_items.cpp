/*
 * Converts between the semicolon-separated equipment string and its struct. Reading cuts the text
 * into views, parses the first as the level and copies the rest into owned strings. Writing joins
 * the same six values, so a field added or moved on one side must change on the other.
 */
#include "progression/equipped_items.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace game {

// The views point into `raw` and are valid only while its characters live. Empty pieces keep their
// position: "4;;hat1;" gives "4", "", "hat1" and "".
std::vector<std::string_view> SplitEquippedItems(std::string_view raw) {
  std::vector<std::string_view> fields;
  if (raw.empty()) return fields;
  size_t start = 0;
  while (true) {
    const size_t end = raw.find(';', start);
    if (end == std::string_view::npos) {
      fields.push_back(raw.substr(start));
      return fields;
    }
    fields.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
}

int ParseLevelField(std::string_view field) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!field.empty() && space(field.front())) field.remove_prefix(1);
  while (!field.empty() && space(field.back())) field.remove_suffix(1);
  // from_chars accepts a minus sign but no plus.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  int value = 0;
  const char* end = field.data() + field.size();
  auto [ptr, ec] = std::from_chars(field.data(), end, value);
  // Requiring ptr to reach the end makes "4x" 0 instead of 4; a number too large for an int sets
  // ec.
  if (field.empty() || ec != std::errc() || ptr != end) return 0;
  return value;
}

EquippedItems ReadEquippedItems(std::string_view raw) {
  const std::vector<std::string_view> fields = SplitEquippedItems(raw);
  auto field = [&](size_t i) { return std::string(i < fields.size() ? fields[i] : ""); };
  EquippedItems items;
  // No weapon level is below 0, and a figure given -1 would show the viewer's own level.
  items.level = std::max(0, ParseLevelField(field(0)));
  items.weapon = field(1);
  items.hat = field(2);
  items.bracelet = field(3);
  items.cape = field(4);
  items.skin = field(5);
  return items;
}

std::string WriteEquippedItems(const EquippedItems& items) {
  std::string out = std::to_string(items.level);
  for (const std::string* id :
       {&items.weapon, &items.hat, &items.bracelet, &items.cape, &items.skin}) {
    out += ';';
    out += *id;
  }
  return out;
}

}  // namespace game

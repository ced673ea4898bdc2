/*
 * Turns JSON text into catalogue records or a translation dictionary, or into one error text. For
 * the catalogue, ReadCatalogue parses the text, the from_json overloads fill the records through
 * Read and ReadList, and the Convert overloads check the values. A ConfigError thrown deep inside
 * gains a piece of its path at each level it passes on the way out. CheckAndIndex runs last, on
 * the finished records, because the indexes it builds hold pointers into their item lists.
 */
#include "foundation/config_reader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/json_document.h"

namespace game {

using nlohmann::json;

// ---- case-insensitive keys -------------------------------------------------------------------

namespace {
// Ordinal comparison ignoring case folds ASCII letters and compares every other byte as it is,
// so UTF-8 keys stay distinct and ordered.
unsigned char FoldCase(char c) {
  // Where char is signed, a byte above 127 would be negative and sort before the letters; as
  // unsigned it sorts after them.
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}
}  // namespace

// The first differing folded byte decides. "cap" and "CAP" are each not less than the other, so a
// map ordered by this treats them as one key.
bool IgnoreCaseLess::operator()(std::string_view a, std::string_view b) const {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = FoldCase(a[i]), y = FoldCase(b[i]);
    if (x != y) return x < y;
  }
  // One key is a prefix of the other here, or they are equal: "cap" sorts before "Cape", and equal
  // lengths give false, as a strict ordering requires.
  return a.size() < b.size();
}

// ---- reading the records ---------------------------------------------------------------------

namespace {

// A fault in the catalogue with the path of the value where it was found
// ("itemCategories[0].items[3].tier").
class ConfigError : public std::exception {
 public:
  // Code that sees only the value passes an empty path; the callers that know the key or position
  // add it with Within.
  ConfigError(std::string path, std::string problem)
      : path_(std::move(path)), problem_(std::move(problem)) {
    Compose();
  }
  // Puts an outer step in front of the path. "tier" within "items[3]" becomes "items[3].tier",
  // while "[2]" within "baseStats" becomes "baseStats[2]", because a position takes no dot.
  void Within(const std::string& outer) {
    if (path_.empty())
      path_ = outer;
    else if (path_.front() == '[')
      path_ = outer + path_;
    else
      path_ = outer + "." + path_;
    Compose();
  }
  // The pointer refers to the stored text_, so it holds only until the next Within or the end of
  // the exception.
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  void Compose() { text_ = path_.empty() ? problem_ : path_ + ": " + problem_; }
  std::string path_, problem_, text_;
};

// Must come before any key is looked up: find on a value that is no object reports every key as
// missing, and the record would keep its defaults without an error.
void ExpectObject(const json& j) {
  if (!j.is_object())
    throw ConfigError("", std::string("expected an object, found ") + j.type_name());
}

// The reader converts a number to a narrower type without looking at its range (1e30 would
// become some int, 4294967297 would become 1), so every number is checked here first.
std::string Shown(const json& v) {
  // The replace handler keeps dump from throwing on bad UTF-8, so composing an error text does not
  // raise a second error of that kind.
  return v.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Accepts a number by its value, not its spelling: 3 and 3.0 both give 3. 2.5 and 4294967297 match
// no branch and reach the range error at the end.
int ToInt(const json& v) {
  constexpr double kLow = -2147483648.0, kHigh = 2147483647.0;
  if (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX))
    return static_cast<int>(v.get<uint64_t>());
  // is_number_integer is also true for unsigned values. Without the exclusion,
  // 18446744073709551615 would be read as the int64_t -1 and pass the range check.
  if (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() >= INT32_MIN &&
      v.get<int64_t>() <= INT32_MAX)
    return static_cast<int>(v.get<int64_t>());
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. Both limits are exact in a double.
    if (std::isfinite(d) && d == std::floor(d) && d >= kLow && d <= kHigh)
      return static_cast<int>(d);
  }
  if (!v.is_number())
    throw ConfigError("", std::string("expected a whole number, found ") + v.type_name());
  throw ConfigError("",
                    "expected a whole number from -2147483648 to 2147483647, found " + Shown(v));
}

float ToFloat(const json& v) {
  if (!v.is_number())
    throw ConfigError("", std::string("expected a number, found ") + v.type_name());
  const double d = v.get<double>();
  // Tested as a double before narrowing: 1e39 is refused, while a value such as 0.1 is merely
  // rounded to the nearest float.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    throw ConfigError("", "expected a number within the range of a float, found " + Shown(v));
  return static_cast<float>(d);
}

// Overload resolution prefers these plain functions to the template below for int, float and lists
// of int. A field of another numeric type would go to the template, which has no range check of
// its own.
void Convert(const json& v, int& out) {
  out = ToInt(v);
}
void Convert(const json& v, float& out) {
  out = ToFloat(v);
}
void Convert(const json& v, std::vector<int>& out) {
  if (!v.is_array()) throw ConfigError("", std::string("expected a list, found ") + v.type_name());
  // Filled aside and moved at the end, so a bad element leaves the caller's list as it was.
  std::vector<int> values;
  values.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    try {
      values.push_back(ToInt(v[i]));
    } catch (ConfigError& e) {
      // For [1, 2, "x"] the path starts as "[2]"; Read then puts the key in front of it.
      e.Within("[" + std::to_string(i) + "]");
      throw;
    }
  }
  out = std::move(values);
}
template <class T>
void Convert(const json& v, T& out) {
  try {
    // The library checks the type here; its exception is turned into a ConfigError so that Read
    // can add the key.
    v.get_to(out);
  } catch (const json::exception& e) {
    throw ConfigError("", engine::JsonProblem(e));
  }
}

// A key the document omits (or sets to null) keeps the record's default.
template <class T>
void Read(const json& j, const char* key, T& out) {
  // The lookup goes from the record to the document, so a key that no record asks for is ignored.
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  try {
    Convert(*it, out);
  } catch (ConfigError& e) {
    e.Within(key);
    throw;
  }
}

template <class T>
void ReadList(const json& j, const char* key, std::deque<T>& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_array())
    throw ConfigError(key, std::string("expected a list, found ") + it->type_name());
  // A list that is present replaces the default entries, so [] leaves none, while an omitted key
  // keeps them.
  out.clear();
  for (size_t i = 0; i < it->size(); ++i) {
    try {
      // Each record is filled in place at the end of the deque. A null element is not skipped as a
      // null field is: ExpectObject refuses it.
      from_json((*it)[i], out.emplace_back());
    } catch (ConfigError& e) {
      // Nested lists build the path from the inside out: "tier", then "items[3].tier", then
      // "itemCategories[0].items[3].tier".
      e.Within(std::string(key) + "[" + std::to_string(i) + "]");
      throw;
    }
  }
}

}  // namespace

// categoryId, categoryIndex and maxLevel are not read here; CheckAndIndex sets them from the
// category that holds the item.
void from_json(const json& j, SetupManager::Item& x) {
  ExpectObject(j);
  Read(j, "id", x.id);
  Read(j, "tier", x.tier);
  Read(j, "subCategory", x.subCategory);
  Read(j, "coinPrice", x.coinPrice);
  Read(j, "jadePrice", x.jadePrice);
  Read(j, "baseStats", x.baseStats);
  Read(j, "statUpgradeAmounts", x.statUpgradeAmounts);
  Read(j, "reach", x.reach);
  Read(j, "wieldSlots", x.wieldSlots);
  Read(j, "colors", x.colors);
  Read(j, "trailLength", x.trailLength);
  Read(j, "trailColor", x.trailColor);
  Read(j, "length", x.length);
  Read(j, "isSpecial", x.isSpecial);
}

void from_json(const json& j, SetupManager::ItemCategory& x) {
  ExpectObject(j);
  Read(j, "id", x.id);
  Read(j, "stats", x.stats);
  Read(j, "numberOfTiers", x.numberOfTiers);
  Read(j, "numberOfSubCategories", x.numberOfSubCategories);
  ReadList(j, "items", x.items);
  Read(j, "maxLevel", x.maxLevel);
}

// A pack's id is its position in the list, set by CheckAndIndex; an "id" in the document has no
// effect.
void from_json(const json& j, SetupManager::Pack& x) {
  ExpectObject(j);
  Read(j, "price", x.price);
  Read(j, "buffStoneAmount", x.buffStoneAmount);
  Read(j, "buffStoneStackAmount", x.buffStoneStackAmount);
  Read(j, "upgradeStoneAmount", x.upgradeStoneAmount);
  Read(j, "upgradeStoneStackAmount", x.upgradeStoneStackAmount);
  Read(j, "lowMinJade", x.lowMinJade);
  Read(j, "highMaxJade", x.highMaxJade);
  Read(j, "highJadeChance", x.highJadeChance);
  Read(j, "specialSkin", x.specialSkin);
  Read(j, "itemDropChance", x.itemDropChance);
  Read(j, "capeLength", x.capeLength);
}

void from_json(const json& j, SetupManager::PackItem& x) {
  ExpectObject(j);
  Read(j, "id", x.id);
}

void from_json(const json& j, SetupManager::Achievement& x) {
  ExpectObject(j);
  Read(j, "id", x.id);
  Read(j, "amount", x.amount);
  Read(j, "rewardType", x.rewardType);
  Read(j, "rewardIndex", x.rewardIndex);
  Read(j, "rewardAmount", x.rewardAmount);
}

void from_json(const json& j, SetupManager::AchievementCategory& x) {
  ExpectObject(j);
  Read(j, "id", x.id);
  ReadList(j, "achievements", x.achievements);
}

void from_json(const json& j, SetupManager::Iaps& x) {
  ExpectObject(j);
  Read(j, "id", x.id);
  Read(j, "discountAmount", x.discountAmount);
  Read(j, "isActive", x.isActive);
  Read(j, "jadeAmount", x.jadeAmount);
}

// The fields are read in this order, so with several faults the one reported is the first in this
// order, not the first in the document.
void from_json(const json& j, SetupManager::ConfigRoot& x) {
  ExpectObject(j);
  Read(j, "version", x.version);
  Read(j, "force", x.force);
  ReadList(j, "packs", x.packs);
  ReadList(j, "packItems", x.packItems);
  ReadList(j, "itemCategories", x.itemCategories);
  ReadList(j, "achievementCategories", x.achievementCategories);
  ReadList(j, "iaps", x.iaps);
  Read(j, "duelWinMinJade", x.duelWinMinJade);
  Read(j, "duelWinMaxJade", x.duelWinMaxJade);
  Read(j, "duelDrawMinJade", x.duelDrawMinJade);
  Read(j, "duelDrawMaxJade", x.duelDrawMaxJade);
}

// ---- checking and indexing -------------------------------------------------------------------

namespace {
std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// The first fault of a catalogue the game cannot use, or an empty text.
std::string CheckAndIndex(SetupManager::ConfigRoot& root, const std::string& file) {
  // The lists the game addresses by position must reach those positions.
  struct Needed {
    const char* list;
    size_t have, need;
    const char* why;
  };
  // Only a shortage is a fault; longer lists pass. With three packs the text reads "packs has 3
  // entries; the game needs 4", followed by the reason.
  for (const Needed& n : {
           Needed{"itemCategories", root.itemCategories.size(), 6,
                  "weapons, hats, bracelets, capes, skins and victory poses"},
           Needed{"packs", root.packs.size(), 4, "the rewards add packs 0 to 3"},
           Needed{"packItems", root.packItems.size(), 10,
                  "the run's stones and the weapon upgrade stones use positions 0 to 9"},
           Needed{"achievementCategories", root.achievementCategories.size(), 7,
                  "score, souls, weapons, hats, bracelets, collections and duels"},
       })
    if (n.have < n.need)
      return file + ": " + n.list + " has " + std::to_string(n.have) + " entries; the game needs " +
             std::to_string(n.need) + " (" + n.why + ")";

  // Shared by all categories, so an id may not recur even in a different category. The category
  // pointer serves to name the first user in the error.
  std::unordered_map<std::string, const SetupManager::ItemCategory*> categoryOfItem;
  for (size_t i = 0; i < root.itemCategories.size(); ++i) {
    SetupManager::ItemCategory& c = root.itemCategories[i];
    const std::string where = file + ": item category " + Quoted(c.id);
    if (c.numberOfTiers < 1 || c.numberOfTiers > 7)
      return where + " has numberOfTiers " + std::to_string(c.numberOfTiers) +
             "; it must be 1 to 7";
    // Every sub-category has its own row of tier locks and shares its lock keys with the other
    // categories, so the count is bounded well above any real catalogue.
    if (c.numberOfSubCategories < 1 || c.numberOfSubCategories > SetupManager::kMaxSubCategories)
      return where + " has numberOfSubCategories " + std::to_string(c.numberOfSubCategories) +
             "; it must be 1 to " + std::to_string(SetupManager::kMaxSubCategories);
    if (c.maxLevel < 1)
      return where + " has maxLevel " + std::to_string(c.maxLevel) + "; it must be at least 1";
    if (c.items.empty()) return where + " has no items; item 0 is its starter item";

    c.itemsByName.clear();
    for (auto& list : c.tier) list.clear();
    for (SetupManager::Item& item : c.items) {
      // Must be checked before the tier is used as an index below: tier 1 goes to list 0 and tier
      // 7 to list 6.
      if (item.tier < 1 || item.tier > 7)
        return file + ": item " + Quoted(item.id) + " of " + Quoted(c.id) + " has tier " +
               std::to_string(item.tier) + "; tiers go from 1 to 7";
      // Sub-categories count from 0, so a category with 3 of them accepts 0, 1 and 2.
      if (item.subCategory < 0 || item.subCategory >= c.numberOfSubCategories)
        return file + ": item " + Quoted(item.id) + " of " + Quoted(c.id) + " has subCategory " +
               std::to_string(item.subCategory) + "; the category has " +
               std::to_string(c.numberOfSubCategories);
      auto [found, added] = categoryOfItem.emplace(item.id, &c);
      // A failed emplace leaves the first entry in place, and found points to it.
      if (!added)
        return file + ": item id " + Quoted(item.id) + " is used twice (in " +
               Quoted(found->second->id) + " and " + Quoted(c.id) + ")";
      item.categoryId = c.id;
      item.categoryIndex = static_cast<int>(i);
      item.maxLevel = c.maxLevel;
      // These pointers lead into c.items. Erasing or inserting items in the middle, or copying the
      // records, would leave the indexes pointing at the wrong place.
      c.tier[static_cast<size_t>(item.tier - 1)].push_back(&item);
      c.itemsByName.emplace(item.id, &item);
    }
  }

  for (size_t ci = 0; ci < root.achievementCategories.size(); ++ci) {
    auto& list = root.achievementCategories[ci].achievements;
    for (size_t a = 0; a < list.size(); ++a) {
      list[a].index = static_cast<int>(a);
      list[a].categoryIndex = static_cast<int>(ci);
    }
  }
  for (size_t pi = 0; pi < root.packs.size(); ++pi) root.packs[pi].id = static_cast<int>(pi);
  for (size_t k = 0; k < root.packItems.size(); ++k) root.packItems[k].index = static_cast<int>(k);

  // Products, which the store finds by id.
  std::unordered_map<std::string_view, bool> products;
  // The keys are views of the ids inside root, which stays unchanged while this local map exists.
  // Only the key matters, not the bool.
  for (const SetupManager::Iaps& product : root.iaps)
    if (!products.emplace(product.id, true).second)
      return file + ": product id " + Quoted(product.id) + " is used twice";
  return {};
}
}  // namespace

// On failure the text is written through error without a null check, so the caller must pass a
// valid pointer; on success it is left untouched.
std::unique_ptr<SetupManager::ConfigRoot> ReadCatalogue(std::string_view text,
                                                        const std::string& file,
                                                        std::string* error) {
  json doc;
  std::string problem;
  if (!engine::ParseJson(text, doc, &problem)) {
    *error = file + ": " + problem;
    return nullptr;
  }
  auto root = std::make_unique<SetupManager::ConfigRoot>();
  try {
    from_json(doc, *root);
  } catch (const ConfigError& ce) {
    *error = file + ": " + ce.what();
    return nullptr;
  }
  // The records already live on the heap, so returning the unique_ptr moves no item and the index
  // pointers stay valid.
  if (std::string fault = CheckAndIndex(*root, file); !fault.empty()) {
    *error = std::move(fault);
    return nullptr;
  }
  return root;
}

// Stricter than the catalogue: a null value is a fault, not an omission. An empty object gives an
// empty map, and any fault discards the whole dictionary.
std::optional<TranslationMap> ReadDictionary(std::string_view text, const std::string& file,
                                             std::string* error) {
  json doc;
  std::string problem;
  if (!engine::ParseJson(text, doc, &problem)) {
    *error = file + ": " + problem;
    return std::nullopt;
  }
  if (!doc.is_object()) {
    *error = file + ": expected an object of texts, found " + doc.type_name();
    return std::nullopt;
  }
  TranslationMap map;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!it.value().is_string()) {
      *error = file + ": \"" + it.key() + "\": expected a text, found " + it.value().type_name();
      return std::nullopt;
    }
    // Two keys that differ only in case would hide one of the texts.
    if (!map.emplace(it.key(), it.value().get<std::string>()).second) {
      *error = file + ": \"" + it.key() + "\" appears twice when case is ignored";
      return std::nullopt;
    }
  }
  return map;
}

}  // namespace game

#include "foundation/setup_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/json_document.h"
#include "engine/ui_system.h"
#include "foundation/economy_manager.h"
#include "foundation/translator.h"

namespace game {

using nlohmann::json;

// ---- case-insensitive keys -------------------------------------------------------------------

namespace {
// Ordinal comparison ignoring case folds ASCII letters and compares every other byte as it is,
// so UTF-8 keys stay distinct and ordered.
unsigned char FoldCase(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}
}  // namespace

bool IgnoreCaseLess::operator()(std::string_view a, std::string_view b) const {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = FoldCase(a[i]), y = FoldCase(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// ---- reading the records ---------------------------------------------------------------------

namespace {

// A fault in the catalogue with the path of the value where it was found
// ("itemCategories[0].items[3].tier").
class ConfigError : public std::exception {
 public:
  ConfigError(std::string path, std::string problem)
      : path_(std::move(path)), problem_(std::move(problem)) {
    Compose();
  }
  void Within(const std::string& outer) {
    if (path_.empty())
      path_ = outer;
    else if (path_.front() == '[')
      path_ = outer + path_;
    else
      path_ = outer + "." + path_;
    Compose();
  }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  void Compose() { text_ = path_.empty() ? problem_ : path_ + ": " + problem_; }
  std::string path_, problem_, text_;
};

void ExpectObject(const json& j) {
  if (!j.is_object())
    throw ConfigError("", std::string("expected an object, found ") + j.type_name());
}

// The reader converts a number to a narrower type without looking at its range (1e30 would
// become some int, 4294967297 would become 1), so every number is checked here first.
std::string Shown(const json& v) {
  return v.dump(-1, ' ', false, json::error_handler_t::replace);
}

int ToInt(const json& v) {
  constexpr double kLow = -2147483648.0, kHigh = 2147483647.0;
  if (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX))
    return static_cast<int>(v.get<uint64_t>());
  if (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() >= INT32_MIN &&
      v.get<int64_t>() <= INT32_MAX)
    return static_cast<int>(v.get<int64_t>());
  if (v.is_number_float()) {
    const double d = v.get<double>();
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
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    throw ConfigError("", "expected a number within the range of a float, found " + Shown(v));
  return static_cast<float>(d);
}

void Convert(const json& v, int& out) {
  out = ToInt(v);
}
void Convert(const json& v, float& out) {
  out = ToFloat(v);
}
void Convert(const json& v, std::vector<int>& out) {
  if (!v.is_array()) throw ConfigError("", std::string("expected a list, found ") + v.type_name());
  std::vector<int> values;
  values.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    try {
      values.push_back(ToInt(v[i]));
    } catch (ConfigError& e) {
      e.Within("[" + std::to_string(i) + "]");
      throw;
    }
  }
  out = std::move(values);
}
template <class T>
void Convert(const json& v, T& out) {
  try {
    v.get_to(out);
  } catch (const json::exception& e) {
    throw ConfigError("", engine::JsonProblem(e));
  }
}

// A key the document omits (or sets to null) keeps the record's default.
template <class T>
void Read(const json& j, const char* key, T& out) {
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
  out.clear();
  for (size_t i = 0; i < it->size(); ++i) {
    try {
      from_json((*it)[i], out.emplace_back());
    } catch (ConfigError& e) {
      e.Within(std::string(key) + "[" + std::to_string(i) + "]");
      throw;
    }
  }
}

}  // namespace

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

// ---- records ---------------------------------------------------------------------------------

void SetupManager::TierLocks::Reset(int subCategories, int tiers) {
  rows_ = subCategories > 0 ? subCategories : 0;
  columns_ = tiers > 0 ? tiers : 0;
  cells_.assign(static_cast<size_t>(rows_) * columns_, 0);
}

bool SetupManager::TierLocks::Get(int subCategory, int tier) const {
  if (subCategory < 0 || subCategory >= rows_ || tier < 0 || tier >= columns_) return false;
  return cells_[static_cast<size_t>(subCategory) * columns_ + tier] != 0;
}

void SetupManager::TierLocks::Set(int subCategory, int tier, bool locked) {
  if (subCategory < 0 || subCategory >= rows_ || tier < 0 || tier >= columns_) return;
  cells_[static_cast<size_t>(subCategory) * columns_ + tier] = locked ? 1 : 0;
}

SetupManager::Item& SetupManager::ItemCategory::EquippedOrFirst() {
  return equippedItem ? *equippedItem : items.front();
}
const SetupManager::Item& SetupManager::ItemCategory::EquippedOrFirst() const {
  return equippedItem ? *equippedItem : items.front();
}

SetupManager::ItemCategory& SetupManager::Item::category() const {
  return S().data->itemCategories[static_cast<size_t>(categoryIndex)];
}

SetupManager::Item& EquippedItemOf(int categoryIndex) {
  return SetupManager::S()
      .data->itemCategories.at(static_cast<size_t>(categoryIndex))
      .EquippedOrFirst();
}

// ---- the profile -----------------------------------------------------------------------------

SetupManager::Statics::Statics() {
  if (engine::Engine::HasCurrent())
    duelIp = engine::Engine::Current().settings().GetString("duelServerAddress");
}

SetupManager::Statics& SetupManager::S() {
  return engine::Engine::Current().Globals<Statics>();
}

void SetupManager::ToggleBlood() {
  Statics& s = S();
  s.isBloodRed = !s.isBloodRed;
  engine::Engine::Current().prefs().SetInt("bloodRed", s.isBloodRed ? 1 : 0);
}

void SetupManager::ToggleRangeMarkers() {
  Statics& s = S();
  s.isRangeMarkersOn = !s.isRangeMarkersOn;
  engine::Engine::Current().prefs().SetInt("rangeMarkers", s.isRangeMarkersOn ? 1 : 0);
}

void SetupManager::CycleScreenShake() {
  Statics& s = S();
  s.screenShake = s.screenShake <= 0 ? 2 : s.screenShake - 1;
  engine::Engine::Current().prefs().SetInt("screenShake", s.screenShake);
}

void SetupManager::ToggleReducedFlashes() {
  Statics& s = S();
  s.reducedFlashes = !s.reducedFlashes;
  engine::Engine::Current().prefs().SetInt("reducedFlashes", s.reducedFlashes ? 1 : 0);
}

void SetupManager::CycleUiScale() {
  Statics& s = S();
  // The next size above the current one; a saved size off the list goes to the first.
  int next = kUiScales[0];
  for (int v : kUiScales)
    if (v > s.uiScale) {
      next = v;
      break;
    }
  s.uiScale = next;
  engine::Engine::Current().prefs().SetInt("uiScale", s.uiScale);
  ApplyUiScale(engine::Engine::Current());
}

int SetupManager::DrawnUiScale() {
  // The screens are laid out for the sizes the popup offers; a larger saved size (only an edited
  // store has one) would run their parts into each other.
  return std::min(S().uiScale, kUiScales[std::size(kUiScales) - 1]);
}

void SetupManager::ApplyUiScale(engine::Engine& engine) {
  engine::UiSystem::SetInterfaceScale(engine, static_cast<float>(DrawnUiScale()) / 100);
}

void SetupManager::ToggleFullscreen() {
  Statics& s = S();
  s.fullscreen = !s.fullscreen;
  engine::Engine::Current().prefs().SetInt("fullscreen", s.fullscreen ? 1 : 0);
  if (s.setFullscreen) s.setFullscreen(s.fullscreen);
}

float SetupManager::ShakeStrength() {
  const int shake = S().screenShake;
  return shake >= 2 ? 1.0f : shake == 1 ? 0.4f : 0.0f;
}

float SetupManager::FlashStrength() {
  return S().reducedFlashes ? 0.4f : 1.0f;
}

void SetupManager::ChangeBackground() {
  Statics& s = S();
  s.backgroundId += 1;
  if (s.backgroundId > 2) s.backgroundId = 0;
}

// ---- startup ---------------------------------------------------------------------------------

namespace {

std::string FileOf(const engine::Resources& resources, const std::string& resource) {
  if (auto file = resources.Find(resource, {".json", ".txt", ""})) return file->string();
  return (resources.root() / resource).string();
}

// Reads a text resource as JSON; nullopt with `error` naming the file and the problem.
std::optional<json> ReadDocument(const engine::Resources& resources, const std::string& resource,
                                 std::string* error) {
  std::string loadError;
  auto text = resources.LoadText(resource, &loadError);
  if (!text) {
    *error = loadError;
    return std::nullopt;
  }
  json doc;
  std::string problem;
  if (!engine::ParseJson(*text, doc, &problem)) {
    *error = FileOf(resources, resource) + ": " + problem;
    return std::nullopt;
  }
  return doc;
}

std::optional<TranslationMap> ReadDictionary(const engine::Resources& resources,
                                             const std::string& resource, std::string* error) {
  auto doc = ReadDocument(resources, resource, error);
  if (!doc) return std::nullopt;
  const std::string file = FileOf(resources, resource);
  if (!doc->is_object()) {
    *error = file + ": expected an object of texts, found " + doc->type_name();
    return std::nullopt;
  }
  TranslationMap map;
  for (auto it = doc->begin(); it != doc->end(); ++it) {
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

// A saved whole number the game reads within bounds (an item level, the mastery): a value
// outside them is logged once and read as the nearest bound. The stored value stays as it is
// until the game saves the key again.
int ReadBounded(engine::Engine& e, const std::string& key, int fallback, int low, int high) {
  const int v = e.prefs().GetInt(key, fallback);
  if (v >= low && v <= high) return v;
  const int bounded = v < low ? low : high;
  e.log().Write("Saved \"" + key + "\" is " + std::to_string(v) + ", outside " +
                std::to_string(low) + " to " + std::to_string(high) + "; it is read as " +
                std::to_string(bounded));
  return bounded;
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

}  // namespace

bool SetupManager::Startup() {
  engine::Engine& e = engine();
  engine::PrefStore& prefs = e.prefs();
  Statics& s = S();
  s.startupError.clear();
  auto fail = [&](const std::string& problem) {
    s.startupError = "Cannot start: " + problem;
    e.log().Write(s.startupError);
    return false;
  };

  // Translations, by system language with English behind it.
  std::string error;
  const std::string primary = "Data/Translations/" + e.systemLanguage();
  const std::string fallback = "Data/Translations/English";
  auto dictionary = ReadDictionary(e.resources(), primary, &error);
  if (!dictionary) {
    e.log().Write("Failed on primary language");
    // A language without a dictionary needs no more words; a broken one says what is wrong.
    const bool same = FileOf(e.resources(), primary) == FileOf(e.resources(), fallback);
    if (!same && e.resources().Find(primary, {".json", ".txt", ""})) e.log().Write(error);
    if (!same) dictionary = ReadDictionary(e.resources(), fallback, &error);
    if (!dictionary) return fail(error);
  }
  s.languageData = std::move(*dictionary);

  // The saved profile, each value with its first-run default.
  s.reviewState = prefs.GetInt("reviewState", 0);
  if (s.reviewState == 0) s.reviewShowCount = prefs.GetInt("reviewShowCount", 0);
  s.socialId = prefs.GetString("socialId", "");
  s.duelWinCount = prefs.GetInt("duelWinCount", 0);
  s.consecutiveDuelWins = prefs.GetInt("consecutiveDuelWins", 0);
  s.consecutiveDuelLosses = prefs.GetInt("consecutiveDuelLosses", 0);
  s.tutorial1Played = prefs.GetInt("tutorial1Played", 0) == 1;
  s.tutorial2Played = prefs.GetInt("tutorial2Played", 0) == 1;
  s.tutorial3Played = prefs.GetInt("tutorial3Played", 0) == 1;
  s.tutorial2ReplayState = prefs.GetInt("tutorial2ReplayState", 0);
  s.tutorial3ReplayState = prefs.GetInt("tutorial3ReplayState", 0);
  s.isBloodRed = prefs.GetInt("bloodRed", 1) == 1;
  s.isRangeMarkersOn = prefs.GetInt("rangeMarkers", 1) == 1;
  s.screenShake = ReadBounded(e, "screenShake", 2, 0, 2);
  s.reducedFlashes = prefs.GetInt("reducedFlashes", 0) == 1;
  s.uiScale = ReadBounded(e, "uiScale", 100, 50, 200);
  ApplyUiScale(e);
  s.fullscreen = prefs.GetInt("fullscreen", 0) == 1;
  s.mastery = ReadBounded(e, "mastery", 0, -kMasteryLimit, kMasteryLimit);
  s.backgroundId = e.random().Range(0, 3);
  s.items.clear();
  s.playerName = prefs.GetString("name", Translator::TranslateText("namelessWarrior"));
  s.rating = prefs.GetInt("rating", 1000);

  // The catalogue. It is published in S().data only once every table below is complete, so a
  // catalogue that cannot be used leaves no half-built state behind.
  const std::string configResource = "Data/Config";
  auto doc = ReadDocument(e.resources(), configResource, &error);
  if (!doc) return fail(error);
  const std::string file = FileOf(e.resources(), configResource);
  auto root = std::make_unique<ConfigRoot>();
  try {
    from_json(*doc, *root);
  } catch (const ConfigError& ce) {
    return fail(file + ": " + ce.what());
  }

  // The lists the game addresses by position must reach those positions.
  struct Needed {
    const char* list;
    size_t have, need;
    const char* why;
  };
  for (const Needed& n : {
           Needed{"itemCategories", root->itemCategories.size(), 6,
                  "weapons, hats, bracelets, capes, skins and victory poses"},
           Needed{"packs", root->packs.size(), 4, "the rewards add packs 0 to 3"},
           Needed{"packItems", root->packItems.size(), 10,
                  "the run's stones and the weapon upgrade stones use positions 0 to 9"},
           Needed{"achievementCategories", root->achievementCategories.size(), 7,
                  "score, souls, weapons, hats, bracelets, collections and duels"},
       })
    if (n.have < n.need)
      return fail(file + ": " + n.list + " has " + std::to_string(n.have) +
                  " entries; the game needs " + std::to_string(n.need) + " (" + n.why + ")");

  // Item categories: each item checked, indexed by id, and given its saved purchase and level.
  std::unordered_map<std::string, Item*> items;
  for (size_t i = 0; i < root->itemCategories.size(); ++i) {
    ItemCategory& c = root->itemCategories[i];
    const std::string where = file + ": item category " + Quoted(c.id);
    if (c.numberOfTiers < 1 || c.numberOfTiers > 7)
      return fail(where + " has numberOfTiers " + std::to_string(c.numberOfTiers) +
                  "; it must be 1 to 7");
    // Every sub-category has its own row of tier locks and shares its lock keys with the other
    // categories, so the count is bounded well above any real catalogue.
    if (c.numberOfSubCategories < 1 || c.numberOfSubCategories > kMaxSubCategories)
      return fail(where + " has numberOfSubCategories " + std::to_string(c.numberOfSubCategories) +
                  "; it must be 1 to " + std::to_string(kMaxSubCategories));
    if (c.maxLevel < 1)
      return fail(where + " has maxLevel " + std::to_string(c.maxLevel) +
                  "; it must be at least 1");
    if (c.items.empty()) return fail(where + " has no items; item 0 is its starter item");

    c.categoryTierLocks.Reset(c.numberOfSubCategories, c.numberOfTiers);
    c.itemsByName.clear();
    for (auto& list : c.tier) list.clear();

    for (size_t j = 0; j < c.items.size(); ++j) {
      Item& item = c.items[j];
      if (item.tier < 1 || item.tier > 7)
        return fail(file + ": item " + Quoted(item.id) + " of " + Quoted(c.id) + " has tier " +
                    std::to_string(item.tier) + "; tiers go from 1 to 7");
      if (item.subCategory < 0 || item.subCategory >= c.numberOfSubCategories)
        return fail(file + ": item " + Quoted(item.id) + " of " + Quoted(c.id) +
                    " has subCategory " + std::to_string(item.subCategory) + "; the category has " +
                    std::to_string(c.numberOfSubCategories));
      auto [found, added] = items.emplace(item.id, &item);
      if (!added)
        return fail(file + ": item id " + Quoted(item.id) + " is used twice (in " +
                    Quoted(found->second->categoryId) + " and " + Quoted(c.id) + ")");

      item.categoryId = c.id;
      item.categoryIndex = static_cast<int>(i);
      item.maxLevel = c.maxLevel;
      item.purchaseState = j == 0 ? 1 : prefs.GetInt("itemPurchaseState" + c.id + item.id, 0);
      item.level = ReadBounded(e, "itemLevel" + c.id + item.id, 1, 1, c.maxLevel);
      c.tier[static_cast<size_t>(item.tier - 1)].push_back(&item);
      c.itemsByName.emplace(item.id, &item);
    }

    for (int sub = 0; sub < c.numberOfSubCategories; ++sub)
      for (int t = 1; t < c.numberOfTiers; ++t)
        c.categoryTierLocks.Set(
            sub, t,
            prefs.GetBool("categoryTierLock" + std::to_string(sub) + "-" + std::to_string(t),
                          true));

    c.equippedItemId = prefs.GetString("equipped" + c.id, c.items.front().id);
    c.equippedItem = nullptr;
    for (Item& item : c.items)
      if (item.id == c.equippedItemId) {
        c.equippedItem = &item;
        break;
      }
  }

  // Achievements, with the saved record of which are achieved.
  for (size_t ci = 0; ci < root->achievementCategories.size(); ++ci) {
    auto& list = root->achievementCategories[ci].achievements;
    for (size_t a = 0; a < list.size(); ++a) {
      list[a].index = static_cast<int>(a);
      list[a].categoryIndex = static_cast<int>(ci);
      list[a].achieved = prefs.GetBool(
          "achievement" + std::to_string(ci) + "-" + std::to_string(a) + "completed", false);
    }
  }

  // Packs and stones, with the saved amounts the player holds.
  for (size_t pi = 0; pi < root->packs.size(); ++pi) {
    root->packs[pi].id = static_cast<int>(pi);
    root->packs[pi].amount = prefs.GetInt("packAmount" + std::to_string(pi), 0);
  }
  for (size_t k = 0; k < root->packItems.size(); ++k) {
    root->packItems[k].index = static_cast<int>(k);
    root->packItems[k].amount = prefs.GetInt("updatedPackItem" + std::to_string(k), 0);
  }

  // Products, which the store finds by id.
  std::unordered_map<std::string, Iaps*> iapsById;
  for (Iaps& product : root->iaps)
    if (!iapsById.emplace(product.id, &product).second)
      return fail(file + ": product id " + Quoted(product.id) + " is used twice");

  s.data = std::move(root);
  s.items = std::move(items);
  s.iapsById = std::move(iapsById);
  return true;
}

void SetupManager::OnCreated() {
  if (S().data) {
    // A later copy of the bootstrap, from a scene loaded again: the first one stays in charge.
    engine().Destroy(gameObject());
    return;
  }
  gameObject().KeepAcrossSceneLoads();
  ranStartup_ = Startup();
}

void SetupManager::OnStart() {
  if (!ranStartup_) return;
  engine::PrefStore& prefs = engine().prefs();
  Statics& s = S();
  // A player who never finished the first tutorial started after the upgrade system changed.
  if (!s.tutorial1Played) {
    prefs.SetBool("hasCompensated", true);
    return;
  }
  if (prefs.GetBool("hasCompensated", false)) return;
  // Marked done and credited in one commit: a game killed in between neither loses the jades
  // nor pays them twice.
  prefs.Atomically([&] {
    prefs.SetBool("hasCompensated", true);
    if (s.showCompensation)
      s.showCompensation();
    else
      EconomyManager::GetInstance()->GainJade(kCompensationJades);
  });
}

}  // namespace game

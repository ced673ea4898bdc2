#include "foundation/setup_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "engine/engine.h"
#include "engine/ui_system.h"
#include "foundation/config_reader.h"
#include "foundation/economy_manager.h"
#include "foundation/translator.h"

namespace game {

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

// A text resource read by `reader`; nullopt with `error` naming the file and the problem.
template <class Reader>
auto ReadResource(const engine::Resources& resources, const std::string& resource,
                  std::string* error, Reader reader) -> decltype(reader("", "", error)) {
  std::string loadError;
  auto text = resources.LoadText(resource, &loadError);
  if (!text) {
    *error = loadError;
    return {};
  }
  return reader(*text, FileOf(resources, resource), error);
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
  auto dictionary = ReadResource(e.resources(), primary, &error, ReadDictionary);
  if (!dictionary) {
    e.log().Write("Failed on primary language");
    // A language without a dictionary needs no more words; a broken one says what is wrong.
    const bool same = FileOf(e.resources(), primary) == FileOf(e.resources(), fallback);
    if (!same && e.resources().Find(primary, {".json", ".txt", ""})) e.log().Write(error);
    if (!same) dictionary = ReadResource(e.resources(), fallback, &error, ReadDictionary);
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
  auto root = ReadResource(e.resources(), "Data/Config", &error, ReadCatalogue);
  if (!root) return fail(error);

  // The saved purchases, levels, locks and choices of the items.
  std::unordered_map<std::string, Item*> items;
  for (ItemCategory& c : root->itemCategories) {
    c.categoryTierLocks.Reset(c.numberOfSubCategories, c.numberOfTiers);
    for (size_t j = 0; j < c.items.size(); ++j) {
      Item& item = c.items[j];
      items.emplace(item.id, &item);
      item.purchaseState = j == 0 ? 1 : prefs.GetInt("itemPurchaseState" + c.id + item.id, 0);
      item.level = ReadBounded(e, "itemLevel" + c.id + item.id, 1, 1, c.maxLevel);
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

  // The saved record of which achievements are achieved.
  for (size_t ci = 0; ci < root->achievementCategories.size(); ++ci) {
    auto& list = root->achievementCategories[ci].achievements;
    for (size_t a = 0; a < list.size(); ++a)
      list[a].achieved = prefs.GetBool(
          "achievement" + std::to_string(ci) + "-" + std::to_string(a) + "completed", false);
  }

  // The packs and stones the player holds.
  for (size_t pi = 0; pi < root->packs.size(); ++pi)
    root->packs[pi].amount = prefs.GetInt("packAmount" + std::to_string(pi), 0);
  for (size_t k = 0; k < root->packItems.size(); ++k)
    root->packItems[k].amount = prefs.GetInt("updatedPackItem" + std::to_string(k), 0);

  std::unordered_map<std::string, Iaps*> iapsById;
  for (Iaps& product : root->iaps) iapsById.emplace(product.id, &product);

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

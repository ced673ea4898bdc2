/*
 * Boots the game with prepared preferences and assets and checks what the SetupManager singleton
 * and its catalogue hold afterwards. Tests seed preferences or asset files first, call Boot, and
 * then read SetupManager::S() and the records behind its data pointer. Profile values are in place
 * once Boot returns, while the compensation waits for the first Step, so the order of seeding,
 * booting and stepping matters. Two parameterised suites run tables of cases: saved profiles that
 * must load, and asset sets that must make Boot fail.
 */
#include "foundation/setup_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/scenes/opening_scene.h"
#include "foundation/economy_manager.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;
using test::ShippedAsset;
using testsupport::TempDir;
using Item = SetupManager::Item;

// Dereferences the data pointer unchecked, so call it only after a successful start; a failed one
// leaves the pointer null. It returns the live catalogue by reference, which lets tests compare
// item addresses.
SetupManager::ConfigRoot& Data() {
  return *SetupManager::S().data;
}

TEST(SetupManagerFirstLaunch, StartsTheProfileFromItsDefaults) {
  GameFixture game;
  ASSERT_TRUE(game.Boot());
  auto& s = SetupManager::S();
  EXPECT_EQ(s.rating, 1000);
  EXPECT_EQ(s.mastery, 0);
  EXPECT_TRUE(s.socialId.empty());
  EXPECT_EQ(s.playerName, "Nameless Warrior");
  EXPECT_FALSE(s.tutorial1Played || s.tutorial2Played || s.tutorial3Played);
  EXPECT_EQ(s.tutorial2ReplayState + s.tutorial3ReplayState, 0);
  EXPECT_TRUE(s.isBloodRed);
  EXPECT_TRUE(s.isRangeMarkersOn);
  EXPECT_EQ(s.reviewState, 0);
  // The starting background may be 0, 1 or 2, so only the range is fixed here.
  EXPECT_GE(s.backgroundId, 0);
  EXPECT_LE(s.backgroundId, 2);

  for (auto& category : Data().itemCategories) {
    SCOPED_TRACE(category.id);
    ASSERT_FALSE(category.items.empty());
    // This compares addresses: equippedItem has to point at the element inside items, not at an
    // equal copy. The items vector therefore must not reallocate once such pointers are set.
    EXPECT_EQ(category.equippedItem, &category.items[0]);
    for (size_t j = 0; j < category.items.size(); ++j) {
      const Item& item = category.items[j];
      // With nothing saved, the first item of a category is owned and the others are not.
      EXPECT_EQ(item.purchaseState, j == 0 ? 1 : 0) << item.id;
      EXPECT_EQ(item.level, 1) << item.id;
      EXPECT_EQ(item.maxLevel, category.maxLevel);
    }
    const auto& locks = category.categoryTierLocks;
    ASSERT_EQ(locks.subCategories(), category.numberOfSubCategories);
    ASSERT_EQ(locks.tiers(), category.numberOfTiers);
    // Get answers true for a locked tier. Tier index 0 starts open and higher ones locked, so a
    // category with three tiers reads false, true, true in each sub-category.
    for (int sub = 0; sub < locks.subCategories(); ++sub)
      for (int t = 0; t < locks.tiers(); ++t) EXPECT_EQ(locks.Get(sub, t), t > 0);
  }
  for (auto& category : Data().achievementCategories)
    for (auto& a : category.achievements) EXPECT_FALSE(a.achieved) << a.id;
  for (auto& pack : Data().packs) EXPECT_EQ(pack.amount, 0);
  for (auto& stone : Data().packItems) EXPECT_EQ(stone.amount, 0);

  // The flag is set on the first frame even when nothing is owed. Without it, a new player who had
  // since played the tutorial would look like a returning one at the next launch.
  game.Step();
  EXPECT_TRUE(game.prefs().GetBool("hasCompensated", false));
  EXPECT_FALSE(game.prefs().HasKey("jades"));  // no compensation for a new player
}

// Categories own their items by value, while the tier lists and the two id maps hold pointers to
// them. The address checks below prove that a change made through one table is seen through the
// others.
TEST(SetupManagerFirstLaunch, OneItemIsReachedThroughEveryTable) {
  GameFixture game;
  ASSERT_TRUE(game.Boot());
  auto& s = SetupManager::S();
  size_t count = 0;
  for (size_t i = 0; i < Data().itemCategories.size(); ++i) {
    auto& category = Data().itemCategories[i];
    int inTiers = 0;
    for (size_t t = 0; t < category.tier.size(); ++t)
      for (Item* item : category.tier[t]) {
        // Tiers count from 1 but the lists from 0, so an item of tier 3 sits in tier[2].
        EXPECT_EQ(item->tier, static_cast<int>(t) + 1);
        ++inTiers;
      }
    // An item left out of the tier lists would make this total fall short.
    EXPECT_EQ(inTiers, static_cast<int>(category.items.size()));
    for (Item& item : category.items) {
      ++count;
      EXPECT_EQ(s.items.at(item.id), &item);
      EXPECT_EQ(category.itemsByName.at(item.id), &item);
      EXPECT_EQ(item.categoryId, category.id);
      EXPECT_EQ(item.categoryIndex, static_cast<int>(i));
    }
  }
  // The map spans all categories, so an id used in two of them would leave it smaller than the
  // count.
  EXPECT_EQ(s.items.size(), count);
  // A category with fewer tiers still has seven lists; the ones above are empty.
  auto& hats = Data().itemCategories[1];
  ASSERT_EQ(hats.numberOfTiers, 1);
  for (size_t t = 1; t < 7; ++t) EXPECT_TRUE(hats.tier[t].empty());
  for (auto& product : Data().iaps) EXPECT_EQ(s.iapsById.at(product.id), &product);
  auto& souls = Data().achievementCategories[1];
  // Achievements, packs and stones carry their own position in the catalogue, which has to match
  // the place they are read from.
  EXPECT_EQ(souls.achievements[3].categoryIndex, 1);
  EXPECT_EQ(souls.achievements[3].index, 3);
  EXPECT_EQ(Data().packs[2].id, 2);
  EXPECT_EQ(Data().packItems[9].index, 9);
}

// One saved profile: saved fills the preferences before the start, and check runs after it. Since
// check takes no arguments, it reaches its results through the singleton.
struct LaunchCase {
  const char* name;
  std::function<void(engine::PrefStore&)> saved;
  std::function<void()> check;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LaunchCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LaunchCase& c, std::ostream* os) {
  *os << c.name;
}

class SetupManagerLaunch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(SetupManagerLaunch, ReadsTheSavedProfile) {
  GameFixture game;
  // Must come before Boot, which is when the saved values are read into the singleton.
  GetParam().saved(game.prefs());
  ASSERT_TRUE(game.Boot());
  GetParam().check();
}

const LaunchCase kLaunchCases[] = {
    {"ProfileValues",
     [](engine::PrefStore& p) {
       p.SetString("name", "Kai");
       p.SetInt("rating", 1234);
       p.SetInt("mastery", 4);
       p.SetString("socialId", "player-7");
       p.SetInt("duelWinCount", 3);
       p.SetInt("consecutiveDuelLosses", 2);
       p.SetInt("tutorial1Played", 1);
       p.SetInt("tutorial2Played", 2);  // only exactly 1 means played
       p.SetInt("tutorial3ReplayState", 2);
     },
     [] {
       auto& s = SetupManager::S();
       EXPECT_EQ(s.playerName, "Kai");
       EXPECT_EQ(s.rating, 1234);
       EXPECT_EQ(s.mastery, 4);
       EXPECT_EQ(s.socialId, "player-7");
       EXPECT_EQ(s.duelWinCount, 3);
       EXPECT_EQ(s.consecutiveDuelLosses, 2);
       EXPECT_TRUE(s.tutorial1Played);
       EXPECT_FALSE(s.tutorial2Played);
       EXPECT_EQ(s.tutorial3ReplayState, 2);
     }},
    {"OptionsOnOnlyForExactlyOne",
     [](engine::PrefStore& p) {
       // Neither 2 nor 0 turns an option on. A missing key is different: the first-launch test
       // shows both options on when nothing is saved.
       p.SetInt("bloodRed", 2);
       p.SetInt("rangeMarkers", 0);
     },
     [] {
       EXPECT_FALSE(SetupManager::S().isBloodRed);
       EXPECT_FALSE(SetupManager::S().isRangeMarkersOn);
     }},
    {"ReviewStateOneLeavesTheCountUnread",
     [](engine::PrefStore& p) {
       // With state 1 the saved 7 is ignored and the count stays 0; the next case leaves the state
       // at 0 and gets the 7.
       p.SetInt("reviewState", 1);
       p.SetInt("reviewShowCount", 7);
     },
     [] {
       EXPECT_EQ(SetupManager::S().reviewState, 1);
       EXPECT_EQ(SetupManager::S().reviewShowCount, 0);
     }},
    {"ReviewStateZeroReadsTheCount", [](engine::PrefStore& p) { p.SetInt("reviewShowCount", 7); },
     [] { EXPECT_EQ(SetupManager::S().reviewShowCount, 7); }},
    {"EquippedIdThatNamesNoItem",
     [](engine::PrefStore& p) { p.SetString("equippedweapons", "retiredSpear"); },
     [] {
       // An unknown id is kept as text while the pointer stays null. Code that needs an item must
       // go through EquippedOrFirst or EquippedItemOf, which fall back to item 0, here fist1.
       auto& weapons = Data().itemCategories[0];
       EXPECT_EQ(weapons.equippedItemId, "retiredSpear");
       EXPECT_EQ(weapons.equippedItem, nullptr);
       EXPECT_EQ(&weapons.EquippedOrFirst(), &weapons.items[0]);
       EXPECT_EQ(EquippedItemOf(0).id, "fist1");
     }},
    {"EquippedItemAndProgress",
     [](engine::PrefStore& p) {
       p.SetString("equippedweapons", "sword2");
       // Item keys join a prefix, the category id and the item id with no separator:
       // itemPurchaseState, weapons, sword2.
       p.SetInt("itemPurchaseStateweaponssword2", 1);
       p.SetInt("itemLevelweaponssword2", 4);
       p.SetInt("itemPurchaseStateweaponsfist1", 0);  // item 0 is owned whatever is saved
     },
     [] {
       auto& s = SetupManager::S();
       EXPECT_EQ(Data().itemCategories[0].equippedItem, s.items.at("sword2"));
       EXPECT_EQ(s.items.at("sword2")->purchaseState, 1);
       EXPECT_EQ(s.items.at("sword2")->level, 4);
       EXPECT_EQ(s.items.at("fist1")->purchaseState, 1);
     }},
    {"TierLockKeyHasNoCategory",
     [](engine::PrefStore& p) { p.SetBool("categoryTierLock2-1", false); },
     [] {
       // The key holds only the sub-category and the tier, in that order. Saving false for 2-1
       // opens that cell alone; its neighbours (2, 2) and (1, 1) keep the locked default.
       auto& locks = Data().itemCategories[0].categoryTierLocks;
       EXPECT_FALSE(locks.Get(2, 1));
       EXPECT_TRUE(locks.Get(2, 2));
       EXPECT_TRUE(locks.Get(1, 1));
     }},
    {"AchievementsPacksAndStones",
     [](engine::PrefStore& p) {
       // The two numbers are the category index and the achievement's index within it, so 6-0
       // marks the first achievement of category 6 and leaves the second alone.
       p.SetBool("achievement6-0completed", true);
       p.SetInt("packAmount2", 3);
       p.SetInt("updatedPackItem5", 7);
     },
     [] {
       EXPECT_TRUE(Data().achievementCategories[6].achievements[0].achieved);
       EXPECT_FALSE(Data().achievementCategories[6].achievements[1].achieved);
       EXPECT_EQ(Data().packs[2].amount, 3);
       EXPECT_EQ(Data().packItems[5].amount, 7);
     }},
};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, SetupManagerLaunch, ::testing::ValuesIn(kLaunchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the compensation ------------------------------------------------------------------------

TEST(SetupManagerCompensation, PaysAReturningPlayerOnceAcrossLaunches) {
  TempDir dir;
  // The store lies outside both fixtures, so what the first one saves is still there for the
  // second.
  const std::string store = (dir.path() / "prefs.sqlite3").string();
  {
    // The inner scope ends the first game before the second opens the same file, as a quit and a
    // relaunch would.
    GameFixture game(GameFixture::Options().StoreFile(store));
    game.prefs().SetInt("tutorial1Played", 1);
    ASSERT_TRUE(game.Boot());
    EXPECT_FALSE(game.prefs().HasKey("hasCompensated"));  // not before the first frame
    game.Step();
    EXPECT_TRUE(game.prefs().GetBool("hasCompensated", false));
    EXPECT_EQ(game.prefs().GetInt("jades", 0), SetupManager::kCompensationJades);
    // Further frames must not pay again, and the balance EconomyManager holds in memory has to
    // agree with the saved one.
    game.Step(10);
    EXPECT_EQ(EconomyManager::GetInstance()->jades, SetupManager::kCompensationJades);
  }
  GameFixture again(GameFixture::Options().StoreFile(store));
  ASSERT_TRUE(again.Boot());
  again.Step(10);
  // A second payment would show here as twice kCompensationJades; the saved hasCompensated flag
  // prevents it.
  EXPECT_EQ(again.prefs().GetInt("jades", 0), SetupManager::kCompensationJades);
}

TEST(SetupManagerCompensation, GoesThroughTheRewardPopupWhenOneIsBound) {
  GameFixture game;
  game.prefs().SetInt("tutorial1Played", 1);
  int shown = 0;
  // The hook is set on the singleton before Boot and has to survive it, since it is called only
  // once frames run.
  SetupManager::S().showCompensation = [&] { ++shown; };
  ASSERT_TRUE(game.Boot());
  game.Step(3);
  EXPECT_EQ(shown, 1);
  // The popup credits the jades itself; the bootstrap does not pay a second time.
  EXPECT_FALSE(game.prefs().HasKey("jades"));
}

TEST(SetupManagerCompensation, NothingForAPlayerAlreadyCompensated) {
  GameFixture game;
  game.prefs().SetInt("tutorial1Played", 1);
  // The flag outweighs the played tutorial, which alone would make this player eligible.
  game.prefs().SetBool("hasCompensated", true);
  int shown = 0;
  SetupManager::S().showCompensation = [&] { ++shown; };
  ASSERT_TRUE(game.Boot());
  game.Step();
  EXPECT_EQ(shown, 0);
}

// ---- one bootstrap ---------------------------------------------------------------------------

TEST(SetupManagerGuard, AReloadedOpeningSceneLeavesTheProfileAlone) {
  GameFixture game;
  // The second scene holds a copy of the bootstrap, as a reloaded first scene does.
  game.engine().SetScenes({&BuildOpeningScene, [](engine::Engine& e) {
                             e.CreateObject("SetupManager").AddComponent<SetupManager>();
                           }});
  game.engine().LoadScene(0);
  ASSERT_NE(SetupManager::S().data, nullptr);
  // Kept to show that the catalogue is not replaced: a reload would put another root behind the
  // data pointer.
  const SetupManager::ConfigRoot* first = SetupManager::S().data.get();
  game.Step();
  // Nothing is saved for mastery, so reading the profile again would put it back to 0 and expose a
  // second start.
  SetupManager::S().mastery = 9;  // changed in memory, not saved
  game.engine().LoadScene(1);
  // The copy gets a frame to run and remove itself before the managers are counted.
  game.Step();
  EXPECT_EQ(SetupManager::S().data.get(), first);
  EXPECT_EQ(SetupManager::S().mastery, 9);
  int managers = 0;
  game.engine().world().ForEachComponent([&](engine::Component& c) {
    if (dynamic_cast<SetupManager*>(&c)) ++managers;
  });
  EXPECT_EQ(managers, 1);  // the survivor of the first scene; the copy removed itself
}

// ---- options and background ------------------------------------------------------------------

TEST(SetupManagerOptions, TogglesSaveOneOrZero) {
  GameFixture game;
  ASSERT_TRUE(game.Boot());
  SetupManager::ToggleBlood();
  EXPECT_FALSE(SetupManager::S().isBloodRed);
  // The default of -1 tells a saved 0 from a key that was never written.
  EXPECT_EQ(game.prefs().GetInt("bloodRed", -1), 0);
  SetupManager::ToggleBlood();
  EXPECT_EQ(game.prefs().GetInt("bloodRed", -1), 1);
  SetupManager::ToggleRangeMarkers();
  EXPECT_FALSE(SetupManager::S().isRangeMarkersOn);
  EXPECT_EQ(game.prefs().GetInt("rangeMarkers", -1), 0);
}

TEST(SetupManagerOptions, BackgroundCyclesThroughThree) {
  GameFixture game;
  ASSERT_TRUE(game.Boot());
  // Pairs of start and expected result; the last one covers the wrap from 2 back to 0.
  const int cases[][2] = {{0, 1}, {1, 2}, {2, 0}};
  for (auto [from, to] : cases) {
    SetupManager::S().backgroundId = from;
    SetupManager::ChangeBackground();
    EXPECT_EQ(SetupManager::S().backgroundId, to) << "from " << from;
  }
}

// ---- translations at startup -----------------------------------------------------------------

TEST(SetupManagerTranslations, UsesTheSystemLanguageWhenItHasADictionary) {
  GameFixture game(GameFixture::Options().Language("French"));
  ASSERT_TRUE(game.Boot());
  EXPECT_FALSE(game.Logged("Failed on primary language"));
  // The default name comes from the dictionary, so a name that is neither empty nor the English
  // one shows that French was used, without fixing its wording here.
  EXPECT_NE(SetupManager::S().playerName, "Nameless Warrior");
  EXPECT_FALSE(SetupManager::S().playerName.empty());
}

TEST(SetupManagerTranslations, FallsBackToEnglish) {
  TempDir assets;
  assets.Write("Data/Config.json", ShippedAsset("Data/Config.json"));
  assets.Write("Data/Translations/English.json", ShippedAsset("Data/Translations/English.json"));
  assets.Write("Data/Translations/French.json", "{\"loading\": \"Chargement\",");  // unreadable
  // The two languages fail differently, one having no file and the other a cut-off JSON document,
  // yet both must end in English.
  for (const char* language : {"Klingon", "French"}) {
    SCOPED_TRACE(language);
    GameFixture game(GameFixture::Options().Language(language).Assets(assets.path()));
    ASSERT_TRUE(game.Boot());
    // The failure has to be the first line logged, ahead of anything else the start reports.
    EXPECT_EQ(game.log().captured().front(), "Failed on primary language");
    EXPECT_EQ(SetupManager::S().playerName, "Nameless Warrior");
  }
}

// ---- startup that cannot complete ------------------------------------------------------------

struct BrokenStartup {
  const char* name;
  // Changes the asset folder for this case. It runs after the English dictionary is written, so a
  // case may also remove that file.
  std::function<void(const TempDir&)> write;
  std::vector<std::string> messageParts;  // what the one message must name
};
void PrintTo(const BrokenStartup& c, std::ostream* os) {
  *os << c.name;
}

// Parses afresh on each call, so one case's edits cannot leak into another.
nlohmann::json ShippedConfig() {
  return nlohmann::json::parse(ShippedAsset("Data/Config.json"));
}

// Turns an edit of the shipped catalogue into a file writer. The rest of the document stays as
// shipped, so the refusal can be put down to that edit. The edit is captured by value because the
// returned function outlives this call.
std::function<void(const TempDir&)> WithConfig(std::function<void(nlohmann::json&)> change) {
  return [change](const TempDir& dir) {
    nlohmann::json config = ShippedConfig();
    change(config);
    dir.Write("Data/Config.json", config.dump(2));
  };
}

class SetupManagerBrokenStartup : public ::testing::TestWithParam<BrokenStartup> {};

TEST_P(SetupManagerBrokenStartup, StopsWithOneMessageNamingFileAndProblem) {
  TempDir assets;
  // Written first so that catalogue cases fail on the catalogue alone and not on a missing
  // dictionary.
  assets.Write("Data/Translations/English.json", ShippedAsset("Data/Translations/English.json"));
  GetParam().write(assets);
  GameFixture game(GameFixture::Options().Assets(assets.path()));
  EXPECT_FALSE(game.Boot());
  // The catalogue is published only when the start succeeds, so no half-read data is left behind.
  EXPECT_EQ(SetupManager::S().data, nullptr);
  const std::string& message = SetupManager::S().startupError;
  for (const std::string& part : GetParam().messageParts)
    EXPECT_NE(message.find(part), std::string::npos) << message << "\n  lacks: " << part;
  int lines = 0;
  for (const std::string& line : game.log().captured())
    if (line.rfind("Cannot start", 0) == 0) {
      ++lines;
      EXPECT_EQ(line, message);
    }
  EXPECT_EQ(lines, 1);
  game.Step(2);  // a bootstrap that did not start neither compensates nor crashes
  EXPECT_FALSE(game.prefs().HasKey("hasCompensated"));
}

const BrokenStartup kBrokenStartups[] = {
    {"MissingConfig", [](const TempDir&) {}, {"Data/Config", "no such resource"}},
    {"MalformedConfig",
     [](const TempDir& dir) { dir.Write("Data/Config.json", "{\n  \"version\": 1,\n}\n"); },
     {"Config.json", "line 3, column 1"}},
    {"WrongValueType",
     WithConfig([](nlohmann::json& c) { c["itemCategories"][1]["items"][2]["tier"] = "two"; }),
     {"Config.json", "itemCategories[1].items[2].tier", "string"}},
    {"DuplicateItemId",
     WithConfig([](nlohmann::json& c) { c["itemCategories"][1]["items"][3]["id"] = "sword2"; }),
     {"Config.json", "\"sword2\" is used twice", "\"weapons\"", "\"hats\""}},
    {"DuplicateProductId",
     WithConfig([](nlohmann::json& c) { c["iaps"][2]["id"] = c["iaps"][0]["id"]; }),
     {"Config.json", "product id", "used twice"}},
    {"TierAboveSeven",
     WithConfig([](nlohmann::json& c) { c["itemCategories"][0]["items"][4]["tier"] = 8; }),
     {"Config.json", "\"polearm1\"", "tier 8"}},
    {"TierZero",
     WithConfig([](nlohmann::json& c) { c["itemCategories"][2]["items"][1]["tier"] = 0; }),
     {"Config.json", "tier 0"}},
    {"SubCategoryOutsideTheLockTable",
     WithConfig([](nlohmann::json& c) { c["itemCategories"][0]["items"][3]["subCategory"] = 5; }),
     {"Config.json", "subCategory 5"}},
    {"MissingEnglish",
     [](const TempDir& dir) {
       dir.Write("Data/Config.json", ShippedAsset("Data/Config.json"));
       std::filesystem::remove(dir.path() / "Data/Translations/English.json");
     },
     {"Data/Translations/English", "no such resource"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SetupManagerBrokenStartup, ::testing::ValuesIn(kBrokenStartups),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game

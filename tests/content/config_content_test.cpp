// Checks the shipped catalogue, settings and dictionaries for what the game's code relies on:
// list positions it addresses by number, ids it composes into keys, and numbers whose formulas
// break outside a range (a cooldown below zero, a block chance that always blocks).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Joins with a single slash, so callers pass a path without a leading one. SOULSTREET_ASSET_DIR
// has to be defined by the build as a string.
std::string AssetPath(const std::string& relative) {
  return std::string(SOULSTREET_ASSET_DIR) + "/" + relative;
}

// A missing or unreadable file raises no error here: nothing is copied from the failed stream and
// the result is an empty string, which callers must tell apart themselves. Binary mode keeps the
// bytes exactly as shipped.
std::string ReadText(const std::string& relative) {
  std::ifstream in(AssetPath(relative), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Works on its own copy. The cast to unsigned char is needed because tolower is undefined for
// negative values, which the bytes of accented UTF-8 text can be. In the default C locale only A
// to Z change, so accented capitals are not folded.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The document may be the parser's discarded value when the text was malformed, so test
// is_discarded() before reading it. Repeated keys are stored in lower case if folding was asked
// for.
struct Parsed {
  json doc;
  std::vector<std::string> repeatedKeys;
};

// The JSON reader keeps the last of two equal keys without a word, and the dictionaries are
// looked up ignoring case, so a repeated key (or one differing only in case) silently loses text.
Parsed ParseReportingRepeats(const std::string& text, bool foldCase) {
  Parsed result;
  // Works as a stack with one key set per object still open. The same key in sibling or nested
  // objects is therefore no repeat: each catalogue item may have its own "id".
  std::vector<std::set<std::string>> openObjects;
  json::parser_callback_t callback = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) {
      openObjects.emplace_back();
    } else if (event == json::parse_event_t::object_end) {
      if (!openObjects.empty()) openObjects.pop_back();
    } else if (event == json::parse_event_t::key && !openObjects.empty()) {
      std::string key = parsed.get<std::string>();
      if (foldCase) key = Lower(key);
      // insert() reports false when the key is already in the innermost open object, so a key
      // written three times is listed twice.
      if (!openObjects.back().insert(key).second) result.repeatedKeys.push_back(key);
    }
    // Returning true keeps every parsed value; the callback only observes and must not filter the
    // document.
    return true;
  };
  // With exceptions off, malformed text gives a discarded value instead of throwing, so the test
  // can fail with its own message.
  result.doc = json::parse(text, callback, /*allow_exceptions=*/false);
  return result;
}

// Parses each file once per test run and hands out a reference into the cache. The reference stays
// valid when more files are added, because std::map does not move its elements. A failed parse is
// cached too, and a later at() on it throws, which fails the calling test.
const json& Load(const std::string& relative) {
  static std::map<std::string, json> cache;
  auto found = cache.find(relative);
  if (found == cache.end()) {
    found = cache.emplace(relative, json::parse(ReadText(relative), nullptr, false)).first;
  }
  return found->second;
}

const json& Config() {
  return Load("Data/Config.json");
}
const json& Settings() {
  return Load("Data/Settings.json");
}
// The index is the position that ItemCategoriesSitAtTheirFixedPositions pins: 0 weapons, 1 hats, 2
// bracelets, 3 capes, 4 skins, 5 poses. A position past the end throws.
const json& Category(int index) {
  return Config().at("itemCategories").at(index);
}

// The fallback covers an absent key only; a key holding text or null throws. With the default of
// 0, a lower bound of 1 in a test also proves that the key is present.
int IntOr(const json& record, const char* key, int fallback = 0) {
  return record.contains(key) ? record.at(key).get<int>() : fallback;
}

// Item.GetStat: base value plus the upgrade amount for every level above 1.
int StatAt(const json& item, size_t stat, int level) {
  if (!item.contains("baseStats")) return 0;
  int base = item.at("baseStats").at(stat).get<int>();
  int step =
      item.contains("statUpgradeAmounts") ? item.at("statUpgradeAmounts").at(stat).get<int>() : 0;
  return base + step * (level - 1);
}

// Keeps the list order, so comparing the result with an expected vector also checks positions. An
// entry that is not text throws.
std::vector<std::string> Strings(const json& list) {
  std::vector<std::string> out;
  for (const auto& v : list) out.push_back(v.get<std::string>());
  return out;
}

// The position is the weapon's subCategory, and the name plus the tier is its id: position 2 in
// tier 3 is "sword3". Reordering this list changes what the weapon tests demand.
const std::vector<std::string> kWeaponKinds = {"fist", "dagger", "sword", "axe", "polearm"};
// Compared as a whole vector, so the catalogue must name the slots in this order as well.
const std::vector<std::string> kDualWield = {"InnerRightHandWeapon", "OuterRightHandWeapon",
                                             "InnerLeftHandWeapon", "OuterLeftHandWeapon"};

// ---------------------------------------------------------------------------------------------

TEST(content_files, ShippedDocumentsParseWithoutRepeatedKeys) {
  struct Case {
    const char* path;
    bool foldCase;
  };
  const Case cases[] = {{"Data/Config.json", false},
                        {"Data/Settings.json", false},
                        {"Data/Translations/English.json", true},
                        {"Data/Translations/French.json", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = ReadText(c.path);
    // Must come before the parse check: an absent file reads as empty text, which would otherwise
    // be reported as malformed.
    ASSERT_FALSE(text.empty()) << "missing " << AssetPath(c.path);
    Parsed parsed = ParseReportingRepeats(text, c.foldCase);
    ASSERT_FALSE(parsed.doc.is_discarded()) << "not well formed";
    EXPECT_TRUE(parsed.doc.is_object());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(parsed.repeatedKeys.empty()) << "repeated key: " << parsed.repeatedKeys.front();
  }
}

TEST(content_config, ItemCategoriesSitAtTheirFixedPositions) {
  struct Case {
    const char* id;
    // The order counts, because the other tests read stats by number through StatAt: for weapons 0
    // is range, 1 souls, 2 shock and 3 slowTime; for hats 0 is block and 1 recovery.
    std::vector<std::string> stats;
    int subCategories, tiers, maxLevel;
    const char* starter;
  };
  const Case cases[] = {
      {"weapons", {"range", "souls", "shock", "slowTime"}, 5, 4, 6, "fist1"},
      {"hats", {"block", "recovery"}, 1, 1, 6, "hat0"},
      {"bracelets", {"fortune"}, 1, 1, 6, "bracelet0"},
      {"capes", {}, 1, 1, 1, "cape0"},
      {"skins", {}, 1, 1, 1, "skin0"},
      {"poses", {}, 1, 1, 1, "VictoryRaise"},
  };
  const json& categories = Config().at("itemCategories");
  // Stops the test here on a mismatch, since the loop reads one category for each expected case.
  ASSERT_EQ(categories.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const json& category = categories.at(i);
    SCOPED_TRACE(c.id);
    EXPECT_EQ(category.at("id"), c.id);
    // A category may leave out "stats" altogether; that counts the same as an empty list.
    EXPECT_EQ(
        category.contains("stats") ? Strings(category.at("stats")) : std::vector<std::string>{},
        c.stats);
    // The expected numbers here are all at least 1, so a category that lacks one of these keys
    // reads as 0 and fails.
    EXPECT_EQ(IntOr(category, "numberOfSubCategories"), c.subCategories);
    EXPECT_EQ(IntOr(category, "numberOfTiers"), c.tiers);
    EXPECT_EQ(IntOr(category, "maxLevel"), c.maxLevel);
    ASSERT_FALSE(category.at("items").empty());
    EXPECT_EQ(category.at("items").at(0).at("id"), c.starter);
  }
}

TEST(content_config, ItemsStayWithinTheirCategoryLimitsAndIdsAreUnique) {
  // One set serves all categories and, further down, the store products, so a product may not
  // share its id with an item.
  std::set<std::string> ids;
  for (const auto& category : Config().at("itemCategories")) {
    const int tiers = IntOr(category, "numberOfTiers");
    const int subCategories = IntOr(category, "numberOfSubCategories");
    const size_t stats = category.contains("stats") ? category.at("stats").size() : 0;
    ASSERT_GE(tiers, 1);
    ASSERT_LE(tiers, 7);
    // True for the first item of each category only; its place in the list, not a flag in the
    // data, makes it the starter.
    bool starter = true;
    for (const auto& item : category.at("items")) {
      const std::string id = item.at("id");
      SCOPED_TRACE(id);
      EXPECT_TRUE(ids.insert(id).second) << "id used twice";
      // A missing tier reads as 0 and fails here, while a missing subCategory reads as 0 and
      // passes as the first one.
      EXPECT_GE(IntOr(item, "tier"), 1);
      EXPECT_LE(IntOr(item, "tier"), tiers);
      EXPECT_GE(IntOr(item, "subCategory"), 0);
      EXPECT_LT(IntOr(item, "subCategory"), subCategories);
      if (stats > 0) {
        // Asserted rather than expected because the next lines read the list and would throw
        // without it. Upgrade amounts are also required here, although StatAt accepts an item
        // without them.
        ASSERT_TRUE(item.contains("baseStats"));
        EXPECT_EQ(item.at("baseStats").size(), stats);
        EXPECT_EQ(item.at("statUpgradeAmounts").size(), stats);
      }
      // The starter is owned from the first launch; anything else with no price would be free.
      const int coin = IntOr(item, "coinPrice"), jade = IntOr(item, "jadePrice");
      if (starter) {
        // The sum alone would accept 5 and -5; together with the two checks for negative prices
        // below it means that both are 0.
        EXPECT_EQ(coin + jade, 0);
      } else {
        EXPECT_TRUE(coin > 0 || jade > 0) << "no price";
      }
      EXPECT_GE(coin, 0);
      EXPECT_GE(jade, 0);
      starter = false;
    }
  }
  for (const auto& product : Config().at("iaps")) {
    EXPECT_TRUE(ids.insert(product.at("id").get<std::string>()).second)
        << "product id clashes: " << product.at("id");
  }
}

TEST(content_config, EveryWeaponTierHoldsOneWeaponPerKindInKindOrder) {
  const json& weapons = Category(0).at("items");
  for (int tier = 1; tier <= 4; ++tier) {
    // Keeps catalogue order, so the position in this list is the weapon's position within its
    // tier. The loops below compare it with the kind order.
    std::vector<json> list;
    for (const auto& item : weapons) {
      if (IntOr(item, "tier") == tier) list.push_back(item);
    }
    ASSERT_EQ(list.size(), kWeaponKinds.size()) << "tier " << tier;
    for (size_t s = 0; s < list.size(); ++s) {
      const json& w = list[s];
      const std::string expectedId = kWeaponKinds[s] + std::to_string(tier);
      SCOPED_TRACE(expectedId);
      EXPECT_EQ(w.at("id"), expectedId);
      EXPECT_EQ(IntOr(w, "subCategory"), static_cast<int>(s));
      // Fists and daggers, positions 0 and 1, are wielded in both hands. The starter fist1 is the
      // exception and uses the single "Weapon" slot like the longer kinds.
      const bool dual = s <= 1 && expectedId != "fist1";
      EXPECT_EQ(Strings(w.at("wieldSlots")),
                dual ? kDualWield : std::vector<std::string>{"Weapon"});
      // A jade price would turn the weapon into a jade-only sale and bypass the tier soul prices.
      EXPECT_EQ(IntOr(w, "jadePrice"), 0);
      EXPECT_GT(w.at("trailLength").get<double>(), 0.0);
      EXPECT_TRUE(w.contains("trailColor"));
    }
    // Starts at 1 because each weapon is compared with the one before it. The comparison is
    // strict, so equal reach within a tier fails; reach is not compared across tiers.
    for (size_t s = 1; s < list.size(); ++s) {
      EXPECT_GT(list[s].at("reach").get<double>(), list[s - 1].at("reach").get<double>())
          << "reach must grow from fists to polearms";
    }
  }
}

TEST(content_config, WeaponStatsGrowByTierAndSpecialMovesStayPlayable) {
  const json& weapons = Category(0).at("items");
  const int maxLevel = IntOr(Category(0), "maxLevel");
  // Indexed by id so that a kind's tiers can be compared directly. A weapon missing from the
  // catalogue makes at() throw and ends the test.
  std::map<std::string, json> byId;
  for (const auto& w : weapons) byId[w.at("id")] = w;
  for (const auto& kind : kWeaponKinds) {
    SCOPED_TRACE(kind);
    for (int tier = 1; tier <= 4; ++tier) {
      const json& w = byId.at(kind + std::to_string(tier));
      for (size_t stat = 0; stat < 4; ++stat) {
        // Each level is compared with the one below, which amounts to requiring that no upgrade
        // amount is negative.
        for (int level = 2; level <= maxLevel; ++level) {
          EXPECT_GE(StatAt(w, stat, level), StatAt(w, stat, level - 1)) << "level " << level;
        }
        // Comparing the two tiers at the lowest and highest level is enough: a stat is a straight
        // line over the levels, so a tier that is not behind at either end is not behind in
        // between.
        if (tier > 1) {
          const json& lower = byId.at(kind + std::to_string(tier - 1));
          EXPECT_GE(StatAt(w, stat, 1), StatAt(lower, stat, 1)) << "tier " << tier;
          EXPECT_GE(StatAt(w, stat, maxLevel), StatAt(lower, stat, maxLevel)) << "tier " << tier;
        }
      }
      // Dash length (s - 10) / 20 + 2 must not shrink below the bare-fist two units.
      EXPECT_GE(StatAt(w, 0, 1), 10);
      EXPECT_GT(StatAt(w, 1, 1), 0) << "a weapon without soul yield earns nothing";
      // Cooldown 100 - 1.5 s: keep at least ten seconds between two moves at the top level.
      EXPECT_LE(StatAt(w, 2, maxLevel), 60);
      EXPECT_LE(StatAt(w, 3, maxLevel), 60);
    }
    const json& first = byId.at(kind + "1");
    const json& last = byId.at(kind + "4");
    // Checking the top level covers the lower ones: as stats do not fall with the level, 0 here
    // means that no earlier level is above 0.
    EXPECT_EQ(StatAt(first, 2, maxLevel), 0) << "first-tier weapons have no lightning";
    EXPECT_EQ(StatAt(first, 3, maxLevel), 0) << "first-tier weapons have no slowed time";
    EXPECT_GT(StatAt(last, 2, 1), 0);
    EXPECT_GT(StatAt(last, 3, 1), 0);
  }
}

TEST(content_config, HatAndBraceletStatsStayInsideTheirFormulas) {
  const int maxLevel = IntOr(Category(1), "maxLevel");
  for (const auto& hat : Category(1).at("items")) {
    SCOPED_TRACE(hat.at("id").get<std::string>());
    for (int level = 1; level <= maxLevel; ++level) {
      // Block draws 0..99 and blocks when the draw is at most the stat: 99 would always block.
      EXPECT_GE(StatAt(hat, 0, level), 0);
      // At 98 the draws 0 to 98 block and only 99 gets through. Even a stat of 0 blocks one draw
      // in a hundred, the 0 itself.
      EXPECT_LT(StatAt(hat, 0, level), 99);
      // Recovery (s - 10) / -20 + 0.7 s: below 10 lengthens it, from 24 on it vanishes.
      EXPECT_GE(StatAt(hat, 1, level), 10);
      // A stat of 10 gives the full 0.7 s, 20 gives 0.2 s and 23 still leaves 0.05 s; 24 gives
      // exactly 0.
      EXPECT_LT(StatAt(hat, 1, level), 24);
    }
  }
  for (const auto& bracelet : Category(2).at("items")) {
    SCOPED_TRACE(bracelet.at("id").get<std::string>());
    // A free pack comes with (s + 6) percent; from 94 on it would come after every run.
    EXPECT_GE(StatAt(bracelet, 0, 1), 0);
    // The highest stat allowed, 93, gives 99 percent. The lower bound is checked at level 1 and
    // the upper one at the top level, which covers the levels between because the stat changes
    // evenly.
    EXPECT_LT(StatAt(bracelet, 0, IntOr(Category(2), "maxLevel")), 94);
  }
}

TEST(content_config, CapesSkinsAndPosesFitTheDresserAndThePackDrops) {
  // Used with regex_match, which must cover the whole text, so short forms such as #FFF and values
  // with an alpha part fail.
  const std::regex colour("#[0-9A-Fa-f]{6}");
  for (int c = 3; c <= 5; ++c) {
    for (const auto& item : Category(c).at("items")) {
      SCOPED_TRACE(item.at("id").get<std::string>());
      EXPECT_EQ(IntOr(item, "tier"), 1) << "packs only drop from the first tier list";
      EXPECT_FALSE(item.contains("wieldSlots"));
    }
  }
  const json& capes = Category(3).at("items");
  EXPECT_FALSE(capes.at(0).contains("colors")) << "cape0 means no cape";
  // Skips position 0, the entry without colours. Every later cape needs one or two colours and a
  // length, since a missing length reads as 0 and fails.
  for (size_t i = 1; i < capes.size(); ++i) {
    const json& cape = capes.at(i);
    SCOPED_TRACE(cape.at("id").get<std::string>());
    ASSERT_TRUE(cape.contains("colors"));
    EXPECT_GE(cape.at("colors").size(), 1u);
    EXPECT_LE(cape.at("colors").size(), 2u);
    for (const auto& c : Strings(cape.at("colors"))) EXPECT_TRUE(std::regex_match(c, colour)) << c;
    EXPECT_GE(IntOr(cape, "length"), 1);
    EXPECT_LE(IntOr(cape, "length"), 3);
  }
  // A set, because only which skins are special matters here, not where they stand. A skin without
  // the flag counts as ordinary.
  std::set<std::string> special;
  for (const auto& skin : Category(4).at("items")) {
    if (skin.value("isSpecial", false)) special.insert(skin.at("id"));
  }
  EXPECT_EQ(special, (std::set<std::string>{"skin6", "skin7"}));
  // A vector, because the order of the poses is part of the check; adding one at the end also
  // needs a change here.
  std::vector<std::string> poses;
  for (const auto& pose : Category(5).at("items")) poses.push_back(pose.at("id"));
  EXPECT_EQ(poses, (std::vector<std::string>{"VictoryRaise", "VictoryBow", "VictoryFlex",
                                             "VictorySalute", "VictoryMeditate", "VictoryTaunt"}));
}

TEST(content_config, PackItemsKeepTheStoneOrderTheCodeAddresses) {
  // The whole list is compared, so a stone added, removed or moved fails, even one added at the
  // end. Its length also sets the upgrade stone limit in the pack test.
  const std::vector<std::string> expected = {
      "soulStone",   "scoreStone", "fortuneStone", "hatStone",     "progressStone", "fistStone",
      "daggerStone", "swordStone", "axeStone",     "polearmStone", "braceletStone"};
  std::vector<std::string> ids;
  for (const auto& stone : Config().at("packItems")) ids.push_back(stone.at("id"));
  EXPECT_EQ(ids, expected);
}

TEST(content_config, PacksRiseInPriceAndContents) {
  const json& packs = Config().at("packs");
  const int stones = static_cast<int>(Config().at("packItems").size());
  ASSERT_EQ(packs.size(), 4u);
  // Pack 3 is a reward only: with price 0 its card keeps its own text instead of a price.
  EXPECT_EQ(IntOr(packs.at(3), "price"), 0);
  for (size_t p = 0; p < packs.size(); ++p) {
    const json& pack = packs.at(p);
    SCOPED_TRACE("pack " + std::to_string(p));
    EXPECT_GE(IntOr(pack, "buffStoneAmount"), 0);
    EXPECT_LE(IntOr(pack, "buffStoneAmount"), 3);
    EXPECT_GE(IntOr(pack, "upgradeStoneAmount"), 0);
    // With the eleven stones pinned above the limit is 8, so the two limits, 3 and 8, add up to
    // the whole list.
    EXPECT_LE(IntOr(pack, "upgradeStoneAmount"), stones - 3);
    // The low jade band is [1, lowMinJade), the high one [lowMinJade, highMaxJade).
    EXPECT_GT(IntOr(pack, "lowMinJade"), 1);
    EXPECT_GT(IntOr(pack, "highMaxJade"), IntOr(pack, "lowMinJade"));
    for (const char* chance : {"highJadeChance", "itemDropChance"}) {
      EXPECT_GE(pack.value(chance, 0.0), 0.0) << chance;
      EXPECT_LE(pack.value(chance, 0.0), 1.0) << chance;
    }
    EXPECT_GE(IntOr(pack, "capeLength"), 1);
    // The first pack has no lower pack to compare with; the range checks above still apply to it.
    if (p == 0) continue;
    const json& lower = packs.at(p - 1);
    // Leaves out pack 3, whose price of 0 would break the rise. Its contents are still compared
    // with those of pack 2 below.
    if (p < 3) {
      EXPECT_GT(IntOr(pack, "price"), IntOr(lower, "price"));
    }
    // Contents may stay equal from one pack to the next but not shrink, whereas the price must
    // strictly rise.
    for (const char* key : {"buffStoneAmount", "buffStoneStackAmount", "upgradeStoneAmount",
                            "upgradeStoneStackAmount", "lowMinJade", "highMaxJade", "capeLength"}) {
      EXPECT_GE(IntOr(pack, key), IntOr(lower, key)) << key;
    }
    EXPECT_GE(pack.value("itemDropChance", 0.0), lower.value("itemDropChance", 0.0));
  }
  // A pack that may drop a cape must find at least one short enough.
  for (const auto& pack : packs) {
    if (pack.value("itemDropChance", 0.0) <= 0.0) continue;
    bool droppable = false;
    for (const auto& cape : Category(3).at("items")) {
      // Asking for colours keeps cape0 from counting as a drop: it has none, and its missing
      // length would read as 0 and fit every pack.
      droppable |= cape.contains("colors") && IntOr(cape, "length") <= IntOr(pack, "capeLength");
    }
    EXPECT_TRUE(droppable);
  }
}

TEST(content_config, AchievementListsCoverEveryPositionTheGameCompletes) {
  struct Case {
    const char* id;
    // A lower bound only: a list may grow beyond it, as long as the new ids continue the
    // numbering.
    size_t minimum;
    bool counted;  // completed by comparing `amount` with a score or a soul balance
  };
  const Case cases[] = {{"score", 8, true},  {"souls", 8, true},      {"weapons", 13, false},
                        {"hats", 6, false},  {"bracelets", 6, false}, {"collection", 5, false},
                        {"duels", 10, false}};
  const json& categories = Config().at("achievementCategories");
  ASSERT_EQ(categories.size(), std::size(cases));
  for (size_t c = 0; c < std::size(cases); ++c) {
    const json& category = categories.at(c);
    SCOPED_TRACE(cases[c].id);
    EXPECT_EQ(category.at("id"), cases[c].id);
    const json& list = category.at("achievements");
    EXPECT_GE(list.size(), cases[c].minimum);
    for (size_t a = 0; a < list.size(); ++a) {
      // The id is the category id followed by the position, so the tenth duel achievement is
      // "duels9". Inserting one in the middle means renumbering those after it.
      EXPECT_EQ(list.at(a).at("id"), cases[c].id + std::to_string(a));
      if (!cases[c].counted) continue;
      // The checkers walk from the last to the first and stop at the first threshold passed.
      EXPECT_GT(IntOr(list.at(a), "amount"), a == 0 ? 0 : IntOr(list.at(a - 1), "amount"));
    }
  }
}

TEST(content_config, ProductsAndTheSandboxStoreAgree) {
  std::set<std::string> active;
  bool anyInactive = false;
  for (const auto& product : Config().at("iaps")) {
    SCOPED_TRACE(product.at("id").get<std::string>());
    EXPECT_GT(IntOr(product, "jadeAmount"), 0);
    EXPECT_LT(IntOr(product, "discountAmount"), 100);
    if (product.value("isActive", false)) {
      active.insert(product.at("id"));
    } else {
      // A product without the flag counts as inactive, as it is left out of the set compared at
      // the end.
      anyInactive = true;
    }
  }
  EXPECT_FALSE(active.empty());
  EXPECT_TRUE(anyInactive);
  // The sandbox store lists what the purchase service would offer: exactly the active products.
  std::set<std::string> offered;
  for (const auto& product : Settings().at("purchaseProducts")) {
    SCOPED_TRACE(product.dump());
    offered.insert(product.at("id"));
    EXPECT_GT(product.at("price").get<double>(), 0.0);
    EXPECT_TRUE(
        std::regex_match(product.at("currencyCode").get<std::string>(), std::regex("[A-Z]{3}")));
    // Either value is accepted: an offered product may be marked unavailable, but the flag must be
    // there and be a boolean.
    EXPECT_TRUE(product.at("available").is_boolean());
  }
  EXPECT_EQ(offered, active);
}

TEST(content_settings, ShippedSettingsNameOurOwnServices) {
  const json& s = Settings();
  // For plain HTTP the pattern requires a slash directly after the host or its port, so a longer
  // host name that merely begins with "localhost" does not pass.
  const std::string base = s.at("leaderboardBaseUrl");
  // Plain HTTP only to this machine (the server `./run server` starts); anything else is HTTPS.
  EXPECT_TRUE(base.rfind("https://", 0) == 0 ||
              std::regex_search(
                  base, std::regex(R"(^http://(127(\.\d{1,3}){3}|localhost|\[::1\])(:\d+)?/)")))
      << base;
  EXPECT_EQ(base.back(), '/') << "endpoint paths are appended to the base address";
  // A missing key throws in at(), and one with empty text fails the check. The user name below is
  // only required to be text and may be empty.
  for (const char* key : {"duelServerAddress", "gameStoreId", "siblingStoreId", "socialUserId"}) {
    EXPECT_FALSE(s.at(key).get<std::string>().empty()) << key;
  }
  EXPECT_TRUE(s.at("socialUserName").is_string());
  EXPECT_TRUE(s.at("adsReady").is_boolean());
  const std::string analytics = s.at("analyticsFile");
  EXPECT_FALSE(analytics.empty());
  EXPECT_NE(analytics.front(), '/') << "relative to the data dir";
  // Two dots in a row are refused anywhere in the value, even inside a file name, so the path
  // cannot climb out of the data directory.
  EXPECT_EQ(analytics.find(".."), std::string::npos);
}

// ---------------------------------------------------------------------------------------------

std::set<std::string> FoldedKeys(const json& dictionary) {
  std::set<std::string> keys;
  for (const auto& entry : dictionary.items()) keys.insert(Lower(entry.key()));
  return keys;
}

// Keys differing only in case fall together and the one read last wins; the test for repeated keys
// reports that case. A value that is not text throws here.
std::map<std::string, std::string> FoldedEntries(const json& dictionary) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : dictionary.items()) entries[Lower(entry.key())] = entry.value();
  return entries;
}

// Every key the game composes from the catalogue, and the fixed keys its screens look up.
std::vector<std::string> KeysTheGameLooksUp() {
  std::vector<std::string> keys = {"namelessWarrior",
                                   "loading",
                                   "LVL",
                                   "ChanceToDropFromPacks",
                                   "buyFor",
                                   "jades",
                                   "sound",
                                   "music",
                                   "rangeMarkers",
                                   "realisticBlood",
                                   "on",
                                   "off",
                                   "signingInTo",
                                   "reviewReward",
                                   "wonReward",
                                   "souls",
                                   "dailyChallengeReward",
                                   "weeklyChallengeReward",
                                   "duel",
                                   "normal",
                                   "daily",
                                   "weekly",
                                   "overall",
                                   "dailyReset",
                                   "weeklyReset",
                                   "sunday",
                                   "youHaventPlayedDuel",
                                   "youAreAtTopPercentage",
                                   "discount"};
  for (const auto& category : Config().at("itemCategories")) {
    for (const auto& item : category.at("items")) {
      // For the item "hat0" this asks for "hat0Name" and "hat0Description".
      keys.push_back(item.at("id").get<std::string>() + "Name");
      keys.push_back(item.at("id").get<std::string>() + "Description");
    }
    if (!category.contains("stats")) continue;
    for (const auto& stat : Strings(category.at("stats"))) {
      keys.push_back(stat + "Name");
      keys.push_back(stat + "Description");
    }
  }
  for (const auto& stone : Config().at("packItems")) {
    keys.push_back(stone.at("id").get<std::string>() + "Name");
    keys.push_back(stone.at("id").get<std::string>() + "Description");
  }
  const json& achievementCategories = Config().at("achievementCategories");
  for (size_t c = 0; c < achievementCategories.size(); ++c) {
    const std::string prefix =
        "achievement" + achievementCategories.at(c).at("id").get<std::string>();
    // Positions 0 and 1, score and souls, share one description per category, while the later
    // categories need one for each achievement.
    if (c <= 1) keys.push_back(prefix + "Description");
    for (const auto& achievement : achievementCategories.at(c).at("achievements")) {
      // The category id appears twice because the achievement id already holds it: the first hat
      // achievement needs "achievementhatshats0Title".
      keys.push_back(prefix + achievement.at("id").get<std::string>() + "Title");
      if (c >= 2) keys.push_back(prefix + achievement.at("id").get<std::string>() + "Description");
    }
  }
  return keys;
}

TEST(content_translations, BothLanguagesHoldEveryKeyTheGameLooksUp) {
  const std::vector<std::string> needed = KeysTheGameLooksUp();
  for (const char* language : {"English", "French"}) {
    SCOPED_TRACE(language);
    const auto entries =
        FoldedEntries(Load(std::string("Data/Translations/") + language + ".json"));
    std::vector<std::string> missing;
    for (const auto& key : needed) {
      auto found = entries.find(Lower(key));
      // An empty text counts as missing. The key is reported in its composed spelling although the
      // lookup ignores case.
      if (found == entries.end() || found->second.empty()) missing.push_back(key);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << missing.front();
  }
}

TEST(content_translations, FrenchMatchesEnglishKeyForKeyWithItsPlaceholders) {
  const json& english = Load("Data/Translations/English.json");
  const json& french = Load("Data/Translations/French.json");
  // Equality works both ways: a key that only French has fails just like one that it lacks.
  EXPECT_EQ(FoldedKeys(french), FoldedKeys(english));
  const auto frenchEntries = FoldedEntries(french);
  const std::regex placeholder(R"(\{\d+\})");
  auto placeholders = [&](const std::string& text) {
    // A multiset compares how often each placeholder occurs but not the order, so a translation
    // may swap {0} and {1} to suit its grammar but may not drop a repeated {0}.
    std::multiset<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
      found.insert(it->str());
    }
    return found;
  };
  for (const auto& entry : english.items()) {
    // Checked first because the entry is read as text below.
    ASSERT_TRUE(entry.value().is_string()) << entry.key();
    auto fr = frenchEntries.find(Lower(entry.key()));
    // The key comparison above has already reported a missing entry, so it is skipped here and the
    // remaining texts are still checked.
    if (fr == frenchEntries.end()) continue;
    EXPECT_EQ(placeholders(fr->second), placeholders(entry.value())) << entry.key();
  }
  // The counted achievement descriptions show their threshold through {0}.
  for (const char* key : {"achievementscoreDescription", "achievementsoulsDescription"}) {
    // Read straight from the document, so unlike the other lookups this one needs the exact
    // spelling and case of the key.
    EXPECT_NE(english.at(key).get<std::string>().find("{0}"), std::string::npos) << key;
  }
}

}  // namespace

#pragma once
// The game's bootstrap, the configuration records and the saved profile.
//
// The first SetupManager created reads the translations, the profile and the catalogue
// ("Data/Config") while it is being created, so everything is in place before any other
// component of the scene reaches its first frame; later ones destroy their own object. The
// profile and the catalogue are per-engine state reached through SetupManager::S().
//
// Startup failure: a missing or unreadable catalogue or English dictionary, a duplicate item or
// product id, a number outside its type's range, a tier outside 1 to 7, a count outside its
// bounds, or a list too short for a position the game addresses leaves S().data empty, writes
// one log line naming the file and the problem, and keeps that same line in S().startupError.
// The executable checks startupError after building the opening scene and exits with status 1
// when it is not empty (it prints nothing more: the log line is already on stderr).
//
// Saved values outside what the game can use are bounded as they are read: item levels into
// 1..maxLevel and the mastery into ±kMasteryLimit, with one log line each.

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"
#include "engine/math.h"

namespace game {

// Translation keys compare ordinally ignoring case ("Loading" finds "loading").
struct IgnoreCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
using TranslationMap = std::map<std::string, std::string, IgnoreCaseLess>;

class SetupManager : public engine::Component {
 public:
  struct ItemCategory;

  // Lock table of one category: rows are sub-categories, columns tier positions. A position
  // outside the table has nothing to unlock and reads as open.
  class TierLocks {
   public:
    void Reset(int subCategories, int tiers);
    bool Get(int subCategory, int tier) const;
    void Set(int subCategory, int tier, bool locked);
    int subCategories() const { return rows_; }
    int tiers() const { return columns_; }

   private:
    int rows_ = 0;
    int columns_ = 0;
    std::vector<char> cells_;
  };

  struct Item {
    // ---- from the document ----
    std::string id;
    int tier = 0;
    int subCategory = 0;
    int coinPrice = 0;
    int jadePrice = 0;
    std::vector<int> baseStats;
    std::vector<int> statUpgradeAmounts;
    float reach = 0;
    std::vector<std::string> wieldSlots;
    std::vector<std::string> colors;
    float trailLength = 0;
    std::string trailColor;
    int length = 0;
    bool isSpecial = false;

    // ---- filled at startup ----
    std::string categoryId;
    int categoryIndex = 0;
    int purchaseState = 0;  // 0 not owned, 1 owned
    int level = 1;
    int maxLevel = 0;

    // ---- rules (progression/item_rules.cpp) ----
    std::string getSubCategory() const;
    int GetStat(int statId) const;
    // Raises the level by one when owned and below maxLevel; saves it; completes achievements.
    void Upgrade();
    // Marks the item owned (no payment); saves it; completes buying achievements.
    void Buy();
    // Makes this the category's equipped item and saves it. Does not check ownership.
    void Equip();
    // The tier position the next unlock of this item's sub-category would open, or 0.
    int GetLockedTier() const;
    void UnlockTier();

    ItemCategory& category() const;

    friend void from_json(const nlohmann::json& j, Item& item);
  };

  struct ItemCategory {
    ItemCategory() = default;
    // The tables below point into `items`; a copy would point into the original.
    ItemCategory(const ItemCategory&) = delete;
    ItemCategory& operator=(const ItemCategory&) = delete;
    ItemCategory(ItemCategory&&) = default;
    ItemCategory& operator=(ItemCategory&&) = default;

    // ---- from the document ----
    std::string id;
    std::vector<std::string> stats;
    int numberOfTiers = 0;
    int numberOfSubCategories = 0;
    std::deque<Item> items;  // a deque: items never move, so the tables may point at them
    int maxLevel = 0;

    // ---- filled at startup ----
    std::unordered_map<std::string, Item*> itemsByName;
    std::array<std::vector<Item*>, 7> tier;
    TierLocks categoryTierLocks;
    std::string equippedItemId;
    Item* equippedItem = nullptr;  // none when the saved id names no item of the category

    // The equipped item, or item 0 when nothing is equipped (a saved id that names a removed or
    // renamed item). Every reader of "the equipped item" goes through here.
    Item& EquippedOrFirst();
    const Item& EquippedOrFirst() const;

    // ---- queries (progression/item_rules.cpp) ----
    bool CheckIfAllUpgradedTo(int amt) const;
    bool CheckIfBoughtAllOfTier(int t) const;  // t is 1-based
    bool CheckIfBoughtAll() const;
    int GetBoughtItemsCount() const;

    friend void from_json(const nlohmann::json& j, ItemCategory& category);
  };

  struct Pack {
    int price = 0;
    int buffStoneAmount = 0;
    int buffStoneStackAmount = 0;
    int upgradeStoneAmount = 0;
    int upgradeStoneStackAmount = 0;
    int lowMinJade = 0;
    int highMaxJade = 0;
    float highJadeChance = 0;
    bool specialSkin = false;
    float itemDropChance = 0;
    int capeLength = 0;

    int id = 0;
    int amount = 0;  // unopened packs held

    // (progression/packs.cpp)
    void Gain(int amt);
    bool Open();

    friend void from_json(const nlohmann::json& j, Pack& pack);
  };

  struct PackItem {
    std::string id;

    int index = 0;
    int amount = 0;  // stones held

    // (progression/packs.cpp)
    void Gain(int amt);
    void Use(int amt);

    friend void from_json(const nlohmann::json& j, PackItem& packItem);
  };

  struct Achievement {
    std::string id;
    int amount = 0;
    int rewardType = 0;
    int rewardIndex = 0;
    int rewardAmount = 0;

    int categoryIndex = 0;
    int index = 0;
    bool achieved = false;

    // Completes the achievement once: saves it and announces it (progression/achievements.cpp).
    void Complete();

    friend void from_json(const nlohmann::json& j, Achievement& achievement);
  };

  struct AchievementCategory {
    std::string id;
    std::deque<Achievement> achievements;

    friend void from_json(const nlohmann::json& j, AchievementCategory& category);
  };

  struct Iaps {
    std::string id;
    int discountAmount = 0;
    bool isActive = false;
    int jadeAmount = 0;

    friend void from_json(const nlohmann::json& j, Iaps& iaps);
  };

  struct ConfigRoot {
    ConfigRoot() = default;
    ConfigRoot(const ConfigRoot&) = delete;
    ConfigRoot& operator=(const ConfigRoot&) = delete;

    int version = 0;
    bool force = false;
    std::deque<Pack> packs;
    std::deque<PackItem> packItems;
    std::deque<ItemCategory> itemCategories;
    std::deque<AchievementCategory> achievementCategories;
    std::deque<Iaps> iaps;
    int duelWinMinJade = 0;
    int duelWinMaxJade = 0;
    int duelDrawMinJade = 0;
    int duelDrawMaxJade = 0;

    friend void from_json(const nlohmann::json& j, ConfigRoot& root);
  };

  // The player's server-side data as the server answers it (online/player_data.cpp).
  struct PlayerData {
    int dailyHighScore = 0;
    std::string dailyReward;  // "type;amount", empty when none is pending
    std::string weeklyReward;
    int rating = 0;
    std::string duelIp;  // empty: keep the current address
  };

  // The profile and the shared tables, for the life of the engine.
  struct Statics {
    Statics();

    std::unique_ptr<ConfigRoot> data;  // empty until startup has completed
    TranslationMap languageData;
    std::unordered_map<std::string, Item*> items;
    std::unordered_map<std::string, Iaps*> iapsById;

    std::string playerName;
    int rating = 0;
    int mastery = 0;
    std::string socialId;  // empty: none yet
    int backgroundId = 0;
    engine::Color bgColor{0, 0, 0, 1};
    bool isBloodRed = false;
    bool isRangeMarkersOn = false;
    // Comfort options: the screen shake (2 full, 1 reduced, 0 off), the special moves' tint and
    // the lightning's glow dimmed, the size of the interface in percent, and a full screen.
    int screenShake = 2;
    bool reducedFlashes = false;
    int uiScale = 100;
    bool fullscreen = false;
    bool tutorial1Played = false;
    bool tutorial2Played = false;
    bool tutorial3Played = false;
    int tutorial2ReplayState = 0;
    int tutorial3ReplayState = 0;
    int tempHighScore = 0;
    int dailyHighScore = 0;
    int lastScore = 0;
    std::string dailyRewardString;
    std::string weeklyRewardString;
    std::string duelIp;  // starts as the "duelServerAddress" setting
    int doubledSoulAmount = 0;
    int reviewState = 0;
    int reviewShowCount = 0;
    int duelWinCount = 0;
    int consecutiveDuelWins = 0;
    int consecutiveDuelLosses = 0;

    // The one message of a startup that could not complete; empty when startup succeeded or has
    // not run.
    std::string startupError;

    // Seam to the reward popup: shows it in its compensation form (reward type 999), which
    // credits and saves the 5000 jades itself. While nothing is bound, the compensation still
    // credits and saves the jades without a popup.
    std::function<void()> showCompensation;
    // Seam to the reward popup of the current scene: fills it with the reward (which grants it)
    // and opens it. False when no popup can show it now (none in the scene, or one already
    // showing), and then nothing was granted. Unbound: no reward is shown; they stay pending.
    std::function<bool(bool isDaily, int type, int amount)> showReward;
    // Seam to the window: asked to go full screen or back. Unbound (headless): the choice is
    // only saved.
    std::function<void(bool on)> setFullscreen;
  };
  static Statics& S();

  static constexpr int kCompensationJades = 5000;
  // Bounds the catalogue's sub-category count (and so the tier lock table and its keys).
  static constexpr int kMaxSubCategories = 64;
  // The saved mastery is read into this range, where the difficulty and the score arithmetic
  // stay finite and quick.
  static constexpr int kMasteryLimit = 10000;

  // Creation guard and the startup routine.
  void OnCreated() override;
  // The one-time compensation.
  void OnStart() override;

  static void ToggleBlood();
  static void ToggleRangeMarkers();
  static void ChangeBackground();

  // The comfort options, each saved at once. The shake goes full, reduced, off and round again;
  // the interface size goes through kUiScales (every screen's interface grows by it, the world
  // stays as it is).
  static constexpr int kUiScales[] = {100, 115, 130};
  static void CycleScreenShake();
  static void ToggleReducedFlashes();
  static void CycleUiScale();
  // The interface size drawn: the saved one, at most the largest the popup offers.
  static int DrawnUiScale();
  // Hands the drawn interface size to the engine's interface; screens call it when they are
  // built, the size cycle when it changes.
  static void ApplyUiScale(engine::Engine& engine);
  static void ToggleFullscreen();
  // How far the camera swings for the saved shake choice (1, 0.4 or 0).
  static float ShakeStrength();
  // What the tint and the lightning's opacity are multiplied by (1, or 0.4 with reduced flashes).
  static float FlashStrength();

  // Player data that follows the server (online/player_data.cpp).
  // After every run, with the wave director's wave count: a run that got few waves beyond the
  // start lowers the mastery by one, a long run raises it by one; saved when it changes.
  static void UpdateMastery(int lastLevel);
  // Ties the profile to the platform's social id and saves it.
  static void UpdateSocialId(const std::string& id);
  // The answer of the player-data request: the pending rewards (kept when absent), then the
  // first reward shown, then the daily best and the rating (0 when absent; not saved). An answer
  // that is not a player-data object of the right types is logged and not applied at all.
  static void OnPlayerData(const std::string& pData);
  // Shows the next pending reward: the review reward first, then the weekly, then the daily.
  // A reward text that is not "type;amount" with a type 0 to 5 and an amount 1 to 1,000,000 is
  // logged, dropped and grants nothing. Called again when the reward popup closes.
  static void CheckForRewards();
  // A duel's result (1 won, −1 lost, anything else a draw): the streaks, the win count and the
  // duel achievements, saved.
  static void DuelResult(int result);
  // Saves the rating the server last sent.
  static void SaveRating();

  // Weapon price tables (progression/item_rules.cpp); −1 means not for sale.
  static int GetLinearWeaponTierSoulPrice(int tier);
  static int GetLinearWeaponUpgradeSoulPrice(int tier, int level);
  // Whether a price from the tables or the catalogue can be paid at all (−1 is not for sale).
  static bool IsForSale(int price) { return price >= 0; }
  // Takes a soul price from the wallet; false when it is not for sale or not affordable, and
  // then nothing changes.
  static bool TryPaySouls(int price);

  // The game over's review prompt and free pack (ui/game_over_popup.cpp).
  static constexpr int kReviewEvery = 10;
  // Counts a game over towards the review prompt while the rate button was never pressed;
  // true (and the count starts again) on every tenth. The count is saved either way.
  static bool CheckReviewRewardWin();
  // The free pack of a game over: (s + 6) percent, s the fortune stat of the equipped bracelet.
  static bool DidWinReward();
  // The rate button was pressed: no more prompts; the reward follows from the server's data.
  static void PressedReviewButton();

  // The player's equipped-items string, sent to the leaderboard server and read back by other
  // players' games (progression/dresser.cpp).
  static std::string GetItemsJsonString();

 private:
  // Runs the startup routine; false (with startupError set and logged) when it cannot complete.
  bool Startup();
  bool ranStartup_ = false;  // this instance booted the profile
};

// The equipped item of item category `categoryIndex` (item 0 when nothing is equipped).
SetupManager::Item& EquippedItemOf(int categoryIndex);

}  // namespace game

#include "app/autoplay_shopping.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/autoplay.h"
#include "engine/engine.h"
#include "engine/ui_button.h"
#include "engine/ui_system.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"
#include "ui/items_panel.h"
#include "ui/packs_panel.h"

namespace app::autoplay {

namespace {

using game::ItemsPanel;
using game::PacksPanel;
using game::SetupManager;
using Item = SetupManager::Item;

// How often a game over leads to a visit, and to which screen.
constexpr float kItemsVisitChance = 0.45f;
constexpr float kPacksVisitChance = 0.2f;
// Purchases and openings in one visit, and the taps after which the bot gives up on it.
constexpr int kActionsPerVisit = 3;
constexpr int kPacksPerVisit = 2;
constexpr int kTapsPerVisit = 60;
// A person looks at each screen and popup for a moment before the next tap.
constexpr float kLookMin = 0.35f;
constexpr float kLookMax = 0.8f;

std::optional<engine::Vec2> CentreOf(engine::Engine& e, const engine::GameObject* object) {
  if (!object || !object->activeInHierarchy()) return std::nullopt;
  auto node = engine::UiSystem::NodeOf(e, *object);
  if (!node) return std::nullopt;
  return node->matrix.Apply(node->rect.Center());
}

bool Tap(engine::Engine& e, Bot& bot, double now, const engine::GameObject* object) {
  auto at = CentreOf(e, object);
  if (!at) return false;
  bot.tapAt = now + bot.random.Range(kLookMin, kLookMax);
  bot.tapPosition = *at;
  ++bot.visitTaps;
  return true;
}

bool TapButton(engine::Engine& e, Bot& bot, double now, std::string_view method,
               std::optional<std::string_view> argument = std::nullopt) {
  engine::Button* b = engine::UiSystem::FindByHandler(e, method, argument);
  return b && Tap(e, bot, now, &b->gameObject());
}

bool TapResponding(engine::Engine& e, Bot& bot, double now, const engine::Ref<engine::Button>& b) {
  return b && b->IsInteractable() && Tap(e, bot, now, &b->gameObject());
}

bool IsOpen(const game::PopUp* p) {
  return p && p->isOpen && p->gameObject().activeInHierarchy();
}

// Closes a popup the bot has no use for with its cross, as a person would.
bool Dismiss(engine::Engine& e, Bot& bot, double now, game::PopUp& popup) {
  if (Tap(e, bot, now, popup.gameObject().FindChild("CloseButton"))) return true;
  popup.Close();
  return true;
}

// Leaves a screen for the next run: straight into it where the screen offers that, else back to
// the main menu.
bool Leave(engine::Engine& e, Bot& bot, double now) {
  const bool left = TapButton(e, bot, now, "SurvivalClicked") ||
                    TapButton(e, bot, now, "BackToMainMenu") ||
                    TapButton(e, bot, now, "BackButtonPressed") || TapButton(e, bot, now, "Back");
  if (left) bot.visit = 0;
  return left;
}

// ---- the items screen ------------------------------------------------------------------------

enum class Deal { None, Buy, UpgradeWithSouls, UpgradeWithStones, OpenTier };

struct Plan {
  Item* item = nullptr;
  Deal deal = Deal::None;
  long long value = -1;  // souls the deal is worth; stone upgrades come first
};

int SoulPrice(const Item& item) {
  return item.categoryIndex == 0 ? SetupManager::GetLinearWeaponTierSoulPrice(item.tier)
                                 : item.coinPrice;
}

int SoulUpgradePrice(const Item& item) {
  if (item.level > 3) return 0;
  if (item.categoryIndex == 0)
    return SetupManager::GetLinearWeaponUpgradeSoulPrice(item.tier, item.level);
  return item.categoryIndex <= 2 ? 50000 * item.level : 0;
}

// Whether the screen would show this weapon's tier for its sub-category.
bool TierShown(const SetupManager::ItemCategory& c, const Item& item) {
  const int t = item.tier - 1;
  if (t <= 0) return true;
  if (t >= c.numberOfTiers) return false;
  if (!c.categoryTierLocks.Get(item.subCategory, t)) return true;
  const auto& below = c.tier[static_cast<size_t>(t - 1)];
  return item.subCategory < static_cast<int>(below.size()) &&
         below[static_cast<size_t>(item.subCategory)]->level >= 4;
}

// The best deal the wallet and the stones pay for: an upgrade of what the hero wears, or
// something better than it wears, for the most souls; an upgrade with stones before either.
Plan BestDeal() {
  Plan best;
  SetupManager::ConfigRoot* data = SetupManager::S().data.get();
  if (!data) return best;
  const int souls = game::EconomyManager::GetInstance()->souls;
  auto consider = [&](Item& item, Deal deal, long long value) {
    if (value > best.value) best = {&item, deal, value};
  };
  for (size_t ci = 0; ci < 3 && ci < data->itemCategories.size(); ++ci) {
    SetupManager::ItemCategory& c = data->itemCategories[ci];
    Item& worn = c.EquippedOrFirst();
    const int wornPrice = SoulPrice(worn);
    if (worn.purchaseState == 1 && worn.level < worn.maxLevel) {
      const int price = SoulUpgradePrice(worn);
      if (price > 0 && price <= souls) consider(worn, Deal::UpgradeWithSouls, price);
      const SetupManager::PackItem* stone = ItemsPanel::UpgradeStoneOf(worn);
      if (worn.level > 3 && stone && stone->amount >= ItemsPanel::GetUpgradePrice(worn))
        consider(worn, Deal::UpgradeWithStones, 1LL << 40);
    }
    // A tier stone opens the next tier of the worn weapon, whose weapon is then for sale.
    const SetupManager::PackItem* tierStone = ItemsPanel::TierStone();
    if (ci == 0 && tierStone && tierStone->amount > 0 && worn.GetLockedTier() > 0)
      consider(worn, Deal::OpenTier, 1LL << 41);
    for (Item& item : c.items) {
      if (item.purchaseState == 1 || item.jadePrice != 0 || !TierShown(c, item)) continue;
      const int price = SoulPrice(item);
      if (price < 0 || price > souls || price <= wornPrice) continue;
      consider(item, Deal::Buy, price);
    }
  }
  return best;
}

// Leaves the items screen; where the play button is not shown (an item not worn is selected),
// the current category's button brings the worn item and its play button back first.
bool LeaveItems(engine::Engine& e, Bot& bot, double now, ItemsPanel& panel) {
  bot.visitActions = kActionsPerVisit;
  if (Leave(e, bot, now)) return true;
  const size_t c = static_cast<size_t>(panel.currentCategoryId);
  return c < panel.categoryObjects.size() && panel.categoryObjects[c] &&
         Tap(e, bot, now, &panel.categoryObjects[c]->gameObject());
}

bool ShopItems(engine::Engine& e, Bot& bot, double now, ItemsPanel& panel) {
  Item* current = panel.CurrentItem();
  if (!current) return true;  // the screen is still setting itself up
  if (bot.visitTaps > kTapsPerVisit || bot.visitActions >= kActionsPerVisit)
    return LeaveItems(e, bot, now, panel);

  const Plan plan = BestDeal();
  if (!plan.item) return LeaveItems(e, bot, now, panel);
  Item& target = *plan.item;

  // The popups of the deal: confirm it, or close one that is of no use.
  if (IsOpen(panel.buyPopup.get())) {
    if (plan.deal == Deal::Buy && current == &target && !panel.buyPopup->buttons.empty() &&
        TapResponding(e, bot, now, panel.buyPopup->buttons[0])) {
      ++bot.visitActions;
      ++bot.purchases;
      return true;
    }
    return Dismiss(e, bot, now, *panel.buyPopup);
  }
  if (IsOpen(panel.upgradePopup.get())) {
    const size_t side = plan.deal == Deal::UpgradeWithSouls ? 0 : 1;
    if (plan.deal != Deal::Buy && current == &target && side < panel.upgradePopup->buttons.size() &&
        TapResponding(e, bot, now, panel.upgradePopup->buttons[side])) {
      ++bot.visitActions;
      ++bot.upgrades;
      return true;
    }
    return Dismiss(e, bot, now, *panel.upgradePopup);
  }

  if (IsOpen(panel.tierUpgradePopup.get())) {
    if (plan.deal == Deal::OpenTier && current == &target &&
        TapResponding(e, bot, now, panel.tierUpgradeButton)) {
      ++bot.visitActions;
      ++bot.tiersOpened;
      return true;
    }
    return Dismiss(e, bot, now, *panel.tierUpgradePopup);
  }

  // Find the item: its category, its tier, then step along the arrows.
  if (panel.currentCategoryId != target.categoryIndex) {
    const auto& buttons = panel.categoryObjects;
    const size_t i = static_cast<size_t>(target.categoryIndex);
    return i < buttons.size() && buttons[i] && Tap(e, bot, now, &buttons[i]->gameObject());
  }
  if (current != &target) {
    // The right weapon kind: pick its tier; otherwise step along to the next item.
    const size_t tier = static_cast<size_t>(target.tier - 1);
    if (static_cast<int>(tier) != panel.currentTier && current->subCategory == target.subCategory &&
        tier < panel.tierButtons.size() && panel.tierButtons[tier] &&
        panel.TierAccessible(static_cast<int>(tier)))
      return Tap(e, bot, now, &panel.tierButtons[tier]->gameObject());
    return TapButton(e, bot, now, "ChangeItem", "1");
  }
  if (plan.deal == Deal::Buy)
    return TapButton(e, bot, now, "OpenBuyPopup") || LeaveItems(e, bot, now, panel);
  if (plan.deal == Deal::OpenTier)
    return TapButton(e, bot, now, "TierUpgradeButtonPressed") || LeaveItems(e, bot, now, panel);
  return TapButton(e, bot, now, "UpgradeButtonPressed") || LeaveItems(e, bot, now, panel);
}

// ---- the packs screen ------------------------------------------------------------------------

bool OpenPacks(engine::Engine& e, Bot& bot, double now, PacksPanel& panel) {
  SetupManager::ConfigRoot* data = SetupManager::S().data.get();
  if (!data) return Leave(e, bot, now);
  // A moment to look at what came out before leaving.
  if (bot.visitLeaveAt >= 0) {
    if (now < bot.visitLeaveAt) return true;
    bot.visitLeaveAt = -1;
    return Leave(e, bot, now);
  }
  if (IsOpen(panel.buyPackPopup.get())) return TapButton(e, bot, now, "PackBought");
  if (bot.visitTaps > kTapsPerVisit || bot.visitActions >= kPacksPerVisit)
    return bot.visitLeaveAt = now + 1.5, true;
  auto card = [&](int i) -> engine::GameObject* {
    const size_t k = static_cast<size_t>(i);
    return k < panel.packButtons.size() && panel.packButtons[k]
               ? &panel.packButtons[k]->gameObject()
               : nullptr;
  };
  for (int i = static_cast<int>(data->packs.size()) - 1; i >= 0; --i)
    if (data->packs[static_cast<size_t>(i)].amount > 0 && card(i)) {
      ++bot.visitActions;
      ++bot.packsOpened;
      return Tap(e, bot, now, card(i)->FindChild("OpenButton"));
    }
  // None held: buy the dearest one the jades pay for.
  const int jades = game::EconomyManager::GetInstance()->jades;
  for (int i = static_cast<int>(data->packs.size()) - 1; i >= 0; --i)
    if (PacksPanel::ForSale(i) && data->packs[static_cast<size_t>(i)].price <= jades && card(i))
      return Tap(e, bot, now, card(i)->FindChild("BuyButton"));
  return bot.visitLeaveAt = now + 1.5, true;
}

}  // namespace

void LogRun(engine::Engine& e, const Bot& bot, double now) {
  SetupManager::ConfigRoot* data = SetupManager::S().data.get();
  int owned = 0, levels = 0;
  if (data)
    for (size_t c = 0; c < 3 && c < data->itemCategories.size(); ++c)
      for (const Item& item : data->itemCategories[c].items)
        if (item.purchaseState == 1) {
          ++owned;
          levels += item.level;
        }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", now - bot.runStartedAt);
  e.log().Write("autoplay run " + std::to_string(bot.runsFinished) + ": " + seconds + " s, score " +
                std::to_string(SetupManager::S().lastScore) + ", items owned " +
                std::to_string(owned) + ", levels " + std::to_string(levels) + ", souls " +
                std::to_string(game::EconomyManager::GetInstance()->souls) + ", bought " +
                std::to_string(bot.purchases) + ", upgraded " + std::to_string(bot.upgrades) +
                ", tiers opened " + std::to_string(bot.tiersOpened) + ", packs opened " +
                std::to_string(bot.packsOpened));
}

void ChooseVisit(engine::Engine& e, Bot& bot) {
  const float r = bot.random.Value();
  bot.visit = r < kItemsVisitChance ? 1 : (r < kItemsVisitChance + kPacksVisitChance ? 4 : 0);
  bot.visitTaps = 0;
  bot.visitActions = 0;
  bot.visitLeaveAt = -1;
}

bool VisitScreens(engine::Engine& e, Bot& bot, double now) {
  if (ItemsPanel* items = ItemsPanel::instance(); items && items->isActiveAndEnabled())
    return bot.visit == 1 ? ShopItems(e, bot, now, *items) : Leave(e, bot, now);
  if (PacksPanel* packs = PacksPanel::instance(); packs && packs->isActiveAndEnabled())
    return bot.visit == 4 ? OpenPacks(e, bot, now, *packs) : Leave(e, bot, now);
  if (bot.visit == 1) return TapButton(e, bot, now, "ItemsClicked");
  if (bot.visit == 4)
    return TapButton(e, bot, now, "PacksClicked") || TapButton(e, bot, now, "PacksButton") ||
           TapButton(e, bot, now, "BackToMainMenu");
  return false;
}

}  // namespace app::autoplay

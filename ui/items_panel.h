#pragma once
// The items screen: one button per equipment category, arrows through a category's items, tier
// buttons through a weapon's tiers, the selected item worn by a showcase figure with its name,
// level, description and stats, and under it the buy, equip or play buttons and the upgrade
// controls. Buying with souls or jades, upgrading with souls or upgrade stones and opening a
// weapon tier early with a tier stone each go through a confirmation popup.
//
// The selection is item `currentItemId` of tier list `currentTier` of category
// `currentCategoryId`; for weapons the position in a tier list is the sub-category. It lives as
// long as the screen; everything durable is in the item records.
//
// Every confirm handler re-checks what it sells before it takes anything: an owned item is not
// sold again, an item at its top level is not upgraded, a price of −1 (not for sale) or an
// upgrade without a soul price is never paid, and stones are spent only on an upgrade that
// happens. The popups stop responding while they fade out, so a double tap pays once.

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "foundation/setup_manager.h"
#include "progression/dresser.h"
#include "skeleton/skeleton_component.h"
#include "ui/buy_popup.h"
#include "ui/loading_object.h"
#include "ui/pop_up.h"

namespace game {

class ItemsPanel;

class CategoryButton : public engine::Component {
 public:
  engine::Ref<ItemsPanel> itemsPanel;
  int categoryIndex = 0;  // the category it shows (a component's id() is its handle)
  engine::Ref<engine::UiImage> icon;
  engine::Ref<engine::UiImage> bg;
  std::string normalBg, activatedBg;      // background pictures (empty: the plain panel shape)
  std::string normalIcon, activatedIcon;  // icon pictures, set by the panel

  // Shows the category.
  void ButtonPressed();
  // The look of the selected (true) or an unselected category.
  void ShowSelected(bool selected);

  bool CallMethod(std::string_view name, const std::any& arg) override;
};

class TierButton : public engine::Component {
 public:
  engine::Ref<engine::UiImage> image;
  engine::Ref<engine::Text> text;
  engine::ObjectRef lockObj;

  // Selected: the highlight colour with black text; otherwise black with highlight text.
  void Activate(bool isActive);
};

class StatDescriptionPopup : public PopUp {
 public:
  engine::Ref<Dresser> dresser;
  engine::Ref<engine::SkeletonComponent> anim;
  std::string statId;

  // Explains the stat; the special moves and the block play their animation on the figure.
  void Open(std::string id);
  void Open() override { Open(statId); }
  // Gives the figure its hat and weapon back and lets it idle again.
  void Close() override;

  bool CallMethod(std::string_view name, const std::any& arg) override;
};

class ItemStat : public engine::Component {
 public:
  engine::Ref<engine::UiImage> icon;
  engine::Ref<engine::Text> value;
  std::string statId;  // the stat it shows
  engine::Ref<StatDescriptionPopup> pop;

  void OnButtonClick();

  bool CallMethod(std::string_view name, const std::any& arg) override;
};

class ItemsPanel : public engine::Component {
 public:
  using Item = SetupManager::Item;
  using ItemCategory = SetupManager::ItemCategory;

  static ItemsPanel* instance();

  // The highlight colour of selected tiers and of names in texts (#B84E00).
  static constexpr engine::Color kHighlight = engine::Color::FromBytes(184, 78, 0);
  // Prices the player cannot pay are shown in this colour.
  static constexpr engine::Color kShort = engine::Color::FromBytes(235, 64, 52);
  // The pack item of the tier stone; an item's upgrade stone is its sub-category + 5.
  static constexpr int kTierStone = 9;
  static constexpr int kUpgradeStoneOffset = 5;

  // ---- scene content ----
  std::vector<engine::Ref<TierButton>> tierButtons;  // at least four
  engine::Ref<engine::Text> itemNameText, itemDescriptionText;
  engine::ObjectRef buyButton, equipButton, playButtons;
  std::vector<engine::ObjectRef> upgradePanels;  // five entries
  std::vector<engine::Ref<ItemStat>> itemStatContainers;
  engine::Ref<engine::Text> scoreMultiplierText;
  engine::Ref<Dresser> playerDresser;
  engine::Ref<engine::SkeletonComponent> playerShowcaseAnim;
  // Makes one copy of the category button template under the template's parent.
  std::function<CategoryButton*(engine::GameObject& parent)> categoryButtonTemplate;
  engine::ObjectRef categoryButtonParent;
  bool itemsToggled = true;
  engine::Ref<LoadingObject> loadingObject;

  engine::Ref<BuyPopup> buyPopup;      // entry 0: the soul price
  engine::Ref<BuyPopup> upgradePopup;  // entry 0: souls, entry 1: upgrade stones
  engine::Ref<PopUp> buyWithJadePopup;
  engine::Ref<PopUp> tierUpgradePopup;
  engine::Ref<engine::Text> jadePopupPriceAmount;
  engine::Ref<engine::Button> jadeBuyButton;
  engine::Ref<engine::Button> tierUpgradeButton;
  engine::Ref<engine::UiImage> upgradeStoneImage;
  // Optional: the tier popup's stone stock text and the upgrade stone stock text.
  engine::Ref<engine::Text> tierStoneAmountText;
  engine::Ref<engine::Text> upgradeStoneStockText;
  // Optional: the upgrade button's price label (the soul price, or the stone count beyond
  // level 3), so the reason an upgrade is out of reach shows before the popup opens.
  engine::Ref<engine::Text> upgradePriceText;
  // Optional: the buy button's price and its currency icon, so what an item costs (in red when
  // it cannot be paid) shows before the popup opens.
  engine::Ref<engine::Text> buyPriceText;
  engine::Ref<engine::UiImage> buyPriceIcon;
  // The colour of a price that can be paid.
  engine::Color priceColor = engine::Color::FromBytes(233, 238, 248);

  // Optional: the button that opens the tier popup, shown only for a weapon with a tier the
  // tier stone can open.
  engine::ObjectRef tierUnlockButton;

  // ---- run time ----
  std::vector<engine::Ref<CategoryButton>> categoryObjects;
  std::deque<ItemCategory>* categories = nullptr;  // taken at initialisation
  int currentCategoryId = 0;
  int currentTier = 0;
  int currentItemId = 0;
  int currentItemState = 0;

  // Creates the category buttons, initialises 0.1 s later, and asks for the player data when
  // the player has a social id.
  void OnStart() override;
  void OnCreated() override;
  void OnDestroyed() override;

  void Initialize();
  void ChangeCategory(int categoryId);
  void ChangeTier(int newTier);
  void ChangeItem(int side);
  void UpdateItem();
  void UpdateTierButtons();
  void UpdateStatBar();
  void UpdateStats();
  void UpdateItemButtons(int state);
  void UpdateCategoryButtons();
  void UpdateUpgradeButtons(int state);

  void EquipItem();
  void NextTierButtonPressed();
  void Dress();
  void ShopClicked();
  void PacksClicked();
  void Back();
  void SurvivalClicked();
  void RankingsClicked(bool showDaily);

  void OpenBuyPopup();
  void OpenBuyWithSoulPopup();
  void OpenBuyWithJadePopup();
  void BuyWithSoul();
  void BuyWithJade();
  void UpgradeButtonPressed();
  void OpenUpgradePopup();
  void UpgradeItem(bool withSoul);
  void TierUpgradeButtonPressed();
  void OpenTierUpgradePopup();
  void TierUpgrade();

  // The current item; nullptr before initialisation or when the selection names nothing.
  Item* CurrentItem() const;
  ItemCategory* CurrentCategory() const;
  int GetSoulPrice() const;
  int GetJadePrice() const;
  int GetUpgradePrice() const;
  static int GetUpgradePrice(const Item& item);
  // The upgrade stone of an item and the tier stone; nullptr when the list has no such entry.
  static SetupManager::PackItem* UpgradeStoneOf(const Item& item);
  static SetupManager::PackItem* TierStone();
  // Whether tier position `t` of the current sub-category may be shown.
  bool TierAccessible(int t) const;

  bool CallMethod(std::string_view name, const std::any& arg) override;

 private:
  void BuyItem();
  void ShowBuyPrice();
  void LeaderboardEntry();
  // The item at `position` of tier list `t` of the current category, or nullptr.
  Item* ItemAt(int t, int position) const;
  bool initialized_ = false;
};

}  // namespace game

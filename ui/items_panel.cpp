/*
 * Drives the item screen, where the player browses categories, tiers and items, previews them on a
 * dressed figure, and buys, equips or upgrades them. The selection is three indices,
 * currentCategoryId, currentTier and currentItemId, which CurrentItem resolves into the profile's
 * own configuration, so changes to an item act on the profile directly. Initialize must find that
 * configuration before anything can be selected. After a change of selection, UpdateItem redraws
 * the texts, the figure, the buttons and the stats. Payments check ownership and price again when
 * they run, whatever the popup showed, and commit the cost together with the gain.
 */
#include "ui/items_panel.h"

#include <string>

#include "foundation/economy_manager.h"
#include "foundation/service_seams.h"
#include "foundation/tool_manager.h"
#include "foundation/translator.h"
#include "store/shop_manager.h"

namespace game {

namespace {

// These are positions in the configuration's itemCategories, since currentCategoryId indexes that
// list. Their order matters too: UpdateItem tests kCapes to kPoses as one range.
constexpr int kWeapons = 0, kHats = 1, kBracelets = 2, kCapes = 3, kSkins = 4, kPoses = 5;

// The slot belongs to the engine's globals and holds a plain pointer, so OnCreated and OnDestroyed
// have to keep it in step with the panel's life.
ItemsPanel*& Instance() {
  return engine::Engine::Current().Globals<ItemsPanel*>();
}

std::string HighlightHex() {
  return "#B84E00FF";
}

void SetShown(const engine::ObjectRef& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.get()) t->text = std::move(value);
}

// A price label reads in its own colour when it can be paid and in red when it cannot.
void SetPriceLook(engine::Text* text, bool affordable, engine::Color normal) {
  if (text) text->color = affordable ? normal : ItemsPanel::kShort;
}

// State 1 means owned; UpdateItemButtons takes state 0 as still to be bought.
bool Owned(const SetupManager::Item& item) {
  return item.purchaseState == 1;
}

}  // namespace

// ---- category, tier and stat buttons -----------------------------------------------------------

void CategoryButton::ButtonPressed() {
  if (ItemsPanel* panel = itemsPanel.get()) panel->ChangeCategory(categoryIndex);
}

// An empty picture name keeps the image already there, so a button without separate artwork still
// shows its selection through the background colour.
void CategoryButton::ShowSelected(bool selected) {
  if (engine::UiImage* b = bg.get()) {
    const std::string& picture = selected ? activatedBg : normalBg;
    if (!picture.empty()) b->picture = picture;
    b->color = selected ? ItemsPanel::kHighlight : engine::Color::FromBytes(23, 28, 58);
  }
  if (engine::UiImage* i = icon.get()) {
    const std::string& picture = selected ? activatedIcon : normalIcon;
    if (!picture.empty()) i->picture = picture;
  }
}

bool CategoryButton::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<CategoryButton> table(
      engine::Method("ButtonPressed", &CategoryButton::ButtonPressed));
  return table.Call(*this, name, arg);
}

// The two colours swap places between image and text, which keeps the label readable in both
// states.
void TierButton::Activate(bool isActive) {
  if (engine::UiImage* i = image.get())
    i->color = isActive ? ItemsPanel::kHighlight : engine::Color{0, 0, 0, 1};
  if (engine::Text* t = text.get())
    t->color = isActive ? engine::Color{0, 0, 0, 1} : ItemsPanel::kHighlight;
}

// Three stats have a demonstration animation, and for those the hat and weapon are hidden first.
// Other ids leave the figure as it was and change only the texts.
void StatDescriptionPopup::Open(std::string id) {
  std::string animation;
  if (id == "shock") animation = "LightningGod";
  if (id == "slowTime") animation = "StopTime";
  if (id == "block") animation = "Block";
  if (!animation.empty()) {
    if (Dresser* d = dresser.get()) {
      d->SetHatVisible(false);
      d->SetWeaponVisible(false);
    }
    if (engine::SkeletonComponent* a = anim.get(); a && a->HasData()) {
      a->state().ClearTracks();
      a->state().SetAnimation(0, animation, true);
    }
  }
  // The id is moved away here, so the lines below must read statId. Keeping it also lets
  // CallMethod reopen the popup without an argument.
  statId = std::move(id);
  PopUp::Open();
  SetText(title, Translator::TranslateText(statId + "Name"));
  SetText(description, Translator::TranslateText(statId + "Description"));
}

// Undoes the demonstration whichever stat was shown: hat and weapon come back and the figure
// returns to its idle loop.
void StatDescriptionPopup::Close() {
  if (Dresser* d = dresser.get()) {
    d->SetHatVisible(true);
    d->SetWeaponVisible(true);
  }
  if (engine::SkeletonComponent* a = anim.get(); a && a->HasData())
    a->state().SetAnimation(0, "GeneralIdle", true);
  PopUp::Close();
}

bool StatDescriptionPopup::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<StatDescriptionPopup> table(
      engine::Method("Open", static_cast<void (StatDescriptionPopup::*)(std::string)>(
                                 &StatDescriptionPopup::Open)),
      engine::Method("Close", &StatDescriptionPopup::Close));
  // This case comes before the table because the table's Open takes a string. A bare Open
  // describes the last stat again.
  if (name == "Open" && !arg.has_value()) {
    Open(statId);
    return true;
  }
  return table.Call(*this, name, arg) || PopUp::CallMethod(name, arg);
}

void ItemStat::OnButtonClick() {
  if (StatDescriptionPopup* p = pop.get()) p->Open(statId);
}

bool ItemStat::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<ItemStat> table(
      engine::Method("OnButtonClick", &ItemStat::OnButtonClick));
  return table.Call(*this, name, arg);
}

// ---- the panel ---------------------------------------------------------------------------------

ItemsPanel* ItemsPanel::instance() {
  // The check for a current engine comes first, as the slot lives in that engine; without one the
  // answer is nullptr.
  return engine::Engine::HasCurrent() ? Instance() : nullptr;
}

void ItemsPanel::OnCreated() {
  Instance() = this;
}

void ItemsPanel::OnDestroyed() {
  // The slot is cleared only if it still names this panel. When a new panel was created before the
  // old one went away, the new one stays registered.
  if (Instance() == this) Instance() = nullptr;
}

void ItemsPanel::OnStart() {
  // UpdateCategoryButtons appends to this list and ChangeCategory uses the category index as a
  // position in it, so leftovers would highlight the wrong button.
  categoryObjects.clear();
  Invoke("Initialize", 0.1);
  if (!SetupManager::S().socialId.empty()) RequestPlayerData();
}

// Without a configuration, or with an empty one, the panel stays uninitialised and categories
// keeps its earlier value. The buttons are made before ChangeCategory(0) so that the first one can
// be highlighted.
void ItemsPanel::Initialize() {
  SetupManager::ConfigRoot* data = SetupManager::S().data.get();
  if (!data || data->itemCategories.empty()) return;
  // This borrows the profile's list and does not copy it, so the configuration has to outlive its
  // use by the panel.
  categories = &data->itemCategories;
  UpdateCategoryButtons();
  initialized_ = true;
  ChangeCategory(0);
  UpdateTierButtons();
}

SetupManager::ItemCategory* ItemsPanel::CurrentCategory() const {
  if (!categories || currentCategoryId < 0 ||
      currentCategoryId >= static_cast<int>(categories->size()))
    return nullptr;
  return &(*categories)[static_cast<size_t>(currentCategoryId)];
}

// Any index outside the category answers nullptr. Callers rely on this when they ask for the tier
// below: with currentTier 0 they pass -1 and get no item instead of a bad read.
SetupManager::Item* ItemsPanel::ItemAt(int t, int position) const {
  const ItemCategory* c = CurrentCategory();
  if (!c || t < 0 || t >= static_cast<int>(c->tier.size()) || position < 0) return nullptr;
  const auto& list = c->tier[static_cast<size_t>(t)];
  return position < static_cast<int>(list.size()) ? list[static_cast<size_t>(position)] : nullptr;
}

SetupManager::Item* ItemsPanel::CurrentItem() const {
  return ItemAt(currentTier, currentItemId);
}

void ItemsPanel::UpdateCategoryButtons() {
  engine::GameObject* parent = categoryButtonParent.get();
  if (!categories || !parent || !categoryButtonTemplate) return;
  for (int i = 0; i < static_cast<int>(categories->size()); ++i) {
    CategoryButton* button = categoryButtonTemplate(*parent);
    if (!button) continue;
    button->gameObject().transform().localScale = {1, 1, 1};
    button->categoryIndex = i;
    button->itemsPanel = this;
    const std::string& id = (*categories)[static_cast<size_t>(i)].id;
    // The picture names derive from the category id: an id of abc gives the picture abc, and abcS
    // for the selected state.
    button->normalIcon = "Graphics/Menu/InventoryCategories/" + id;
    button->activatedIcon = button->normalIcon + "S";
    if (engine::UiImage* icon = button->icon.get())
      icon->SetPictureAtNativeSize(button->normalIcon);
    button->ShowSelected(false);
    categoryObjects.push_back(button);
    button->gameObject().SetActive(true);
  }
}

// Selects a category and moves to the equipped item in it. The old button is dimmed before the
// index changes and the new one lit after, because both are looked up through currentCategoryId.
void ItemsPanel::ChangeCategory(int categoryId) {
  if (!categories || categoryId < 0 || categoryId >= static_cast<int>(categories->size())) return;
  Dresser* dresser = playerDresser.get();
  engine::SkeletonComponent* showcase = playerShowcaseAnim.get();
  if (categoryId != kPoses && showcase && showcase->HasData()) {
    showcase->state().ClearTracks();
    showcase->state().SetAnimation(0, "GeneralIdle", true);
  }
  // Poses are shown with empty hands, so the weapon is hidden for that category and comes back on
  // leaving it.
  if (dresser) dresser->SetWeaponVisible(categoryId != kPoses);

  auto button = [&](int i) -> CategoryButton* {
    return i >= 0 && i < static_cast<int>(categoryObjects.size())
               ? categoryObjects[static_cast<size_t>(i)].get()
               : nullptr;
  };
  if (CategoryButton* old = button(currentCategoryId)) old->ShowSelected(false);
  currentCategoryId = categoryId;
  if (CategoryButton* now = button(currentCategoryId)) now->ShowSelected(true);

  // The figure is reset to the full outfit or to none before UpdateItem, at the end, puts the
  // browsed item on it.
  if (dresser) {
    if (itemsToggled)
      dresser->DressAll();
    else
      dresser->UndressAll();
  }

  ItemCategory& category = *CurrentCategory();
  const std::string& equipped = category.EquippedOrFirst().id;
  currentItemId = 0;
  currentTier = 0;
  // The tier is searched before the position, because the position is counted within that tier's
  // list. If the equipped id is not found, both stay 0.
  for (int t = 0; t < static_cast<int>(category.tier.size()); ++t)
    for (const Item* item : category.tier[static_cast<size_t>(t)])
      if (item->id == equipped) currentTier = t;
  // currentTier already holds the equipped tier, so even if ChangeTier refuses it, the tier is
  // kept and its button lit. The redraw inside ChangeTier still uses position 0; the UpdateItem
  // below shows the final one.
  if (category.numberOfTiers > 1) ChangeTier(currentTier);
  const auto& list = category.tier[static_cast<size_t>(currentTier)];
  for (int i = 0; i < static_cast<int>(list.size()); ++i)
    if (list[static_cast<size_t>(i)]->id == equipped) currentItemId = i;

  UpdateStatBar();
  UpdateItem();
}

bool ItemsPanel::TierAccessible(int t) const {
  const ItemCategory* category = CurrentCategory();
  const Item* item = CurrentItem();
  // Only positions the category has: a tier beyond the last is never read.
  if (!category || !item || t < 0 || t >= category->numberOfTiers || !ItemAt(t, currentItemId))
    return false;
  // A locked tier still counts as accessible once the item one tier down, at the same position,
  // has passed level 3. For example, tier index 1 opens when the item in tier 0 is at level 4, but
  // not at level 3. A locked tier 0 has nothing below it and stays shut.
  if (!category->categoryTierLocks.Get(item->subCategory, t)) return true;
  const Item* below = ItemAt(t - 1, currentItemId);
  return t > 0 && below && below->level > 3;
}

// All buttons are dimmed first, then the one for the resulting tier is lit. A refused tier leaves
// currentTier alone, so the previous button lights up again.
void ItemsPanel::ChangeTier(int newTier) {
  for (auto& button : tierButtons)
    if (TierButton* b = button.get()) b->Activate(false);
  if (TierAccessible(newTier)) {
    currentTier = newTier;
    UpdateItem();
  }
  if (currentTier >= 0 && currentTier < static_cast<int>(tierButtons.size()))
    if (TierButton* b = tierButtons[static_cast<size_t>(currentTier)].get()) b->Activate(true);
}

void ItemsPanel::NextTierButtonPressed() {
  // On the last tier this asks for an index equal to numberOfTiers, which TierAccessible refuses,
  // so the view stays where it is.
  ChangeTier(currentTier + 1);
}

// Shows a button for each tier the category has, with its label when open or its lock when shut.
// This refresh can also change the profile, as the unlocking below happens here.
void ItemsPanel::UpdateTierButtons() {
  const ItemCategory* category = CurrentCategory();
  Item* item = CurrentItem();
  if (!category || !item) return;
  for (int i = 0; i < static_cast<int>(tierButtons.size()); ++i) {
    TierButton* button = tierButtons[static_cast<size_t>(i)].get();
    if (!button) continue;
    const bool shown = category->numberOfTiers > 1 && i < category->numberOfTiers;
    button->gameObject().SetActive(shown);
    if (!shown) continue;
    bool open = !category->categoryTierLocks.Get(item->subCategory, i);
    if (!open && i >= 1) {
      const Item* below = ItemAt(i - 1, currentItemId);
      // Level 4 in the tier below earns this tier, the same threshold as in TierAccessible.
      // UnlockTier records it, so the lock need not depend on that level afterwards.
      if (below && below->level >= 4) {
        item->UnlockTier();
        open = true;
      }
    }
    if (engine::Text* t = button->text.get()) t->gameObject().SetActive(open);
    SetShown(button->lockObj, !open);
  }
  // The tier stone button is for weapons, and a locked tier of 0 is taken to mean that nothing is
  // left to open.
  SetShown(tierUnlockButton, currentCategoryId == kWeapons && item->GetLockedTier() > 0);
}

// Steps through the items of the tier and wraps at both ends: with 3 items, +1 from position 2
// gives 0 and -1 from 0 gives 2. A larger step past an end also lands on the first or last item,
// not a remainder.
void ItemsPanel::ChangeItem(int side) {
  const ItemCategory* category = CurrentCategory();
  if (!category) return;
  const int count = static_cast<int>(category->tier[static_cast<size_t>(currentTier)].size());
  if (count == 0) return;
  currentItemId += side;
  if (currentItemId < 0) currentItemId = count - 1;
  if (currentItemId >= count) currentItemId = 0;
  if (category->numberOfTiers > 1) {
    const Item* chosen = CurrentItem();
    // If the equipped item belongs to the same subcategory as the chosen one, the view jumps to
    // its tier. The subcategory serves as the position within a tier here.
    for (int t = 0; t < category->numberOfTiers && chosen; ++t) {
      const Item* candidate = ItemAt(t, chosen->subCategory);
      if (candidate && candidate->id == category->EquippedOrFirst().id) ChangeTier(t);
    }
    const Item* now = CurrentItem();
    const Item* below = ItemAt(currentTier - 1, currentItemId);
    // The tier kept from the previous item may be locked for this one. If the item below has not
    // passed level 3 either, the view falls back to the first tier. An item's tier counts from 1,
    // unlike currentTier, hence the minus 1.
    if (currentTier > 0 && now &&
        category->categoryTierLocks.Get(now->subCategory, now->tier - 1) && below &&
        below->level <= 3)
      ChangeTier(0);
  }
  UpdateItem();
}

// Redraws all that depends on the selected item. It changes no selection itself, so it can be
// called again after a purchase or an upgrade.
void ItemsPanel::UpdateItem() {
  Item* item = CurrentItem();
  if (!item) return;
  currentItemState = item->purchaseState;
  UpdateItemButtons(currentItemState);

  const std::string name = Translator::TranslateText(item->id + "Name");
  const std::string coloured = "<COLOR=" + HighlightHex() + ">" + name + "</COLOR>";
  // The level is shown only for items that can gain one; with a maxLevel of 1 the coloured name
  // stands alone.
  SetText(itemNameText, item->maxLevel > 1 ? Translator::TranslateText("LVL") +
                                                 std::to_string(item->level) + " " + coloured
                                           : coloured);
  std::string description = Translator::TranslateText(item->id + "Description");
  if (currentCategoryId >= kCapes && currentCategoryId <= kPoses)
    description += "\n<COLOR=" + HighlightHex() + ">" +
                   Translator::TranslateText("ChanceToDropFromPacks") + "</COLOR>";
  SetText(itemDescriptionText, description);

  if (Dresser* d = playerDresser.get()) {
    // The first three categories clear their own slot before dressing, so the item previewed
    // before does not stay on the figure. An item may fill several slots, such as one for each
    // hand.
    switch (currentCategoryId) {
      case kWeapons:
        d->UndressWeapon();
        for (const std::string& slot : item->wieldSlots) d->DressItem(slot, item->id);
        break;
      case kHats:
        d->UndressHat();
        for (const std::string& slot : item->wieldSlots) d->DressItem(slot, item->id);
        break;
      case kBracelets:
        d->UndressBracelet();
        for (const std::string& slot : item->wieldSlots) d->DressItem(slot, item->id);
        break;
      case kCapes:
        d->ToggleCloak(true, item);
        break;
      case kSkins:
        d->ToggleSkin(true, item);
        break;
      case kPoses:
        d->UndressWeapon();
        if (engine::SkeletonComponent* a = playerShowcaseAnim.get(); a && a->HasData())
          a->state().SetAnimation(0, item->id, true);
        break;
      default:
        break;
    }
  }
  UpdateStats();
  UpdateTierButtons();
}

// All three groups are hidden first, then one is shown: buy for state 0, play when the item is the
// equipped one, equip otherwise. The equipped test compares addresses, which works because both
// sides point into the same configuration.
void ItemsPanel::UpdateItemButtons(int state) {
  UpdateUpgradeButtons(state);
  SetShown(buyButton, false);
  SetShown(playButtons, false);
  SetShown(equipButton, false);
  const ItemCategory* category = CurrentCategory();
  const Item* item = CurrentItem();
  if (state == 0) {
    SetShown(buyButton, true);
    ShowBuyPrice();
  } else if (category && item && &category->EquippedOrFirst() == item)
    SetShown(playButtons, true);
  else
    SetShown(equipButton, true);
}

void ItemsPanel::ShowBuyPrice() {
  const Item* item = CurrentItem();
  engine::Text* text = buyPriceText.get();
  if (!item || !text) return;
  // A non-zero jade price decides the currency, and the soul price is then not consulted.
  // OpenBuyPopup and BuyWithSoul follow the same rule.
  const bool jades = item->jadePrice != 0;
  const int price = jades ? GetJadePrice() : GetSoulPrice();
  const EconomyManager& wallet = *EconomyManager::GetInstance();
  const bool payable =
      SetupManager::IsForSale(price) && (jades ? wallet.jades : wallet.souls) >= price;
  text->text = SetupManager::IsForSale(price) ? ToolManager::SetNumberFormat(price) : "-";
  SetPriceLook(text, payable, priceColor);
  if (engine::UiImage* icon = buyPriceIcon.get())
    icon->picture = jades ? "Graphics/Menu/Jade" : "Graphics/Menu/Soul";
}

// Panel 0 is switched apart from panels 1 to 4, of which one is on at a time. It goes off for an
// item not owned or without levels, and then the others are left as they were.
void ItemsPanel::UpdateUpgradeButtons(int state) {
  auto entry = [&](int i, bool shown) {
    if (i < static_cast<int>(upgradePanels.size()))
      SetShown(upgradePanels[static_cast<size_t>(i)], shown);
  };
  const Item* item = CurrentItem();
  if (!item || state == 0 || item->maxLevel <= 1) {
    entry(0, false);
    return;
  }
  for (int i = 1; i < 5; ++i) entry(i, false);
  const int l = item->level, m = item->maxLevel;
  // Weapons in the first three tiers have their own scheme. With a maxLevel of 5, levels up to 3
  // show panel 1, level 4 shows panel 3 and level 5 shows panel 2. Other items show panel 1 below
  // the maximum and panel 4 at it.
  const bool weaponRule = currentCategoryId == kWeapons && currentTier <= 2;
  if (!weaponRule) {
    entry(1, l < m);
    entry(2, false);
    entry(3, false);
    entry(4, l >= m);
  } else if (l >= m) {
    entry(1, false);
    entry(2, true);
    entry(3, false);
    entry(4, false);
  } else if (l > 3) {
    entry(1, false);
    entry(2, false);
    entry(3, true);
    entry(4, false);
  } else {
    entry(1, true);
    entry(2, false);
    entry(3, false);
    entry(4, false);
  }
  entry(0, true);
  if (engine::Text* price = upgradePriceText.get(); price && l >= m) price->text.clear();
  if (engine::Text* price = upgradePriceText.get(); price && l < m) {
    const int souls = GetUpgradePrice();
    const SetupManager::PackItem* stone = UpgradeStoneOf(*item);
    const int stones = GetUpgradePrice(*item);
    // A soul price of 0 means that souls cannot pay for this level, so the label gives the number
    // and name of the stones instead. A missing stone entry leaves the name empty and the price
    // red.
    if (souls > 0) {
      price->text = ToolManager::SetNumberFormat(souls);
      SetPriceLook(price, EconomyManager::GetInstance()->souls >= souls, priceColor);
    } else {
      price->text = std::to_string(stones) + " × " +
                    (stone ? Translator::TranslateText(stone->id + "Name") : std::string());
      SetPriceLook(price, stone && stone->amount >= stones, priceColor);
    }
  }
}

// Fits the fixed row of stat slots to the category: slots beyond its stats are hidden, the rest
// take their id and icon. The id stored here is what ItemStat passes to the description popup when
// pressed.
void ItemsPanel::UpdateStatBar() {
  const ItemCategory* category = CurrentCategory();
  for (size_t k = 0; k < itemStatContainers.size(); ++k) {
    ItemStat* stat = itemStatContainers[k].get();
    if (!stat) continue;
    const bool shown = category && k < category->stats.size();
    stat->gameObject().SetActive(shown);
    if (!shown) continue;
    stat->statId = category->stats[k];
    if (engine::UiImage* icon = stat->icon.get())
      icon->SetPictureAtNativeSize("Graphics/Menu/StatIcons/" + stat->statId);
  }
}

void ItemsPanel::UpdateStats() {
  const ItemCategory* category = CurrentCategory();
  const Item* item = CurrentItem();
  if (category && item)
    for (size_t s = 0; s < category->stats.size() && s < itemStatContainers.size(); ++s)
      if (ItemStat* stat = itemStatContainers[s].get())
        SetText(stat->value, std::to_string(item->GetStat(static_cast<int>(s))));
  SetText(scoreMultiplierText, std::to_string(SetupManager::S().mastery));
}

void ItemsPanel::EquipItem() {
  Item* item = CurrentItem();
  // The screen equips only what the player owns.
  if (!item || !Owned(*item)) return;
  item->Equip();
  // State 1 is passed because the item is known to be owned, which swaps the equip button for the
  // play buttons.
  UpdateItemButtons(1);
}

void ItemsPanel::Dress() {
  if (Dresser* d = playerDresser.get()) d->DressAll();
}

// ---- navigation --------------------------------------------------------------------------------

void ItemsPanel::ShopClicked() {
  ShopManager::OpenStore();
}

void ItemsPanel::PacksClicked() {
  RequestSceneLoad(4);
}

void ItemsPanel::Back() {
  RequestSceneLoad(0);
}

void ItemsPanel::SurvivalClicked() {
  RequestSceneLoad(2);
}

// The loading object is shown first because signing in answers later. A player already signed in
// goes straight to the leaderboards.
void ItemsPanel::RankingsClicked(bool) {
  if (engine::GameObject* o = loadingObject ? &loadingObject->gameObject() : nullptr)
    o->SetActive(true);
  if (SocialIsSignedIn()) {
    LeaderboardEntry();
    return;
  }
  // The callback holds a Ref, not this, since the player may have left the screen before the
  // sign-in answers. The reference is then empty and the answer is dropped.
  engine::Ref<ItemsPanel> self(this);
  SocialSignIn([self](bool success) {
    ItemsPanel* panel = self.get();
    if (!panel) return;
    if (LoadingObject* l = panel->loadingObject.get()) l->Close();
    if (success) panel->LeaderboardEntry();
  });
}

void ItemsPanel::LeaderboardEntry() {
  EnterLeaderboards();
}

// ---- prices ------------------------------------------------------------------------------------

int ItemsPanel::GetSoulPrice() const {
  // Weapons are priced by their tier, other items by their own coinPrice. Without an item the
  // answer is -1.
  const Item* item = CurrentItem();
  if (!item) return -1;
  return item->categoryIndex == kWeapons ? SetupManager::GetLinearWeaponTierSoulPrice(item->tier)
                                         : item->coinPrice;
}

int ItemsPanel::GetJadePrice() const {
  const Item* item = CurrentItem();
  return item ? item->jadePrice : 0;
}

// Answers the soul price of the next level, or 0 when souls cannot buy it, which callers must test
// before charging. Souls reach no further than level 3: a hat at level 3 costs 50000 * 3 = 150000,
// and at level 4 the answer is 0.
int ItemsPanel::GetUpgradePrice() const {
  const Item* item = CurrentItem();
  if (!item || item->level > 3) return 0;
  switch (item->categoryIndex) {
    case kWeapons:
      return SetupManager::GetLinearWeaponUpgradeSoulPrice(item->tier, item->level);
    case kHats:
    case kBracelets:
      return 50000 * item->level;
    default:
      return 0;
  }
}

// This overload counts stones, not souls. An item of tier 3 at level 2 needs 5 * (2 * 3 / 2) + 3 *
// 2 = 21, while tier 1 at level 1 needs 0 + 1 = 1.
int ItemsPanel::GetUpgradePrice(const Item& item) {
  // Five for every tier below the item's own, then the tier for every level it has.
  return 5 * ((item.tier - 1) * item.tier / 2) + item.tier * item.level;
}

// Each subcategory has its own stone, placed in packItems from kUpgradeStoneOffset on. The pointer
// leads to the profile's entry, so Use on it lowers the real stock. It is nullptr when the
// configuration has no such entry.
SetupManager::PackItem* ItemsPanel::UpgradeStoneOf(const Item& item) {
  SetupManager::ConfigRoot* data = SetupManager::S().data.get();
  const int index = item.subCategory + kUpgradeStoneOffset;
  if (!data || index < 0 || index >= static_cast<int>(data->packItems.size())) return nullptr;
  return &data->packItems[static_cast<size_t>(index)];
}

SetupManager::PackItem* ItemsPanel::TierStone() {
  SetupManager::ConfigRoot* data = SetupManager::S().data.get();
  if (!data || kTierStone >= static_cast<int>(data->packItems.size())) return nullptr;
  return &data->packItems[kTierStone];
}

// ---- buying ------------------------------------------------------------------------------------

void ItemsPanel::OpenBuyPopup() {
  const Item* item = CurrentItem();
  if (!item || Owned(*item)) return;
  if (item->jadePrice != 0)
    OpenBuyWithJadePopup();
  else
    OpenBuyWithSoulPopup();
}

void ItemsPanel::OpenBuyWithSoulPopup() {
  const Item* item = CurrentItem();
  BuyPopup* popup = buyPopup.get();
  if (!item || !popup) return;
  const int price = GetSoulPrice();
  const bool payable =
      SetupManager::IsForSale(price) && EconomyManager::GetInstance()->souls >= price;
  SetText(popup->title, Translator::TranslateText(item->id + "Name"));
  // The popup opens even when the price cannot be paid; the confirm button is disabled instead, so
  // the player still sees the cost.
  if (!popup->buttons.empty())
    if (engine::Button* b = popup->buttons[0].get()) b->interactable = payable;
  if (!popup->amounts.empty()) {
    engine::Text* amount = popup->amounts[0].get();
    if (amount)
      amount->text =
          SetupManager::IsForSale(price) ? ToolManager::SetNumberFormat(price) : std::string("-");
    SetPriceLook(amount, payable, priceColor);
  }
  popup->Open();
}

void ItemsPanel::OpenBuyWithJadePopup() {
  const Item* item = CurrentItem();
  PopUp* popup = buyWithJadePopup.get();
  if (!item || !popup) return;
  const int price = GetJadePrice();
  // A price of 0 means the item is not sold for jades, so it must not pass as affordable.
  const bool payable = price > 0 && EconomyManager::GetInstance()->jades >= price;
  SetText(popup->title, Translator::TranslateText(item->id + "Name"));
  if (engine::Button* b = jadeBuyButton.get()) b->interactable = payable;
  if (engine::Text* amount = jadePopupPriceAmount.get()) {
    amount->text = std::to_string(price);
    SetPriceLook(amount, payable, priceColor);
  }
  popup->Open();
}

void ItemsPanel::BuyWithSoul() {
  const Item* item = CurrentItem();
  // Only an item not owned yet, sold for souls, at a price that exists.
  if (!item || Owned(*item) || item->jadePrice != 0) return;
  // The price and the item in one commit: a game killed or a disk failing in between neither
  // takes the souls without the item nor gives the item for nothing.
  engine().prefs().Atomically([&] {
    // BuyItem runs only once the payment has gone through, so a refused payment leaves the item
    // untouched.
    if (SetupManager::TryPaySouls(GetSoulPrice())) BuyItem();
  });
}

void ItemsPanel::BuyWithJade() {
  const Item* item = CurrentItem();
  // This is read before the null check, which works because GetJadePrice answers 0 without an
  // item. The same 0 turns away items sold for souls.
  const int price = GetJadePrice();
  if (!item || Owned(*item) || price <= 0) return;
  engine().prefs().Atomically([&] {
    if (EconomyManager::GetInstance()->TryBuyWithJade(price)) BuyItem();
  });
}

// Expects the price to be paid already and runs inside the caller's commit. A bought item is
// equipped at once, so the buttons go straight to the play state.
void ItemsPanel::BuyItem() {
  Item* item = CurrentItem();
  if (!item) return;
  item->Buy();
  item->Equip();
  UpdateItemButtons(1);
}

// ---- upgrading ---------------------------------------------------------------------------------

void ItemsPanel::UpgradeButtonPressed() {
  OpenUpgradePopup();
}

void ItemsPanel::OpenUpgradePopup() {
  const Item* item = CurrentItem();
  BuyPopup* popup = upgradePopup.get();
  // Without an item, a popup, ownership or a level left to gain, the popup stays closed.
  if (!item || !popup || !Owned(*item) || item->level >= item->maxLevel) return;
  const int price = GetUpgradePrice();
  SetText(popup->title, Translator::TranslateText(item->id + "Name"));
  SetupManager::PackItem* stone = UpgradeStoneOf(*item);
  if (engine::UiImage* image = upgradeStoneImage.get(); image && stone)
    image->SetPictureAtNativeSize("Graphics/Stones/" + stone->id);
  // Entry 0 pays with souls and entry 1 with stones. The sizes are checked since the scene may
  // supply fewer buttons or texts.
  auto entry = [&](size_t i, bool enabled, std::string text) {
    if (i < popup->buttons.size())
      if (engine::Button* b = popup->buttons[i].get()) b->interactable = enabled;
    if (i < popup->amounts.size())
      if (engine::Text* t = popup->amounts[i].get()) {
        t->text = std::move(text);
        SetPriceLook(t, enabled, priceColor);
      }
  };
  if (item->level > 3 || price <= 0)
    entry(0, false, "-");
  else
    entry(0, EconomyManager::GetInstance()->souls >= price, ToolManager::SetNumberFormat(price));
  const int stones = GetUpgradePrice(*item);
  entry(1, stone && stone->amount >= stones, std::to_string(stones));
  if (engine::Text* stock = upgradeStoneStockText.get())
    stock->text = std::to_string(stone ? stone->amount : 0);
  popup->Open();
}

void ItemsPanel::UpgradeItem(bool withSoul) {
  Item* item = CurrentItem();
  // Only an owned item with a level to gain; nothing is taken for an upgrade that cannot happen.
  if (!item || !Owned(*item) || item->level >= item->maxLevel) return;
  // The price and the level in one commit, as for a purchase.
  bool paid = false;
  engine().prefs().Atomically([&] {
    if (withSoul) {
      // The price has to be taken before Upgrade, because it depends on the level the item has
      // now.
      const int price = GetUpgradePrice();
      if (price <= 0 || !SetupManager::TryPaySouls(price)) return;
    } else {
      SetupManager::PackItem* stone = UpgradeStoneOf(*item);
      const int stones = GetUpgradePrice(*item);
      // Returning here leaves only the lambda, so paid stays false and the outer method stops
      // without a redraw.
      if (!stone || stone->amount < stones) return;
      stone->Use(stones);
    }
    paid = true;
    item->Upgrade();
    item->Equip();
  });
  if (!paid) return;
  // Reaching level 4 may open the next tier, and this redraw is what records that, through
  // UpdateTierButtons.
  UpdateItem();
  UpdateUpgradeButtons(1);
  UpdateTierButtons();
}

// ---- the tier stone ----------------------------------------------------------------------------

void ItemsPanel::TierUpgradeButtonPressed() {
  OpenTierUpgradePopup();
}

void ItemsPanel::OpenTierUpgradePopup() {
  const Item* item = CurrentItem();
  PopUp* popup = tierUpgradePopup.get();
  if (!item || !popup) return;
  const int t = item->GetLockedTier();
  // The locked tier is an index from 0, while the title counts from 1: index 2 reads T3.
  SetText(popup->title, "T" + std::to_string(t + 1) + " " + item->getSubCategory());
  const SetupManager::PackItem* stone = TierStone();
  const bool payable = stone && stone->amount > 0;
  if (engine::Button* b = tierUpgradeButton.get()) b->interactable = payable;
  if (engine::Text* stock = tierStoneAmountText.get()) {
    stock->text = std::to_string(stone ? stone->amount : 0);
    SetPriceLook(stock, payable, priceColor);
  }
  popup->Open();
}

void ItemsPanel::TierUpgrade() {
  SetupManager::PackItem* stone = TierStone();
  Item* item = CurrentItem();
  if (!stone || !item || stone->amount <= 0) return;
  // The stone is spent even when nothing is left to open; the view then returns to tier 1. The
  // stone and the tier it opens go in one commit.
  engine().prefs().Atomically([&] {
    stone->Use(1);
    // The tier about to open must be read before UnlockTier changes the locks; ChangeTier then
    // moves the view to it.
    currentTier = item->GetLockedTier();
    item->UnlockTier();
  });
  UpdateTierButtons();
  ChangeTier(currentTier);
}

bool ItemsPanel::CallMethod(std::string_view name, const std::any& arg) {
  // These strings are the names by which calls from outside reach the panel, Initialize's delayed
  // call among them, so a renamed method must keep its string or have its callers changed too. The
  // table is static and shared by all panels.
  static const engine::MethodTable<ItemsPanel> table(
      engine::Method("Initialize", &ItemsPanel::Initialize),
      engine::Method("ChangeCategory", &ItemsPanel::ChangeCategory),
      engine::Method("ChangeTier", &ItemsPanel::ChangeTier),
      engine::Method("ChangeItem", &ItemsPanel::ChangeItem),
      engine::Method("EquipItem", &ItemsPanel::EquipItem),
      engine::Method("NextTierButtonPressed", &ItemsPanel::NextTierButtonPressed),
      engine::Method("Dress", &ItemsPanel::Dress),
      engine::Method("ShopClicked", &ItemsPanel::ShopClicked),
      engine::Method("PacksClicked", &ItemsPanel::PacksClicked),
      engine::Method("Back", &ItemsPanel::Back),
      engine::Method("SurvivalClicked", &ItemsPanel::SurvivalClicked),
      engine::Method("RankingsClicked", &ItemsPanel::RankingsClicked),
      engine::Method("OpenBuyPopup", &ItemsPanel::OpenBuyPopup),
      engine::Method("BuyWithSoul", &ItemsPanel::BuyWithSoul),
      engine::Method("BuyWithJade", &ItemsPanel::BuyWithJade),
      engine::Method("UpgradeButtonPressed", &ItemsPanel::UpgradeButtonPressed),
      engine::Method("UpgradeItem", &ItemsPanel::UpgradeItem),
      engine::Method("TierUpgradeButtonPressed", &ItemsPanel::TierUpgradeButtonPressed),
      engine::Method("TierUpgrade", &ItemsPanel::TierUpgrade));
  return table.Call(*this, name, arg);
}

}  // namespace game

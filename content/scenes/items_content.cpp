/*
 * Builds the shop screen where items are browsed, bought, equipped and upgraded, and ties its
 * widgets to one ItemsPanel. Category and stat buttons report to a component on their own object;
 * the other buttons name a method to call on the object that holds the panel. In return the panel
 * gets pointers and refs to the texts, buttons and popups it works with. The figure stands in the
 * world under its own camera, while the card and the popups are on the canvas. The panel must
 * exist first and the showcase second, because the stat popup copies the showcase pointers out of
 * the panel.
 */
#include "content/scenes/items_content.h"

#include <string>

#include "content/figures/fighter_figure.h"
#include "content/ui/ui_kit.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "engine/world_draw.h"
#include "foundation/translator.h"
#include "ui/buy_popup.h"
#include "ui/items_panel.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Takes a translation key, not a text to display. "MAX" and the tier names T1 to T4 are written
// directly below, so they read the same in every language.
std::string T(std::string_view key) {
  return Translator::TranslateText(key);
}

// The showcase stands left of the panel: the camera is zoomed in so the figure reads at the
// size of a person looking at their own fighter.
constexpr float kShowcaseHalfHeight = 2.1f;
// The 1080 design pixels cover the camera's full height of 2 × 2.1 = 4.2 units, so one unit is
// about 257 px. The figure's position and the backdrop's size derive from it, so a change of zoom
// leaves both where they were on the screen.
constexpr float kPixelsPerUnit = 1080.0f / (2 * kShowcaseHalfHeight);
constexpr Vec2 kShowcaseFeet{400, 215};  // design pixels

// Maps design pixels, counted from the lower left corner, to world units around the middle of the
// screen. The feet at (400, 215) become (-560 / 257.14, -325 / 257.14), about (-2.18, -1.26). This
// matches the screen only for a camera centred on the origin whose orthographicSize is
// kShowcaseHalfHeight.
engine::Vec3 ScreenToWorld(Vec2 p) {
  return {(p.x - 960) / kPixelsPerUnit, (p.y - 540) / kPixelsPerUnit, 0};
}

// A confirm button that runs `method` on the panel and then closes its popup.
engine::Button& Confirm(GameObject& frame, std::string name, const UiPlace& place,
                        std::string label, GameObject& panel, std::string method, PopUp& popup,
                        std::any argument = {}) {
  // `panel` is the object that carries the ItemsPanel, not the component itself. The method
  // travels as a string, so the compiler does not notice when a method of the panel is renamed.
  engine::Button& b = UiButton(frame, std::move(name), place, std::move(label), panel,
                               std::move(method), std::move(argument));
  // Has to be added after UiButton has installed the method, to keep the order promised above. It
  // goes to the popup's own object, so the panel's methods need not close anything themselves.
  b.AddHandler(popup.gameObject().ref(), "Close");
  return b;
}

// A price: a currency icon and a figure, side by side, centred on `place`.
engine::Text& Price(GameObject& parent, std::string name, Vec2 at, std::string icon) {
  // Offsets count from the row's left edge: the icon takes 40 to 110 and the figure 125 to 415 of
  // the 420 px. The figure is aligned left, so the gap to the icon stays the same for short and
  // long amounts.
  auto& row = UiRect(parent, std::move(name), UiPlace::Centre({420, 80}, at));
  auto& mark = UiPicture(row, "Icon", {{0, 0.5f}, {40, 0}, {70, 70}, {0, 0.5f}}, std::move(icon));
  mark.preserveAspect = true;
  mark.raycastTarget = false;
  auto& figure =
      UiLabel(row, "Amount", {{0, 0.5f}, {125, 0}, {290, 80}, {0, 0.5f}}, "0", UiTextLook::Number);
  figure.hAlign = engine::HAlign::Left;
  figure.raycastTarget = false;
  return figure;
}

// Sets panel.playerDresser and panel.playerShowcaseAnim, so it must run before anything that
// copies them. `content` has to lie directly under the canvas that owns the "Background" child.
// Without that parent or child no backdrop is made, but the camera, shadow and figure still are.
void MakeShowcase(engine::Engine& e, ItemsPanel& panel, GameObject& content) {
  // The world draws under the interface, so the backdrop of this screen is drawn in the world
  // behind the figure instead of on the canvas.
  if (GameObject* canvas = content.parent())
    if (GameObject* background = canvas->FindChild("Background")) {
      // Only a fallback for a background that has no UiImage; otherwise the sprite takes over the
      // picture the canvas was showing.
      std::string picture = "Graphics/Backgrounds/Menu";
      if (auto* image = background->GetComponent<engine::UiImage>()) picture = image->picture;
      background->SetActive(false);
      auto& backdrop = e.CreateObject("ShowcaseBackdrop");
      auto& sprite = backdrop.AddComponent<engine::SpriteRenderer>();
      sprite.picture = picture;
      // About 7.47 × 4.2 units, which fills the camera's view exactly at 16:9.
      sprite.size = {1920 / kPixelsPerUnit, 1080 / kPixelsPerUnit};
      sprite.sortingLayer = -10;
    }
  auto& cameraObject = e.CreateObject("Main Camera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.orthographicSize = kShowcaseHalfHeight;

  auto& floor = e.CreateObject("ShowcaseShadow");
  // The shadow and the figure both use kShowcaseFeet, so they move together when that constant
  // changes.
  floor.transform().localPosition = ScreenToWorld(kShowcaseFeet);
  auto& shadow = floor.AddComponent<engine::SpriteRenderer>();
  shadow.picture = "Graphics/Fight/Shadow";
  shadow.size = {1.6f, 0.4f};
  // Above the backdrop on layer -10 and below layer 0.
  shadow.sortingLayer = -1;

  FighterFigureOptions options;
  options.name = "Showcase";
  options.isShowcase = true;
  options.position = ScreenToWorld(kShowcaseFeet);
  const FighterFigure figure = BuildFighterFigure(e, options);
  panel.playerDresser = figure.dresser;
  panel.playerShowcaseAnim = figure.figure.get();
}

}  // namespace

// The card and the store buttons go into `content`, the five dialogs into `popups`. The returned
// panel is a component of the "ItemsPanel" object created here, so the reference is good for as
// long as that object exists.
ItemsPanel& BuildItemsContent(engine::Engine& e, GameObject& content, GameObject& popups) {
  auto& director = e.CreateObject("ItemsPanel");
  ItemsPanel& panel = director.AddComponent<ItemsPanel>();
  MakeShowcase(e, panel, content);

  // The categories and the item's panel, as one card on the right; on a larger interface it
  // keeps to the lower right corner, below the header, as large as fits there.
  auto& body = UiRect(content, "Body", UiPlace::Fill());
  body.GetComponent<engine::RectTransform>()->whenScaled =
      engine::RectTransform::Placement{{0, 0}, {1, 1}, {0.5f, 0}, {0, -kUiHeaderHeight}};
  // The card runs from x 800 to 1880, clear of the figure whose feet are at x 400. Inside it, the
  // item frame takes the lower 690 px and the categories the strip above, centred at y 758.
  auto& shop = UiRect(body, "Card", {{0, 0}, {800, 110}, {1080, 833}, {0, 0}});
  UiPlaceWhenScaled(shop, {{1, 0}, {-8, 8}, {1080, 833}, {1, 0}});
  UiKeepInside(shop, 8);
  auto& categories = UiRect(shop, "Categories", {{0, 0}, {540, 758}, {1000, 150}, {0.5f, 0.5f}});
  panel.categoryButtonParent = categories.ref();
  // Makes one category button per call. The number of children already in `parent` gives both the
  // index and the place: the first button gets 0 and x 80, the third gets 2 and x 80 + 2 × 168 =
  // 416. So `parent` must hold nothing but these buttons, or the indices and gaps shift. The
  // closure refers to the director object, which must outlive the template.
  panel.categoryButtonTemplate = [&director](GameObject& parent) -> CategoryButton* {
    const int i = static_cast<int>(parent.children().size());
    engine::Button& b = UiIconButton(parent, "CategoryButton" + std::to_string(i),
                                     UiPlace::At({0, 0.5f}, {80.0f + i * 168, 0}, {140, 140}), "",
                                     director, "ChangeCategory", i);
    auto& button = b.gameObject().AddComponent<CategoryButton>();
    // UiIconButton has just installed a ChangeCategory call to the director. It is dropped so that
    // a press reaches only the CategoryButton on this same object, through ButtonPressed.
    b.onClick.clear();
    b.AddHandler(b.gameObject().ref(), "ButtonPressed");
    button.bg = b.gameObject().GetComponent<engine::UiImage>();
    if (GameObject* icon = b.gameObject().FindChild("Icon"))
      button.icon = icon->GetComponent<engine::UiImage>();
    return &button;
  };

  auto& frame = UiPanel(shop, "ItemPanel", {{0, 0}, {540, 345}, {1080, 690}, {0.5f, 0.5f}});
  auto& card = frame.gameObject();

  // Tier buttons across the top of the card.
  for (int i = 0; i < 4; ++i) {
    // The four faces stand at -255, -85, 85 and 255 from the middle, a symmetrical row with 20 px
    // between faces 150 px wide.
    auto& face =
        UiFill(card, "TierButton" + std::to_string(i),
               UiPlace::At({0.5f, 1}, {-255.0f + i * 170, -70}, {150, 74}), Color{0, 0, 0, 1}, 16);
    auto& b = face.gameObject().AddComponent<engine::Button>();
    // The argument counts from 0 and the label from 1: the button marked T3 sends 2.
    b.AddHandler(director.ref(), "ChangeTier", i);
    auto& tier = face.gameObject().AddComponent<TierButton>();
    tier.image = &face;
    auto& label = UiLabel(face.gameObject(), "Text", UiPlace::Centre({150, 74}),
                          std::string("T").append(std::to_string(i + 1)), UiTextLook::Number);
    label.fontSize = 46;
    label.raycastTarget = false;
    tier.text = &label;
    auto& lock =
        UiPicture(face.gameObject(), "Lock", UiPlace::Centre({48, 48}), "Graphics/UI/Lock");
    lock.preserveAspect = true;
    lock.raycastTarget = false;
    tier.lockObj = lock.gameObject().ref();
    // Added in tier order, so a position in tierButtons equals the number that button sends to
    // ChangeTier.
    panel.tierButtons.push_back(&tier);
  }
  engine::Button& unlock =
      UiIconButton(card, "TierUnlockButton", UiPlace::At({0.5f, 1}, {440, -70}, {100, 100}),
                   "Graphics/Stones/polearmStoneSmall", director, "TierUpgradeButtonPressed");
  panel.tierUnlockButton = unlock.gameObject().ref();

  // The item: arrows either side of its name, the description below.
  UiIconButton(card, "PreviousItem", UiPlace::At({0.5f, 1}, {-450, -185}, {110, 110}),
               "Graphics/UI/ArrowLeft", director, "ChangeItem", -1);
  // Both arrows call the same method and differ only in the step they send, -1 or 1.
  UiIconButton(card, "NextItem", UiPlace::At({0.5f, 1}, {450, -185}, {110, 110}),
               "Graphics/UI/ArrowRight", director, "ChangeItem", 1);
  auto& name = UiLabel(card, "ItemName", UiPlace::At({0.5f, 1}, {0, -185}, {760, 100}), "",
                       UiTextLook::Heading);
  name.color = UiPalette::text;
  name.wrap = false;
  panel.itemNameText = &name;
  auto& description = UiLabel(card, "ItemDescription",
                              UiPlace::At({0.5f, 1}, {0, -300}, {900, 120}), "", UiTextLook::Body);
  description.color = UiPalette::textDim;
  panel.itemDescriptionText = &description;

  // The stat description popup explains a stat with the showcase figure playing it.
  UiPopupLook statLook;
  statLook.size = {940, 420};
  // A backdrop would lie over the showcase figure, which has to stay visible while it plays the
  // stat. For the same reason the popup is moved 380 px to the right, away from the figure.
  statLook.backdrop = false;
  auto& statPopup = UiPopup<StatDescriptionPopup>(popups, "StatDescriptionPopup", statLook);
  statPopup.gameObject().GetComponent<engine::RectTransform>()->SetAnchoredPosition({380, -40});
  // Both pointers were set by MakeShowcase; building this popup before that call would leave it
  // without a figure.
  statPopup.dresser = panel.playerDresser;
  statPopup.anim = panel.playerShowcaseAnim;

  // Stats: a row of touchable values, each with its icon.
  for (int k = 0; k < 4; ++k) {
    // Four faces of 210 px at -345, -115, 115 and 345 from the middle, 20 px apart.
    auto& face = UiFill(card, "ItemStat" + std::to_string(k),
                        UiPlace::At({0.5f, 1}, {-345.0f + k * 230, -425}, {210, 110}),
                        Color{0.04f, 0.05f, 0.11f, 0.85f}, 20);
    face.outlineWidth = 2;
    face.outlineColor = UiPalette::panelLight;
    auto& b = face.gameObject().AddComponent<engine::Button>();
    // The press goes to the face's own object, where the ItemStat added next answers it and knows
    // which popup to use through `pop`.
    b.AddHandler(face.gameObject().ref(), "OnButtonClick");
    auto& stat = face.gameObject().AddComponent<ItemStat>();
    auto& icon =
        UiPicture(face.gameObject(), "Icon", {{0, 0.5f}, {16, 0}, {72, 72}, {0, 0.5f}}, "");
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    stat.icon = &icon;
    // A clear gap after the icon: the range icon ends in an upright bar that would otherwise read
    // as a leading 1 of the number.
    auto& value = UiLabel(face.gameObject(), "Value", {{0, 0.5f}, {114, 0}, {90, 90}, {0, 0.5f}},
                          "0", UiTextLook::Number);
    value.hAlign = engine::HAlign::Left;
    // A long number shrinks from the label's normal size down to 32 at the least, so that it stays
    // inside its 90 px box.
    value.autoSize = true;
    value.maxSize = value.fontSize;
    value.minSize = 32;
    value.raycastTarget = false;
    stat.value = &value;
    stat.pop = &statPopup;
    panel.itemStatContainers.push_back(&stat);
  }
  UiLabel(card, "MasteryLabel", UiPlace::At({0.5f, 1}, {-445, -50}, {160, 40}), T("mastery"),
          UiTextLook::Caption)
      .hAlign = engine::HAlign::Right;
  auto& mastery = UiLabel(card, "Mastery", UiPlace::At({0.5f, 1}, {-445, -95}, {160, 56}), "0",
                          UiTextLook::Number);
  mastery.fontSize = 44;
  // The value captioned as mastery is the panel's score multiplier; the two names mean the same
  // figure here.
  panel.scoreMultiplierText = &mastery;

  // The action under the item: buy, equip, or play with it.
  const Vec2 action{-250, 135};
  // The buy button, the equip button and the play row all stand at `action`, so showing more than
  // one of them at a time would stack them on the same spot. The panel holds a ref to each.
  engine::Button& buyButton =
      UiButton(card, "BuyButton", UiPlace::At({0.5f, 0}, action, {440, 120}), T("buy"), director,
               "OpenBuyPopup");
  panel.buyButton = buyButton.gameObject().ref();
  // What it costs, under the button, as the upgrade's price is.
  auto& buyPrice =
      UiRect(buyButton.gameObject(), "Price", UiPlace::At({0.5f, 0}, {0, -40}, {220, 50}));
  auto& coin =
      UiPicture(buyPrice, "Icon", {{0, 0.5f}, {20, 0}, {44, 44}, {0, 0.5f}}, "Graphics/Menu/Soul");
  coin.preserveAspect = true;
  coin.raycastTarget = false;
  panel.buyPriceIcon = &coin;
  auto& buyPriceLabel = UiLabel(buyPrice, "Amount", {{0, 0.5f}, {74, 0}, {150, 50}, {0, 0.5f}}, "",
                                UiTextLook::Caption);
  buyPriceLabel.hAlign = engine::HAlign::Left;
  buyPriceLabel.raycastTarget = false;
  // The price row is a child of the buy button, so it appears and disappears with the button and
  // needs no ref of its own.
  panel.buyPriceText = &buyPriceLabel;
  panel.equipButton = UiButton(card, "EquipButton", UiPlace::At({0.5f, 0}, action, {440, 120}),
                               T("equip"), director, "EquipItem")
                          .gameObject()
                          .ref();
  // The row is 480 px wide: the play button fills 0 to 340 and the rankings button 360 to 480. The
  // panel switches the pair through this one parent.
  auto& play = UiRect(card, "PlayButtons", UiPlace::At({0.5f, 0}, action, {480, 120}));
  UiButton(play, "PlayButton", UiPlace::At({0, 0.5f}, {170, 0}, {340, 120}), T("play"), director,
           "SurvivalClicked");
  UiIconButton(play, "RankingsButton", UiPlace::At({1, 0.5f}, {-60, 0}, {120, 120}),
               "Graphics/UI/Leaderboard", director, "RankingsClicked", true);
  panel.playButtons = play.ref();

  // The upgrade controls: entry 0 holds the others.
  auto& upgrades = UiRect(card, "UpgradeControls", UiPlace::At({0.5f, 0}, {250, 135}, {460, 120}));
  // The order of the entries matters, as they are told apart by index alone: 0 is the container, 1
  // the ordinary offer, 2 the weapon that is maxed but has a next tier, 3 the stones-only offer
  // and 4 the final maximum. A new state belongs at the end.
  panel.upgradePanels.push_back(upgrades.ref());
  auto& offer = UiRect(upgrades, "UpgradeOffer", UiPlace::Centre({460, 120}));
  UiButton(offer, "UpgradeButton", UiPlace::At({0.5f, 0.5f}, {0, 0}, {440, 120}), T("upgrade"),
           director, "UpgradeButtonPressed");
  // The price of the next level (souls, or stones beyond level 3), red when out of reach.
  auto& upgradePrice =
      UiLabel(upgrades, "UpgradePrice", UiPlace::At({0.5f, 0}, {0, -40}, {440, 50}), "",
              UiTextLook::Caption);
  // The price hangs from the container rather than from one of the offers, so hiding entry 1 does
  // not hide it and it can serve the stones-only offer too. It shares its spot with the captions
  // of the two maxed entries, so it has to be blank when one of those shows.
  upgradePrice.raycastTarget = false;
  panel.upgradePriceText = &upgradePrice;
  panel.upgradePanels.push_back(offer.ref());
  auto& maxedWeapon = UiRect(upgrades, "MaxedWeapon", UiPlace::Centre({460, 120}));
  UiButton(maxedWeapon, "NextTierButton", UiPlace::At({0.5f, 0.5f}, {0, 0}, {440, 120}),
           T("nextTier"), director, "NextTierButtonPressed");
  UiLabel(maxedWeapon, "MaxLabel", UiPlace::At({0.5f, 0}, {0, -40}, {460, 50}),
          T("maxLevelNextTier"), UiTextLook::Caption);
  panel.upgradePanels.push_back(maxedWeapon.ref());
  auto& stonesOnly = UiRect(upgrades, "StonesOnly", UiPlace::Centre({460, 120}));
  // Sends the same call as the ordinary upgrade button, with no argument, so the receiver cannot
  // tell from the press which of the two was used.
  UiButton(stonesOnly, "UpgradeWithStonesButton", UiPlace::At({0.5f, 0.5f}, {0, 0}, {440, 120}),
           T("upgradeWithStones"), director, "UpgradeButtonPressed");
  panel.upgradePanels.push_back(stonesOnly.ref());
  auto& maxed = UiRect(upgrades, "Maxed", UiPlace::Centre({460, 120}));
  auto& maxLabel =
      UiLabel(maxed, "MaxLabel", UiPlace::Centre({440, 120}), "MAX", UiTextLook::Title);
  maxLabel.fontSize = 90;
  maxLabel.color = UiPalette::amberLight;
  UiLabel(maxed, "MaxCaption", UiPlace::At({0.5f, 0}, {0, -40}, {440, 50}), T("maxLevel"),
          UiTextLook::Caption);
  panel.upgradePanels.push_back(maxed.ref());

  // The way to the store and the packs, under the showcase.
  auto& storeButton = UiButton(content, "StoreButton", UiPlace::At({0, 0}, {230, 90}, {360, 116}),
                               T("store"), director, "ShopClicked");
  // Normally the store button spans x 50 to 410 and the packs button 440 to 800, where the card
  // begins. On a larger interface both narrow to 280 px and are placed by their lower left
  // corners, spanning 20 to 300 and 316 to 596.
  UiPlaceWhenScaled(storeButton.gameObject(), {{0, 0}, {20, 16}, {280, 116}, {0, 0}});
  auto& packsButton = UiButton(content, "PacksButton", UiPlace::At({0, 0}, {620, 90}, {360, 116}),
                               T("packs"), director, "PacksClicked");
  UiPlaceWhenScaled(packsButton.gameObject(), {{0, 0}, {316, 16}, {280, 116}, {0, 0}});

  // Buying with souls.
  UiPopupLook buyLook;
  buyLook.size = {960, 620};
  buyLook.description = T("buyWithSouls");
  auto& buy = UiPopup<BuyPopup>(popups, "BuyPopup", buyLook);
  GameObject& buyFrame = *buy.gameObject().FindChild("Frame");
  // BuyPopup keeps amounts and buttons in two lists. There is one way to pay here, so each list
  // gets one entry.
  buy.amounts.push_back(&Price(buyFrame, "Price", {0, -20}, "Graphics/Menu/Soul"));
  buy.buttons.push_back(&Confirm(buyFrame, "ConfirmButton",
                                 UiPlace::At({0.5f, 0}, {0, 110}, {440, 124}), T("buy"), director,
                                 "BuyWithSoul", buy));
  panel.buyPopup = &buy;

  // Buying with jades.
  UiPopupLook jadeLook = buyLook;
  // A copy of the souls popup's look, so both keep the same size and only the description differs.
  // A later change to buyLook above this point affects both.
  jadeLook.description = T("buyWithJades");
  auto& jade = UiPopup<PopUp>(popups, "BuyWithJadePopup", jadeLook);
  GameObject& jadeFrame = *jade.gameObject().FindChild("Frame");
  panel.jadePopupPriceAmount = &Price(jadeFrame, "Price", {0, -20}, "Graphics/Menu/Jade");
  panel.jadeBuyButton =
      &Confirm(jadeFrame, "ConfirmButton", UiPlace::At({0.5f, 0}, {0, 110}, {440, 124}), T("buy"),
               director, "BuyWithJade", jade);
  panel.buyWithJadePopup = &jade;

  // Upgrading: souls on the left, stones on the right.
  UiPopupLook upgradeLook;
  upgradeLook.size = {1200, 720};

  auto& upgrade = UiPopup<BuyPopup>(popups, "UpgradePopup", upgradeLook);
  GameObject& upgradeFrame = *upgrade.gameObject().FindChild("Frame");
  // No description is set in the look, so this only styles the label in case a text is put there
  // later. The checks let the popup be built without that child.
  if (GameObject* d = upgradeFrame.FindChild("Description"))
    if (auto* text = d->GetComponent<engine::Text>()) {
      text->color = UiPalette::textDim;
      text->hAlign = engine::HAlign::Center;
    }
  // Entry 0 of both lists is souls and entry 1 is stones. Amounts and buttons must be added in the
  // same order, or a price would be paired with the wrong button.
  upgrade.amounts.push_back(&Price(upgradeFrame, "SoulPrice", {-280, -20}, "Graphics/Menu/Soul"));
  // The last argument is what UpgradeItem receives: true pays with souls, false, on the other
  // button, with stones.
  upgrade.buttons.push_back(
      &Confirm(upgradeFrame, "SoulButton", UiPlace::At({0.5f, 0}, {-280, 110}, {440, 124}),
               T("upgradeWithSouls"), director, "UpgradeItem", upgrade, true));
  // Uses the offsets of Price() but is laid out by hand, because the panel needs the icon as well
  // and Price() returns only the amount.
  auto& stoneRow = UiRect(upgradeFrame, "StonePrice", UiPlace::Centre({420, 80}, {280, -20}));
  auto& stoneIcon = UiPicture(stoneRow, "Icon", {{0, 0.5f}, {40, 0}, {70, 70}, {0, 0.5f}},
                              "Graphics/Stones/fistStone");
  stoneIcon.preserveAspect = true;
  stoneIcon.raycastTarget = false;
  // The stone's picture comes at its own size (256 px); it is shown at the row's icon size.
  stoneIcon.transform().localScale = {70.0f / 256, 70.0f / 256, 1};
  panel.upgradeStoneImage = &stoneIcon;
  auto& stoneAmount = UiLabel(stoneRow, "Amount", {{0, 0.5f}, {125, 0}, {290, 80}, {0, 0.5f}}, "0",
                              UiTextLook::Number);
  stoneAmount.hAlign = engine::HAlign::Left;
  upgrade.amounts.push_back(&stoneAmount);
  UiLabel(upgradeFrame, "StoneStockLabel", UiPlace::Centre({300, 50}, {230, -85}), T("yourStones"),
          UiTextLook::Caption)
      .hAlign = engine::HAlign::Right;
  // The caption ends at 380 from the middle, aligned right, and this figure starts at 390, aligned
  // left, so the two read as one line whatever the caption's length.
  auto& stock = UiLabel(upgradeFrame, "StoneStock", UiPlace::Centre({120, 50}, {450, -85}), "",
                        UiTextLook::Caption);
  stock.hAlign = engine::HAlign::Left;
  panel.upgradeStoneStockText = &stock;
  upgrade.buttons.push_back(
      &Confirm(upgradeFrame, "StoneButton", UiPlace::At({0.5f, 0}, {280, 110}, {440, 124}),
               T("upgradeWithStones"), director, "UpgradeItem", upgrade, false));
  panel.upgradePopup = &upgrade;

  // Opening a tier with the tier stone.
  UiPopupLook tierLook;
  tierLook.size = {1000, 660};
  tierLook.description = T("unlockTierText");
  auto& tierPopup = UiPopup<PopUp>(popups, "TierUpgradePopup", tierLook);
  GameObject& tierFrame = *tierPopup.gameObject().FindChild("Frame");
  // The figure here is a number of tier stones, not a sum of money; the row is the same icon and
  // amount pair.
  panel.tierStoneAmountText = &Price(tierFrame, "Stones", {0, -40}, "Graphics/Stones/polearmStone");
  panel.tierUpgradeButton =
      &Confirm(tierFrame, "ConfirmButton", UiPlace::At({0.5f, 0}, {0, 110}, {440, 124}),
               T("unlockTier"), director, "TierUpgrade", tierPopup);
  panel.tierUpgradePopup = &tierPopup;

  auto& loading = UiLoadingIndicator(content, "LoadingObject",
                                     UiPlace::At({1, 0}, {-140, 150}, {200, 200}), T("loading"));
  panel.loadingObject = &loading;
  return panel;
}

}  // namespace game

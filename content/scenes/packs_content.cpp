/*
 * Builds the packs screen: a PacksPanel on its own object, two popups, one card per configured
 * pack, the row for what an opening gave and the row of held stones. Buttons reach their targets
 * by object and method name, while the panel, the cards and the displays are handed pointers to
 * the widgets that belong to them. The popups are built first because the displays keep a pointer
 * to the explanation popup. The numbers of packs and stones come from SetupManager's data, which
 * has to be loaded before; without it the screen is still built, with no cards and no stones.
 */
#include <algorithm>
#include <string>

#include "content/audio/audio_setup.h"
#include "content/audio/sound_bank.h"
#include "content/scenes/items_content.h"
#include "content/ui/ui_kit.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"
#include "ui/packs_panel.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Looks the text up once, while the screen is being built, so the dictionaries must have been read
// by then. Nothing here translates the label again later.
std::string T(std::string_view key) {
  return Translator::TranslateText(key);
}

// A display of one stone, the jades or a won item: a picture over its count (or name), the
// whole of it a button that explains what it shows.
PackItemObject& Display(GameObject& parent, std::string name, const UiPlace& place, float iconSize,
                        PopUp& explanation) {
  auto& face = UiFill(parent, std::move(name), place, Color{0.04f, 0.05f, 0.11f, 0.8f}, 22);
  face.outlineWidth = 2;
  face.outlineColor = UiPalette::panelLight;
  auto& b = face.gameObject().AddComponent<engine::Button>();
  // The whole face takes the press, which is why the icon and the amount below turn raycastTarget
  // off: they lie on top of the face and would catch it instead.
  b.AddHandler(face.gameObject().ref(), "OnClick");
  auto& display = face.gameObject().AddComponent<PackItemObject>();
  auto& icon = UiPicture(face.gameObject(), "Image",
                         {{0.5f, 1}, {0, -10}, {iconSize, iconSize}, {0.5f, 1}}, "");
  icon.preserveAspect = true;
  icon.raycastTarget = false;
  // The stones' pictures come at their own size; the display shows them at its icon size.
  const float native = iconSize > 80 ? 256.0f : 96.0f;
  // A prize icon of 92 is over 80 and so counts as a 256 px picture: 92 / 256 gives a scale of
  // about 0.36. A stock icon of 72 counts as 96 px and gets 72 / 96 = 0.75.
  icon.transform().localScale = {iconSize / native, iconSize / native, 1};
  display.image = &icon;
  auto& amount =
      UiLabel(face.gameObject(), "Amount",
              {{0.5f, 0}, {0, 4}, {place.size.x - 12, place.size.y - iconSize - 22}, {0.5f, 0}},
              "0", UiTextLook::Number);
  // The font size may move between 24 and 48 to fit the box, which is 12 narrower than the display
  // and takes the height the icon leaves.
  amount.autoSize = true;
  amount.minSize = 24;
  amount.maxSize = 48;
  amount.raycastTarget = false;
  display.amount = &amount;
  display.itemPopup = &explanation;
  return display;
}

}  // namespace

// Widgets go under `content` and the popups under `popups`, while the panel sits on a separate
// object that the screen's buttons name as their target. The returned reference lets the caller
// wire the way back to that object.
PacksPanel& BuildPacksContent(engine::Engine& e, GameObject& content, GameObject& popups) {
  auto& director = e.CreateObject("PacksPanel");
  PacksPanel& panel = director.AddComponent<PacksPanel>();
  auto& source = director.AddComponent<engine::AudioSource>();
  panel.audioSource = &source;
  panel.packOpenedClip = GameSoundBank(e).shieldClip;

  UiPopupLook explainLook;
  explainLook.size = {940, 520};
  // One explanation popup is shared by the prize and the stock displays alike.
  auto& explain = UiPopup<PopUp>(popups, "PackItemPopup", explainLook);

  // The buy confirmation.
  UiPopupLook buyLook;
  buyLook.size = {1040, 680};
  auto& buy = UiPopup<PopUp>(popups, "BuyPackPopup", buyLook);
  GameObject& buyFrame = *buy.gameObject().FindChild("Frame");
  if (GameObject* d = buyFrame.FindChild("Description"))
    if (auto* text = d->GetComponent<engine::Text>()) text->hAlign = engine::HAlign::Center;
  engine::Button& confirm =
      UiButton(buyFrame, "ConfirmButton", UiPlace::At({0.5f, 0}, {0, 110}, {460, 124}), "",
               director, "PackBought");
  // A second handler on the same button: one press tells the director to buy and also closes this
  // popup.
  confirm.AddHandler(buy.gameObject().ref(), "Close");
  if (GameObject* label = confirm.gameObject().FindChild("Label")) {
    auto* text = label->GetComponent<engine::Text>();
    text->text = "50";
    text->hAlign = engine::HAlign::Center;
    panel.buyPackPriceText = text;
    auto& jade = UiPicture(confirm.gameObject(), "Jade", {{0, 0.5f}, {40, 6}, {64, 64}, {0, 0.5f}},
                           "Graphics/Menu/Jade");
    jade.preserveAspect = true;
    jade.raycastTarget = false;
  }
  panel.buyPackPopup = &buy;

  // One card per pack: its picture, its name, how many the player holds, open and buy.
  const SetupManager::ConfigRoot* data = SetupManager::S().data.get();
  // Without data both counts are 0, so the loops that index into data->packs and data->packItems
  // never run.
  const int packs = data ? static_cast<int>(data->packs.size()) : 0;
  // The screen in three rows, each as wide as fits on a larger interface: the cards under the
  // header, what the last opening gave, the stones along the bottom.
  auto& body = UiRect(content, "Body", UiPlace::Fill());
  // On a larger interface the body gives up the header's height at its top, so the cards hung from
  // its top edge start below the header.
  body.GetComponent<engine::RectTransform>()->whenScaled =
      engine::RectTransform::Placement{{0, 0}, {1, 1}, {0.5f, 0}, {0, -kUiHeaderHeight}};
  // Each card has a 445 wide slot. At least one slot is counted so that the row keeps a width when
  // there are no packs.
  const float cardsWidth = static_cast<float>(std::max(packs, 1)) * 445;
  auto& cards = UiRect(body, "Cards", {{0, 0}, {960, 585}, {cardsWidth, 520}, {0.5f, 0.5f}});
  UiPlaceWhenScaled(cards, {{0.5f, 1}, {0, -4}, {cardsWidth, 520}, {0.5f, 1}});
  UiKeepInside(cards, 8);
  for (int i = 0; i < packs; ++i) {
    // Centres the cards in the row, measured from its left edge. With 4 packs the row is 1780 wide
    // and the cards stand at 222.5, 667.5, 1112.5 and 1557.5; being 420 wide, they have 25 between
    // them.
    const float x = cardsWidth / 2 + (static_cast<float>(i) - (packs - 1) / 2.0f) * 445;
    auto& card = UiPanel(cards, "PackCard" + std::to_string(i),
                         {{0, 0}, {x, 260}, {420, 520}, {0.5f, 0.5f}});
    GameObject& c = card.gameObject();
    auto& button = c.AddComponent<PackButton>();
    auto& picture = UiPicture(c, "Picture", UiPlace::At({0.5f, 1}, {0, -150}, {230, 230}),
                              "Graphics/Packs/Pack" + std::to_string(i));
    picture.preserveAspect = true;
    picture.raycastTarget = false;
    UiLabel(c, "Name", UiPlace::At({0.5f, 1}, {0, -300}, {380, 60}),
            T("pack" + std::to_string(i) + "Name"), UiTextLook::Heading)
        .wrap = false;
    auto& owned = UiLabel(c, "Amount", UiPlace::At({0.5f, 1}, {120, -52}, {120, 70}), "0",
                          UiTextLook::Number);
    owned.hAlign = engine::HAlign::Right;
    button.amountText = &owned;
    UiLabel(c, "Owned", UiPlace::At({0.5f, 1}, {-70, -52}, {240, 60}), T("owned"),
            UiTextLook::Caption)
        .hAlign = engine::HAlign::Left;
    // Open and buy both aim at the card's own object, which holds its PackButton, so a press needs
    // no pack number.
    button.openButton = &UiButton(c, "OpenButton", UiPlace::At({0.5f, 0}, {-95, 80}, {190, 104}),
                                  T("open"), c, "OnOpen");
    engine::Button& buyButton = UiButton(
        c, "BuyButton", UiPlace::At({0.5f, 0}, {95, 80}, {190, 104}), T("rewardOnly"), c, "OnBuy");
    button.buyButton = &buyButton;
    if (GameObject* label = buyButton.gameObject().FindChild("Label")) {
      auto* text = label->GetComponent<engine::Text>();
      button.priceText = text;
      // A price of 0 or less means the pack is not for sale: the button keeps the "rewardOnly"
      // words it was made with and gets no jade.
      if (data && data->packs[static_cast<size_t>(i)].price > 0) {
        // Room on the left of the price for the jade.
        label->GetComponent<engine::RectTransform>()->SetAnchoredPosition({26, 4});
        auto& jade = UiPicture(buyButton.gameObject(), "Jade",
                               {{0, 0.5f}, {18, 6}, {50, 50}, {0, 0.5f}}, "Graphics/Menu/Jade");
        jade.preserveAspect = true;
        jade.raycastTarget = false;
      } else {
        // Words wider than the button ("Récompense seulement") go on two lines.
        text->maxSize = 30;
        text->minSize = 18;
        text->wrap = true;
        text->lineSpacing = 0.85f;
      }
    }
    // Pushed in pack order, so the position in packButtons is the pack's index in the data.
    panel.packButtons.push_back(&button);
  }

  // What the last opening gave, fading in over the row above the stones.
  auto& prizes = UiRect(body, "Prizes", {{0, 0}, {960, 232}, {1900, 170}, {0.5f, 0.5f}});
  UiPlaceWhenScaled(prizes, {{0.5f, 0}, {0, 160}, {1900, 170}, {0.5f, 0}});
  UiKeepInside(prizes, 8);
  // One group over the whole row lets its alpha fade the displays together; it keeps blocking
  // raycasts so that they can be pressed.
  auto& prizeGroup = prizes.AddComponent<engine::CanvasGroup>();
  prizeGroup.blocksRaycasts = true;
  panel.packItemsCanvas = &prizeGroup;
  panel.prizeSpacing = 150;
  const int kinds = data ? static_cast<int>(data->packItems.size()) : 0;
  // Index 0 is the jades, 1 up to `kinds` are the stones and kWonItemDisplay is the won item,
  // hence the `<=`.
  for (int i = 0; i <= PacksPanel::kWonItemDisplay; ++i) {
    const bool won = i == PacksPanel::kWonItemDisplay;
    // With 3 kinds, displays 0 to 3 are built and other indexes below kWonItemDisplay are passed
    // over; the won item's display is built whatever the number of kinds.
    if (!won && i > kinds) continue;
    PackItemObject& prize = Display(prizes, "Prize" + std::to_string(i),
                                    UiPlace::Centre({won ? 260.0f : 136.0f, 160}), 92, explain);
    if (i == 0) {
      prize.image->picture = "Graphics/Menu/Jade";
      // Undoes the scale Display set for a stone's picture: the jade is shown at the full 92 of
      // its rectangle. Its itemId is emptied because it is no stone.
      prize.image->transform().localScale = {1, 1, 1};
      prize.itemId.clear();
    }
    if (won) {
      // A won item is shown by one of three category marks instead of the single picture. They
      // enter itemIcons as skins, capes, poses, and that order has to stay in step with whoever
      // picks one by index.
      prize.image->gameObject().SetActive(false);
      static const char* const kIcons[] = {"skinsS", "capesS", "posesS"};
      for (const char* icon : kIcons) {
        auto& mark = UiPicture(prize.gameObject(), icon, {{0.5f, 1}, {0, -10}, {92, 92}, {0.5f, 1}},
                               std::string("Graphics/Menu/InventoryCategories/") + icon);
        mark.preserveAspect = true;
        mark.raycastTarget = false;
        prize.itemIcons.push_back(mark.gameObject().ref());
      }
      prize.amount->fontSize = 30;
      // Display allowed up to 48, so the upper limit has to come down along with the font size.
      prize.amount->maxSize = 30;
    }
    while (static_cast<int>(panel.packItems.size()) < i) panel.packItems.emplace_back();
    // Passed-over indexes were just filled with empty entries, so a display's position in
    // packItems equals its index here. Code that walks the vector has to expect those gaps.
    panel.packItems.push_back(&prize);
  }

  // The stones the player holds, along the bottom.
  const float stonesWidth = 300.0f + static_cast<float>(std::max(kinds, 1)) * 140;
  auto& stones = UiRect(body, "Stones", {{0, 0}, {30, 10}, {stonesWidth, 140}, {0, 0}});
  UiPlaceWhenScaled(stones, {{0.5f, 0}, {0, 8}, {stonesWidth, 140}, {0.5f, 0}});
  UiKeepInside(stones, 8);
  UiLabel(stones, "StonesTitle", {{0, 0}, {10, 90}, {260, 60}, {0, 0.5f}}, T("yourStones"),
          UiTextLook::Caption)
      .hAlign = engine::HAlign::Left;
  for (int i = 0; i < kinds; ++i) {
    PackItemObject& stock =
        Display(stones, "Stock" + std::to_string(i),
                {{0, 0}, {300.0f + i * 140, 70}, {128, 140}, {0.5f, 0.5f}}, 72, explain);
    panel.smallPackItems.push_back(&stock);
  }

  UiButton(content, "StoreButton", {{0, 1}, {340, -88}, {300, 110}, {0.5f, 0.5f}}, T("store"),
           director, "ShopClicked");
  return panel;
}

}  // namespace game

/*
 * Builds the reward popup, the store and the video ad, each as a root object with its own canvas,
 * whose sorting order decides what covers what. Every builder makes a popup with the interface
 * kit, hides the parts it does not want, adds its own widgets and hands pointers to them to the
 * popup or manager. Texts that need a translation are made empty and get a Translator, because the
 * dictionaries are not read yet when this runs.
 */
#include "content/ui/lasting_services.h"

#include <string>

#include "content/audio/ad_jingle.h"
#include "content/ui/ui_kit.h"
#include "engine/audio_source.h"
#include "engine/ui.h"
#include "foundation/translator.h"
#include "store/ad_manager.h"
#include "store/sandbox_purchase_popup.h"
#include "store/shop_buy_button.h"
#include "store/shop_manager.h"
#include "store/shop_popup.h"
#include "store/video_ad_popup.h"
#include "ui/got_reward_popup.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;

// The opening scene is built before startup has read the translations: its texts translate
// themselves when the scene starts.
void TranslateOnStart(engine::Text& text, std::string key) {
  auto& translator = text.gameObject().AddComponent<Translator>();
  translator.translateText = true;
  translator.id = std::move(key);
  translator.text = &text;
}

// Does nothing for a popup that was built without a title.
void TranslateTitle(PopUp& popup, std::string key) {
  if (auto* title = popup.title.get()) TranslateOnStart(*title, std::move(key));
}

// The button must come from UiButton or otherwise have a "Label" child with a Text, as neither
// lookup is checked.
engine::Text& ButtonLabel(engine::Button& button) {
  return *button.gameObject().FindChild("Label")->GetComponent<engine::Text>();
}

// The canvas is a child of `parent`, so it lives and is kept across scene loads together with that
// root.
GameObject& CanvasUnder(GameObject& parent, std::string name, int order) {
  auto& o = parent.engine().CreateObject(std::move(name), &parent);
  o.AddComponent<engine::Canvas>().sortingOrder = order;
  return o;
}

// The popup must have a "Frame" child; the result is dereferenced without a check.
GameObject& FrameOf(PopUp& popup) {
  return *popup.gameObject().FindChild("Frame");
}

// One product card of the store: the jades' picture, the amount, the price on the buy button
// and, for a discounted product, the badge in its corner.
ShopBuyButton* ProductCard(GameObject& parent, int slot) {
  constexpr int kPerRow = 3;
  const float x = (static_cast<float>(slot % kPerRow) - 1) * 470;
  // Slots fill two rows of three, with y measured from the parent's bottom edge. Slot 0 stands at
  // (-470, 615) and slot 4, in column 1 of the second row, at (0, 225). Each slot from 3 on gets
  // the lower row, so a slot of 6 or more would land on top of an earlier card.
  const float y = slot / kPerRow == 0 ? 615 : 225;
  auto& card = UiPanel(parent, "Product" + std::to_string(slot), {{0.5f, 0}, {x, y}, {430, 370}});
  GameObject& o = card.gameObject();
  auto& button = o.AddComponent<ShopBuyButton>();
  // Six pictures, "Jades0" to "Jades5", kept in number order so that an index into sprites is the
  // number in the name.
  for (int i = 0; i < 6; ++i)
    button.sprites.push_back(std::string("Graphics/Store/Jades").append(std::to_string(i)));
  // The pivot is the top edge, so the scale below shrinks the picture upwards: 256 at 0.62 is
  // about 159, which ends about 183 under the card's top, where the amount begins.
  auto& holder = UiRect(o, "PictureHolder", {{0.5f, 1}, {0, -24}, {256, 256}, {0.5f, 1}});
  // The pictures are 256 px; shown at 0.62 they leave room for the figures below.
  holder.transform().localScale = {0.62f, 0.62f, 1};
  auto& image = UiPicture(holder, "Image", UiPlace::Centre({256, 256}), "");
  image.raycastTarget = false;
  button.image = &image;
  auto& amount = UiLabel(o, "JadeAmount", {{0.5f, 1}, {0, -178}, {380, 64}, {0.5f, 1}}, "",
                         UiTextLook::Number);
  amount.fontSize = 54;
  button.jadeAmountText = &amount;
  engine::Button& buy =
      UiButton(o, "Buy", {{0.5f, 0}, {0, 22}, {340, 92}, {0.5f, 0}}, "", o, "BuyButtonPressed");
  auto* label = buy.gameObject().FindChild("Label")->GetComponent<engine::Text>();
  button.priceText = label;
  auto& badge = UiPicture(o, "Discount", {{1, 1}, {20, 20}, {150, 150}, {1, 1}},
                          "Graphics/Store/DiscountBadge");
  badge.raycastTarget = false;
  // "%25 discount" in two lines inside the badge.
  auto& discount = UiLabel(badge.gameObject(), "DiscountText", UiPlace::Centre({104, 96}), "",
                           UiTextLook::OnAmber);
  discount.wrap = true;
  discount.autoSize = true;
  discount.minSize = 18;
  discount.maxSize = 30;
  discount.fontSize = 30;
  discount.lineSpacing = 0.9f;
  discount.raycastTarget = false;
  // The reference is to the badge's object, not its text, so that switching it off hides the
  // picture and the words together.
  button.discountObject = badge.gameObject().ref();
  button.discountText = &discount;
  // A new card starts hidden, as its amount, price and picture are still empty; it has to be
  // switched on once it is filled. The object belongs to `parent`, and the returned pointer is
  // good only while the card exists.
  o.SetActive(false);
  return &button;
}

}  // namespace

void BuildRewardPopup(engine::Engine& e) {
  auto& root = e.CreateObject("Rewards");
  // Marking the root is enough: the canvas and the popup are below it and stay with it.
  root.KeepAcrossSceneLoads();
  GameObject& canvas = CanvasUnder(root, "RewardCanvas", kRewardCanvasOrder);
  UiPopupLook look;
  look.size = {1040, 880};
  auto& popup = UiPopup<GotRewardPopup>(canvas, "GotRewardPopup", look);
  TranslateTitle(popup, "reward");
  GameObject& frame = FrameOf(popup);
  // The kit's description line is switched off because "RewardText" below takes its place with its
  // own position and size.
  frame.FindChild("Description")->SetActive(false);
  auto& glow =
      UiPicture(frame, "Glow", {{0.5f, 1}, {0, -110}, {480, 480}, {0.5f, 1}}, "Graphics/UI/Glow");
  glow.color = Color{1, 0.7f, 0.3f, 0.55f};
  glow.raycastTarget = false;
  auto& holder = UiRect(frame, "ImageHolder", {{0.5f, 1}, {0, -330}, {360, 360}});
  holder.transform().localScale = {0.85f, 0.85f, 1};
  auto& image = UiPicture(holder, "RewardImage", UiPlace::Centre({256, 256}), "");
  image.raycastTarget = false;
  popup.rewardImage = &image;
  // The order is a contract with whoever picks the picture by index: 0 souls, 1 jades, then pack n
  // at n + 2, so pack 3 is at 5.
  popup.sprites = {"Graphics/Rewards/Souls", "Graphics/Store/Jades2", "Graphics/Packs/Pack0",
                   "Graphics/Packs/Pack1",   "Graphics/Packs/Pack2",  "Graphics/Packs/Pack3"};
  auto& amount =
      UiLabel(frame, "Amount", {{0.5f, 0}, {0, 345}, {800, 100}}, "", UiTextLook::Number);
  amount.fontSize = 90;
  popup.amountText = &amount;
  auto& desc =
      UiLabel(frame, "RewardText", {{0.5f, 0}, {0, 220}, {900, 130}}, "", UiTextLook::Body);
  desc.minSize = 26;
  popup.descText = &desc;
  // The button is made with an empty label, and the word "ok" arrives when the label's Translator
  // runs.
  TranslateOnStart(
      ButtonLabel(UiButton(frame, "Collect", {{0.5f, 0}, {0, 34}, {420, 110}, {0.5f, 0}}, "",
                           popup.gameObject(), "Close")),
      "ok");
}

// Puts the ShopManager and the canvases under one root and connects them: the manager knows the
// popup, the parent for the cards, how to make a card and the purchase indicator. The sandbox
// dialog gets a canvas of its own.
void BuildStore(engine::Engine& e) {
  auto& root = e.CreateObject("Store");
  auto& shop = e.CreateObject("ShopManager", &root).AddComponent<ShopManager>();
  GameObject& canvas = CanvasUnder(root, "StoreCanvas", kStoreCanvasOrder);
  UiPopupLook look;
  look.size = {1560, 1000};
  auto& popup = UiPopup<ShopPopup>(canvas, "ShopPopup", look);
  TranslateTitle(popup, "getJades");
  shop.popup = &popup;
  GameObject& frame = FrameOf(popup);
  frame.FindChild("Description")->SetActive(false);
  // As large as the popup itself, so the positions in ProductCard count from the popup's bottom
  // edge.
  auto& list = UiRect(frame, "Products", UiPlace::Centre(look.size));
  shop.buttonParent = list.ref();
  // No card is made here. The manager calls this with a parent and a slot when it needs one; the
  // lambda captures nothing, so it can outlive this function.
  shop.buttonTemplate = [](GameObject& parent, int slot) { return ProductCard(parent, slot); };
  auto& note = UiLabel(frame, "Unavailable", UiPlace::Centre({1100, 200}), "", UiTextLook::Body);
  TranslateOnStart(note, "storeUnavailable");
  popup.unavailableNote = note.gameObject().ref();
  // Hidden from the start; the popup holds the reference with which it can be shown.
  note.gameObject().SetActive(false);
  // The indicator covers the cards while a purchase is under way.
  auto& loader = UiRect(frame, "PurchaseLoader", UiPlace::Centre(look.size));
  // 40 less than the popup each way, 1520 by 960, which leaves a 20 wide border of the frame
  // uncovered.
  UiFill(loader, "Shade", UiPlace::Centre(look.size - engine::Vec2{40, 40}),
         Color{0.02f, 0.03f, 0.08f, 0.8f}, 30);
  LoadingObject& indicator =
      UiLoadingIndicator(loader, "Spinner", UiPlace::Centre({360, 360}), " ");
  // It stays up until the service answers, however long the player takes to decide.
  indicator.SetEnabled(false);
  GameObject& spinner = indicator.gameObject();
  // The indicator's component is off but its object stays on, so whether it is seen depends only
  // on the "PurchaseLoader" object around it, which is switched off below.
  spinner.SetActive(true);
  TranslateOnStart(*spinner.FindChild("Caption")->GetComponent<engine::Text>(),
                   "purchaseInProgress");
  loader.SetActive(false);
  shop.loader = loader.ref();

  // Order 85 against the store's 80 draws the dialog over the open shop popup and its purchase
  // indicator.
  GameObject& dialogCanvas = CanvasUnder(root, "SandboxCanvas", kSandboxCanvasOrder);
  UiPopupLook ask;
  ask.size = {1000, 660};
  ask.title = "Sandbox purchase";
  // With no close button, the frame offers only Confirm and Cancel, and each of them calls its own
  // method on the dialog.
  ask.closeButton = false;
  auto& dialog = UiPopup<SandboxPurchasePopup>(dialogCanvas, "SandboxPurchasePopup", ask);
  GameObject& dialogFrame = FrameOf(dialog);
  dialogFrame.FindChild("Description")->SetActive(false);
  UiLabel(dialogFrame, "Question", {{0.5f, 1}, {0, -150}, {880, 70}, {0.5f, 1}},
          "Sandbox purchase: confirm / cancel", UiTextLook::Caption);
  dialog.productText =
      &UiLabel(dialogFrame, "Product", {{0.5f, 0}, {0, 360}, {880, 90}}, "", UiTextLook::Body);
  auto& price =
      UiLabel(dialogFrame, "Price", {{0.5f, 0}, {0, 260}, {880, 100}}, "", UiTextLook::Number);
  price.fontSize = 80;
  dialog.priceText = &price;
  UiButton(dialogFrame, "Confirm", {{0.5f, 0}, {-220, 60}, {400, 112}, {0.5f, 0}}, "Confirm",
           dialog.gameObject(), "ConfirmSandboxPurchase");
  UiButton(dialogFrame, "Cancel", {{0.5f, 0}, {220, 60}, {400, 112}, {0.5f, 0}}, "Cancel",
           dialog.gameObject(), "CancelSandboxPurchase");
}

// Puts the AdManager on the root and turns an ordinary popup into a full-screen video: the kit's
// title, description and frame picture are removed and the ad's own widgets are hung from the
// frame.
void BuildAdManager(engine::Engine& e) {
  auto& root = e.CreateObject("AdManager");
  root.AddComponent<AdManager>();
  GameObject& canvas = CanvasUnder(root, "AdCanvas", kAdCanvasOrder);
  UiPopupLook look;
  look.size = {1920, 1080};
  look.closeButton = false;
  auto& ad = UiPopup<VideoAdPopup>(canvas, "VideoAdPopup", look);
  GameObject& frame = FrameOf(ad);
  frame.FindChild("Description")->SetActive(false);
  frame.FindChild("Title")->SetActive(false);
  // An empty picture leaves the frame as a plain dark area in the colour set next.
  frame.GetComponent<engine::UiImage>()->picture.clear();
  frame.GetComponent<engine::UiImage>()->color = Color::FromBytes(8, 10, 26);
  // The "video": the game's own pictures drifting over a night glow.
  auto& glow = UiPicture(frame, "Glow", UiPlace::Centre({1400, 1400}), "Graphics/UI/Glow");
  glow.color = Color{0.35f, 0.5f, 1, 0.45f};
  glow.raycastTarget = false;
  auto& moving = UiRect(frame, "Moving", UiPlace::Centre({360, 360}));
  UiPicture(moving, "Pack", UiPlace::Centre({360, 360}), "Graphics/Packs/Pack3").raycastTarget =
      false;
  // The popup is given the empty rectangle, not the picture, so whatever moves the rectangle
  // carries the pack along.
  ad.movingPicture = moving.ref();
  auto& headline = UiLabel(frame, "Headline", {{0.5f, 1}, {0, -90}, {1500, 120}, {0.5f, 1}}, "",
                           UiTextLook::Title);
  // Names the same pack whose picture is drifting, so the two have to be changed together.
  TranslateOnStart(headline, "pack3Name");
  headline.fontSize = 100;
  headline.raycastTarget = false;
  auto& tag =
      UiLabel(frame, "AdTag", {{0, 1}, {50, -40}, {300, 60}, {0, 1}}, "Ad", UiTextLook::Caption);
  tag.hAlign = engine::HAlign::Left;
  auto& ring = UiFill(frame, "CountdownRing", {{1, 1}, {-60, -50}, {130, 130}, {1, 1}},
                      UiPalette::panel, 65);
  ring.outlineWidth = 5;
  ring.outlineColor = UiPalette::amber;
  auto& countdown =
      UiLabel(ring.gameObject(), "Countdown", UiPlace::Centre({130, 130}), "", UiTextLook::Number);
  countdown.fontSize = 72;
  ad.countdownText = &countdown;
  // How far the video has played, along the bottom edge.
  auto& track = UiFill(frame, "ProgressTrack", {{0.5f, 0}, {0, 14}, {1920, 10}, {0.5f, 0}},
                       UiPalette::panelLight);
  track.raycastTarget = false;
  auto& progress =
      UiFill(track.gameObject(), "Progress", UiPlace::Centre({1920, 10}), UiPalette::amber);
  progress.raycastTarget = false;
  progress.fillMethod = engine::FillMethod::Horizontal;
  progress.fillOrigin = engine::FillOrigin::Left;
  // The bar has its full width from the start and only its filled part changes, growing from the
  // left: 0.25 shows 480 of the 1920. It begins empty.
  progress.SetFillAmount(0);
  ad.progressBar = &progress;
  auto& jingle = ad.gameObject().AddComponent<engine::AudioSource>();
  jingle.SetClip(AdJingleClip(e));
  // The clip loops so that it can last as long as the video. It is only prepared here; nothing in
  // this function starts it.
  jingle.SetLoop(true);
  jingle.SetVolume(0.8f);
  ad.jingle = &jingle;
  auto& skip = UiButton(frame, "Skip", {{1, 0}, {-60, 60}, {340, 110}, {1, 0}}, "Skip",
                        ad.gameObject(), "SkipVideo");
  // Lets the popup show or hide the whole button, label included.
  ad.skipButton = skip.gameObject().ref();
}

}  // namespace game

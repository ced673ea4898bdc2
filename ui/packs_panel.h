#pragma once
// The packs screen: a card per configured pack with the number owned and its jade price, the
// player's stones along the bottom, and the prizes of the pack just opened. Opening rolls the
// pack's contents, grants them at once, and then fades the prizes in (each pops in after the one
// before). A pack the player does not own is offered for sale instead; a pack without a price
// (given only as a reward) is never sold, and its buy button stays disabled. Buying without
// enough jades opens the store instead.

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "ui/pop_up.h"

namespace game {

class PacksPanel;

// One prize or stock display: a stone with its count, the jades, or a won item.
class PackItemObject : public engine::Component {
 public:
  engine::Ref<engine::Text> amount;
  std::vector<engine::ObjectRef> itemIcons;  // 0 skin, 1 cloak, 2 victory pose
  std::string itemId;
  engine::Ref<PopUp> itemPopup;
  engine::Ref<engine::UiImage> image;

  // Explains what the display shows; nothing for an empty or hidden display.
  void OnClick();
  // Shows a won item: keeps its id and shows exactly the icon of its kind.
  void GotItem(int type, std::string id);

  bool CallMethod(std::string_view name, const std::any& arg) override;
};

class PackButton : public engine::Component {
 public:
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::Button> buyButton;  // disabled for a pack that is not for sale
  // Disabled while none is owned and none can be bought, when pressing it could do nothing.
  engine::Ref<engine::Button> openButton;
  engine::Ref<PacksPanel> panel;
  int index = 0;

  void OnOpen();
  void OnBuy();

  bool CallMethod(std::string_view name, const std::any& arg) override;
};

class PacksPanel : public engine::Component {
 public:
  static PacksPanel* instance();

  // The pack that is only given as a reward.
  static constexpr int kRewardOnlyPack = 3;
  // Prize displays: 0 the jades, i + 1 pack item i, this one a won item.
  static constexpr int kWonItemDisplay = 12;

  // ---- scene content ----
  std::vector<engine::Ref<PackButton>> packButtons;
  engine::Ref<PopUp> buyPackPopup;
  std::vector<engine::Ref<PackItemObject>> smallPackItems;
  engine::Ref<engine::AudioSource> audioSource;
  engine::ClipRef packOpenedClip;
  std::vector<engine::Ref<PackItemObject>> packItems;
  engine::Ref<engine::CanvasGroup> packItemsCanvas;
  // Optional: shown when a pack is bought (the jade price text of the popup's confirm button).
  engine::Ref<engine::Text> buyPackPriceText;
  // When above 0, the prizes shown after an opening are set in a centred row this far apart
  // (design pixels); otherwise they stay where the scene put them.
  float prizeSpacing = 0;

  // ---- run time ----
  bool packOpened = false;
  int selectedPack = 0;

  // Whether pack `index` can be bought at all.
  static bool ForSale(int index);

  void OnCreated() override;
  void OnDestroyed() override;
  void OnStart() override;
  // Keeps the counts current and fades the prizes in.
  void OnUpdate() override;

  void OpenPack(int index);
  void BuyPack(int index);
  void PackOpened();
  void PackBought();
  void ShopClicked();
  void BackButtonPressed();

  bool CallMethod(std::string_view name, const std::any& arg) override;

 private:
  double openedAt_ = -1;  // real time of the last opening
};

}  // namespace game

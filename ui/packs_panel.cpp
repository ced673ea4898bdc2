/*
 * Runs the packs screen on top of the configuration held by SetupManager, which stays the only
 * store of counts and prices; the displays are refreshed from it every frame. A card's press goes
 * from PackButton to the panel with the pack's index. OpenPack then either opens an owned pack or
 * turns to BuyPack, which only shows the offer, and PackBought does the paying. These steps share
 * selectedPack, which must be set before PackOpened or PackBought runs. PackOpened fills the prize
 * displays and sets the clock from which OnUpdate animates them.
 */
#include "ui/packs_panel.h"

#include <algorithm>
#include <string>

#include "foundation/economy_manager.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"
#include "progression/packs.h"
#include "store/shop_manager.h"

namespace game {

namespace {

// The slot lives in the current engine's globals, so an engine must be current when this is
// called; instance() checks that first.
PacksPanel*& Instance() {
  return engine::Engine::Current().Globals<PacksPanel*>();
}

SetupManager::ConfigRoot* Data() {
  return SetupManager::S().data.get();
}

// Null when the configuration is missing or the index is out of range. The pointer leads into
// data->packs, so don't keep it across anything that could resize or replace that vector.
SetupManager::Pack* PackAt(int index) {
  SetupManager::ConfigRoot* data = Data();
  if (!data || index < 0 || index >= static_cast<int>(data->packs.size())) return nullptr;
  return &data->packs[static_cast<size_t>(index)];
}

// The scene may have fewer displays than the configuration has items; a missing slot gives null
// and callers skip it.
PackItemObject* DisplayAt(const std::vector<engine::Ref<PackItemObject>>& list, size_t i) {
  return i < list.size() ? list[i].get() : nullptr;
}

void ShowDisplay(PackItemObject* display, bool shown) {
  if (display) display->gameObject().SetActive(shown);
}

void SetAmount(PackItemObject* display, int amount) {
  if (!display) return;
  if (engine::Text* t = display->amount.get()) t->text = std::to_string(amount);
}

// The fixed description of the three packs on sale, used where the dictionary has none.
std::string PackDescription(int index) {
  static const char* const kFixed[] = {
      "2 random buff stones x1\n3 random upgrade stones x1",
      "2 random buff stones x3\n4 random upgrade stones x5\n%25 chance to get basic "
      "cloaks/skins/victory poses",
      "All 3 buff stones x10\n6 random upgrade stones x20\n%100 chance to get basic+advanced "
      "cloaks/skins/victory poses"};
  // Index 1 looks up "pack1Description". The dictionary is asked directly, so the fixed text
  // serves only when the key is absent, and an index outside 0 to 2 then gives an empty
  // description.
  const std::string key = "pack" + std::to_string(index) + "Description";
  if (SetupManager::S().languageData.count(key)) return Translator::TranslateText(key);
  return index >= 0 && index < 3 ? kFixed[index] : std::string();
}

// How long each prize takes to pop in, and the wait between one prize and the next.
constexpr double kPopTime = 0.3;
// Shorter than the pop itself, so the prizes overlap: with three shown they start at 0, 0.08 and
// 0.16 s, and the last is full size at 0.46 s.
constexpr double kPopStagger = 0.08;

}  // namespace

// ---- displays and cards ------------------------------------------------------------------------

void PackItemObject::OnClick() {
  if (itemId.empty() || !gameObject().activeInHierarchy()) return;
  PopUp* popup = itemPopup.get();
  if (!popup) return;
  popup->Open();
  if (engine::Text* t = popup->title.get()) t->text = Translator::TranslateText(itemId + "Name");
  if (engine::Text* t = popup->description.get())
    t->text = Translator::TranslateText(itemId + "Description");
}

void PackItemObject::GotItem(int type, std::string id) {
  itemId = std::move(id);
  // Every icon is set, not just the matching one, so the icon of an earlier win goes away; a type
  // outside the list hides them all.
  for (size_t i = 0; i < itemIcons.size(); ++i)
    if (engine::GameObject* icon = itemIcons[i].get()) icon->SetActive(static_cast<int>(i) == type);
}

bool PackItemObject::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<PackItemObject> table(
      engine::Method("OnClick", &PackItemObject::OnClick));
  return table.Call(*this, name, arg);
}

void PackButton::OnOpen() {
  // PacksPanel::OnStart fills in both panel and index, so the button has no pack logic of its own.
  if (PacksPanel* p = panel.get()) p->OpenPack(index);
}

void PackButton::OnBuy() {
  if (PacksPanel* p = panel.get()) p->BuyPack(index);
}

bool PackButton::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<PackButton> table(engine::Method("OnOpen", &PackButton::OnOpen),
                                                     engine::Method("OnBuy", &PackButton::OnBuy));
  return table.Call(*this, name, arg);
}

// ---- the panel ---------------------------------------------------------------------------------

PacksPanel* PacksPanel::instance() {
  return engine::Engine::HasCurrent() ? Instance() : nullptr;
}

void PacksPanel::OnCreated() {
  Instance() = this;
}

void PacksPanel::OnDestroyed() {
  // Clears the slot only if it still points here: a newer panel may have registered before this
  // one was destroyed.
  if (Instance() == this) Instance() = nullptr;
}

bool PacksPanel::ForSale(int index) {
  // A pack without a price would be handed out for nothing.
  const SetupManager::Pack* pack = PackAt(index);
  // A true answer also guarantees that PackAt(index) is not null, which BuyPack and PackBought
  // rely on when they dereference it.
  return pack && index != kRewardOnlyPack && pack->price > 0;
}

void PacksPanel::OnStart() {
  if (engine::CanvasGroup* canvas = packItemsCanvas.get()) canvas->SetAlpha(0);
  for (size_t i = 0; i < packButtons.size(); ++i) {
    PackButton* button = packButtons[i].get();
    const SetupManager::Pack* pack = PackAt(static_cast<int>(i));
    // Button i belongs to pack i. A button without a pack is skipped and keeps what the scene gave
    // it.
    if (!button || !pack) continue;
    if (engine::Text* t = button->amountText.get()) t->text = std::to_string(pack->amount);
    button->index = static_cast<int>(i);
    button->panel = this;
    // With a price of 0 the price text stays as the scene has it.
    if (pack->price != 0)
      if (engine::Text* t = button->priceText.get()) t->text = std::to_string(pack->price);
    if (engine::Button* buy = button->buyButton.get())
      buy->interactable = ForSale(static_cast<int>(i));
  }
  for (auto& display : packItems) ShowDisplay(display.get(), false);
  if (SetupManager::ConfigRoot* data = Data())
    for (size_t i = 0; i < data->packItems.size(); ++i) {
      const std::string& id = data->packItems[i].id;
      // Prize displays are shifted by one because slot 0 shows the jades, while stock displays are
      // not: item 2 goes to packItems[3] but to smallPackItems[2].
      if (PackItemObject* prize = DisplayAt(packItems, i + 1)) {
        prize->itemId = id;
        if (engine::UiImage* image = prize->image.get())
          image->SetPictureAtNativeSize("Graphics/Stones/" + id);
      }
      if (PackItemObject* stock = DisplayAt(smallPackItems, i)) {
        stock->itemId = id;
        if (engine::UiImage* image = stock->image.get())
          image->SetPictureAtNativeSize("Graphics/Stones/" + id + "Small");
      }
    }
}

void PacksPanel::OnUpdate() {
  if (SetupManager::ConfigRoot* data = Data()) {
    // Rewriting the counts each frame means that code changing an amount need not notify this
    // panel.
    for (size_t i = 0; i < data->packItems.size(); ++i)
      SetAmount(DisplayAt(smallPackItems, i), data->packItems[i].amount);
    for (size_t i = 0; i < packButtons.size() && i < data->packs.size(); ++i)
      if (PackButton* button = packButtons[i].get()) {
        if (engine::Text* t = button->amountText.get())
          t->text = std::to_string(data->packs[i].amount);
        // Stays enabled for a pack that is not owned but on sale, since OpenPack then leads to the
        // offer.
        if (engine::Button* open = button->openButton.get())
          open->interactable = data->packs[i].amount > 0 || ForSale(static_cast<int>(i));
      }
  }
  // The opacity grows by the frame's game time, so the fade takes about a second; the pop below
  // runs on real time instead.
  if (engine::CanvasGroup* canvas = packItemsCanvas.get();
      canvas && packOpened && canvas->alpha() != 1)
    canvas->SetAlpha(canvas->alpha() + engine().deltaTime());
  if (openedAt_ >= 0) {
    // Each shown prize grows from small to its size, one after the other.
    const double since = engine().unscaledTime() - openedAt_;
    // Counts only the displays in use, so hidden ones leave no gap in the sequence.
    int shownBefore = 0;
    for (auto& ref : packItems) {
      PackItemObject* display = ref.get();
      if (!display || !display->gameObject().activeSelf()) continue;
      // The clamp holds a prize at scale 0.4 until its turn and at 1 afterwards. For the third
      // prize 0.31 s after opening, t = (0.31 - 0.16) / 0.3 = 0.5, eased = 1 - 0.125 = 0.875 and
      // the scale is 0.925.
      const double t = std::clamp((since - kPopStagger * shownBefore++) / kPopTime, 0.0, 1.0);
      const float eased = static_cast<float>(1 - (1 - t) * (1 - t) * (1 - t));
      const float scale = 0.4f + 0.6f * eased;
      display->transform().localScale = {scale, scale, 1};
    }
  }
}

void PacksPanel::OpenPack(int index) {
  SetupManager::Pack* pack = PackAt(index);
  if (!pack) return;
  if (pack->amount <= 0) {
    BuyPack(index);
    return;
  }
  // PackOpened takes no argument and finds the pack through this field, so it has to be set before
  // the commit below.
  selectedPack = index;
  // The pack and what it holds in one commit: a game killed or a disk failing while it opens
  // neither loses the pack's contents nor keeps the pack.
  engine().prefs().Atomically([&] {
    // Contents are rolled only when the pack reports that it opened; otherwise no prize is shown.
    if (pack->Open()) PackOpened();
  });
}

// Only shows the offer and takes no jades. The index is remembered so that PackBought knows what
// is being paid for.
void PacksPanel::BuyPack(int index) {
  if (!ForSale(index)) return;
  const SetupManager::Pack& pack = *PackAt(index);
  selectedPack = index;
  PopUp* popup = buyPackPopup.get();
  if (!popup) return;
  popup->Open();
  if (engine::Text* t = popup->title.get())
    t->text = Translator::TranslateText("buyFor") + " " + std::to_string(pack.price) + " " +
              Translator::TranslateText("jades");
  if (engine::Text* t = popup->description.get()) t->text = PackDescription(index);
  if (engine::Text* t = buyPackPriceText.get()) {
    t->text = std::to_string(pack.price);
    // Having exactly the price is enough: at a price of 100, 100 jades give the dark colour and 99
    // the red one. The colour is chosen when the popup opens and does not follow later changes.
    t->color = EconomyManager::GetInstance()->jades >= pack.price
                   ? engine::Color::FromBytes(36, 16, 0)
                   : engine::Color::FromBytes(170, 20, 10);
  }
}

void PacksPanel::PackBought() {
  // Checked again because this is reached by name, separately from BuyPack, and selectedPack may
  // still be its initial 0 or a pack that is not on sale.
  if (!ForSale(selectedPack)) return;
  SetupManager::Pack& pack = *PackAt(selectedPack);
  bool bought = false;
  engine().prefs().Atomically([&] {
    // Payment and pack share one commit, so the saved jades cannot drop without the pack being
    // saved as well.
    bought = EconomyManager::GetInstance()->TryBuyWithJade(pack.price);
    if (bought) pack.Gain(1);
  });
  // The result is carried out of the commit so that the store opens only after it has ended.
  if (!bought) ShopManager::OpenStore();
}

void PacksPanel::PackOpened() {
  SetupManager::Pack* pack = PackAt(selectedPack);
  if (!pack) return;
  // Opacity and start time are both reset, so opening another pack while the last prizes are still
  // showing replays the whole animation.
  if (engine::CanvasGroup* canvas = packItemsCanvas.get()) canvas->SetAlpha(0);
  packOpened = true;
  openedAt_ = engine().unscaledTime();
  if (engine::AudioSource* source = audioSource.get()) {
    source->SetClip(packOpenedClip);
    source->Play();
  }
  // Prizes of the previous opening must go first: any left active would take a turn in the pop
  // sequence and a place in the row.
  for (auto& display : packItems) ShowDisplay(display.get(), false);

  const PackContents got = RollPackContents(*pack);
  for (const auto& stones : got.stones) {
    PackItemObject* display = DisplayAt(packItems, static_cast<size_t>(stones.packItem->index) + 1);
    if (!display) continue;
    ShowDisplay(display, true);
    SetAmount(display, stones.count);
    display->itemId = stones.packItem->id;
  }
  if (PackItemObject* jades = DisplayAt(packItems, 0)) {
    ShowDisplay(jades, true);
    SetAmount(jades, got.jades);
  }
  if (got.item)
    if (PackItemObject* won = DisplayAt(packItems, kWonItemDisplay)) {
      ShowDisplay(won, true);
      // Category 3 shows icon 1 (cloak), category 4 icon 0 (skin), and every other category icon 2
      // (victory pose).
      const int icon = got.item->categoryIndex == 3 ? 1 : (got.item->categoryIndex == 4 ? 0 : 2);
      won->GotItem(icon, got.item->id);
      // A won item has no count, so the amount text carries its name.
      if (engine::Text* t = won->amount.get())
        t->text = Translator::TranslateText(got.item->id + "Name");
    }
  if (prizeSpacing > 0) {
    std::vector<engine::RectTransform*> shown;
    for (auto& ref : packItems)
      if (PackItemObject* display = ref.get(); display && display->gameObject().activeSelf())
        if (auto* rt = display->gameObject().GetComponent<engine::RectTransform>())
          shown.push_back(rt);
    // Centres the row on 0: with a spacing of 100, three prizes stand at -100, 0 and 100, and two
    // at -50 and 50. With none shown the loop does not run and this value goes unused.
    const float first = -prizeSpacing * static_cast<float>(shown.size() - 1) / 2;
    for (size_t i = 0; i < shown.size(); ++i)
      shown[i]->SetAnchoredPosition({first + prizeSpacing * static_cast<float>(i), 0});
  }
}

void PacksPanel::ShopClicked() {
  ShopManager::OpenStore();
}

void PacksPanel::BackButtonPressed() {
  RequestSceneLoad(0);
}

bool PacksPanel::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<PacksPanel> table(
      engine::Method("OpenPack", &PacksPanel::OpenPack),
      engine::Method("BuyPack", &PacksPanel::BuyPack),
      engine::Method("PackOpened", &PacksPanel::PackOpened),
      engine::Method("PackBought", &PacksPanel::PackBought),
      engine::Method("ShopClicked", &PacksPanel::ShopClicked),
      engine::Method("BackButtonPressed", &PacksPanel::BackButtonPressed));
  return table.Call(*this, name, arg);
}

}  // namespace game

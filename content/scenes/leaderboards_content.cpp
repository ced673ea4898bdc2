/*
 * Builds the ranking board, the card for a chosen player and two reward lists, and hands their
 * parts to one LeaderboardsPanel. The rows are fixed in number and start empty and hidden; a press
 * on one goes to its own LeaderboardItem, which points to the one shared card. The card's figure
 * stands in the world, behind the canvas, so the card is given the board to hide while it is open.
 * The order of building counts: the grid comes before the header that covers it, and the card
 * after the board and the rows.
 */
#include "content/scenes/leaderboards_content.h"

#include <array>
#include <string>
#include <tuple>

#include "content/figures/fighter_figure.h"
#include "content/ui/ui_kit.h"
#include "engine/ui.h"
#include "engine/world_draw.h"
#include "foundation/translator.h"
#include "online/leaderboard_item.h"
#include "online/leaderboard_player_popup.h"
#include "online/leaderboards_panel.h"
#include "online/rewards_list_popup.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;

std::string T(std::string_view key) {
  return Translator::TranslateText(key);
}

// The card's figure stands left of the card; the camera is zoomed in so it reads at the size of
// a person looking at a rival.
constexpr float kHalfHeight = 2.1f;
// 1080 px over 2 × 2.1 units gives about 257 px to a unit. It is tied to kHalfHeight, which the
// camera below must use as its orthographicSize.
constexpr float kPixelsPerUnit = 1080.0f / (2 * kHalfHeight);
constexpr Vec2 kFigureFeet{560, 190};
constexpr float kHeaderHeight = 250;
constexpr float kRowWidth = 566;
// Widths and steps belong together: three 566 px rows at a step of 584 leave gaps of 18 and take 2
// × 584 + 566 = 1734 px, which just fits the 1760 px grid.
constexpr float kRowHeight = 244;
constexpr float kColumnStep = 584;

// Turns design pixels into world units around the screen's middle. The feet at (560, 190) become
// (-400 / 257.14, -350 / 257.14), about (-1.56, -1.36).
engine::Vec3 ScreenToWorld(Vec2 p) {
  return {(p.x - 960) / kPixelsPerUnit, (p.y - 540) / kPixelsPerUnit, 0};
}

// A one-line text that shrinks to fit its box instead of wrapping, from `size` down to 22. The
// std::min keeps the lower limit from exceeding the upper one when `size` itself is below 22. It
// takes no presses, so a label does not block the button it lies on.
engine::Text& Label(GameObject& parent, std::string name, const UiPlace& place, std::string text,
                    UiTextLook look, float size, engine::HAlign align = engine::HAlign::Left) {
  engine::Text& t = UiLabel(parent, std::move(name), place, std::move(text), look);
  t.fontSize = size;
  t.hAlign = align;
  t.wrap = false;
  t.autoSize = true;
  t.maxSize = size;
  t.minSize = std::min(size, 22.0f);
  t.raycastTarget = false;
  return t;
}

// One stat of a row or of the card: a caption above its figure.
engine::Text& Stat(GameObject& parent, std::string name, Vec2 at, float width, std::string caption,
                   float figureSize) {
  // The caption sits 6 px above the figure's nominal height: with a figure of 44 at y 26 it starts
  // at y 76, and the figure's box ends at 74. `name` is still needed here, so it may only be moved
  // in the call after this one.
  Label(parent, name + "Caption", {{0, 0}, at + Vec2{0, figureSize + 6}, {width, 34}, {0, 0}},
        std::move(caption), UiTextLook::Caption, 26);
  return Label(parent, std::move(name), {{0, 0}, at, {width, figureSize + 4}, {0, 0}}, "",
               UiTextLook::Number, figureSize);
}

// The row texts a LeaderboardItem shows, laid out in a `width` × `height` rectangle.
void FillRowTexts(LeaderboardItem& item, GameObject& row, float width, float height) {
  // 190 px on the left are kept for the ordinal and 15 on the right as a margin. A row of 566
  // gives (566 - 205) / 3, about 120 px for each stat, and the last one ends at 551.
  const float statWidth = (width - 205) / 3;
  // The field names do not match what is shown: `score` holds the place in the ranking, while
  // `rank` below holds the figure captioned as score. The player card uses the same pairing, so
  // both must change together.
  item.score = &Label(row, "Ordinal", {{0, 0.5f}, {22, 0}, {165, 110}, {0, 0.5f}}, "",
                      UiTextLook::Number, 66);
  item.nameText = &Label(row, "Name", {{0, 1}, {190, -24}, {width - 210, 60}, {0, 1}}, "",
                         UiTextLook::Heading, 42);
  item.rank = &Stat(row, "Score", {190, 26}, statWidth, T("score"), 44);
  item.multiplier = &Stat(row, "Mastery", {190 + statWidth, 26}, statWidth, T("mastery"), 44);
  item.duelRanking = &Stat(row, "Rating", {190 + 2 * statWidth, 26}, statWidth, T("rating"), 44);
  (void)height;
}

// Builds the card hidden from the world's side: everything drawn in the world hangs from one
// object that is switched off at the end. `board` must already exist, since the card keeps a ref
// to it.
LeaderboardPlayerPopup& BuildPlayerCard(engine::Engine& e, GameObject& canvas, GameObject& board) {
  UiPopupLook look;
  look.size = {820, 800};
  auto& card = UiPopup<LeaderboardPlayerPopup>(canvas, "LeaderboardPlayerPopup", look);
  // The backdrop stays clear: the figure beside the card must not be dimmed. It still takes
  // every press and makes the card a dialog that Escape closes.
  if (GameObject* backdrop = card.gameObject().FindChild("Backdrop"))
    if (auto* fill = backdrop->GetComponent<engine::UiImage>()) fill->color = {0, 0, 0, 0};
  GameObject& frame = *card.gameObject().FindChild("Frame");
  // The frame moves right so that the figure, with its feet at x 560, stands free on the left.
  if (auto* rt = frame.GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({440, 0});

  // This object only carries the LeaderboardItem. The texts hang from the frame and are reached
  // through the item's pointers, so the object needs no place or size.
  auto& display = engine::Engine::Current().CreateObject("Card", &frame);
  auto& item = display.AddComponent<LeaderboardItem>();
  item.nameText = &Label(frame, "Name", {{0.5f, 1}, {0, -150}, {700, 80}, {0.5f, 1}}, "",
                         UiTextLook::Title, 64, engine::HAlign::Center);
  Label(frame, "RankCaption", {{0.5f, 1}, {0, -250}, {700, 40}, {0.5f, 1}}, T("rank"),
        UiTextLook::Caption, 30, engine::HAlign::Center);
  item.score = &Label(frame, "Ordinal", {{0.5f, 1}, {0, -290}, {700, 110}, {0.5f, 1}}, "",
                      UiTextLook::Number, 100, engine::HAlign::Center);
  const float w = 230;
  // Three columns of 230 px start at 50, 280 and 510 and end at 740, inside the frame's 820.
  item.rank = &Stat(frame, "Score", {50, 170}, w, T("score"), 60);
  item.multiplier = &Stat(frame, "Mastery", {50 + w, 170}, w, T("mastery"), 60);
  item.duelRanking = &Stat(frame, "Rating", {50 + 2 * w, 170}, w, T("rating"), 60);
  card.lbItem = &item;
  // The board's background fills the whole canvas and would cover the world, so the figure can be
  // seen only while the board is hidden.
  card.hideWhileOpen = board.ref();

  // The showcase in the world: the menu backdrop, a shadow and the figure.
  auto& go = e.CreateObject("CardShowcase");
  // The backdrop, the shadow and the figure are all children of `go`, so one SetActive shows or
  // hides them together. Anything added to the showcase must be parented to it too.
  auto& backdrop = e.CreateObject("CardBackdrop", &go);
  auto& sprite = backdrop.AddComponent<engine::SpriteRenderer>();
  sprite.picture = "Graphics/Backgrounds/Menu";
  sprite.size = {1920 / kPixelsPerUnit, 1080 / kPixelsPerUnit};
  sprite.sortingLayer = -10;
  auto& floor = e.CreateObject("CardShadow", &go);
  floor.transform().localPosition = ScreenToWorld(kFigureFeet);
  auto& shadow = floor.AddComponent<engine::SpriteRenderer>();
  shadow.picture = "Graphics/Fight/Shadow";
  shadow.size = {1.6f, 0.4f};
  shadow.sortingLayer = -1;
  FighterFigureOptions options;
  options.name = "CardFigure";
  options.isShowcase = true;
  options.position = ScreenToWorld(kFigureFeet);
  const FighterFigure figure = BuildFighterFigure(e, options, &go);
  card.dresser = figure.dresser;
  card.go = go.ref();
  go.SetActive(false);
  return card;
}

// One line of a reward list: `label` is a translation key, `icon` a picture path and `amount` the
// number shown beside it.
struct Tier {
  const char* label;
  const char* icon;
  int amount;
};

// Makes one popup with a row for each tier, in the order given. The array accepts fewer than six
// initialisers and fills the rest with null pointers, so all six entries must be written out.
RewardsListPopup& BuildRewardsList(GameObject& canvas, std::string title,
                                   const std::array<Tier, 6>& tiers) {
  UiPopupLook look;
  look.size = {1100, 900};
  look.title = std::move(title);
  auto& popup = UiPopup<RewardsListPopup>(canvas, "RewardsListPopup", look);
  GameObject& frame = *popup.gameObject().FindChild("Frame");
  for (size_t k = 0; k < tiers.size(); ++k) {
    // Rows of 86 px follow every 98 px, from -232 for the first to -722 for the sixth, which ends
    // above the percentage line at the bottom. The factor must stay a float: with an integer 98
    // the product would be unsigned like k, and the negative offset would wrap around.
    auto& row = UiFill(frame, "Tier" + std::to_string(k),
                       UiPlace::At({0.5f, 1}, {0, -232 - 98.0f * k}, {880, 86}),
                       UiPalette::panelLight, 18);
    row.raycastTarget = false;
    Label(row.gameObject(), "Label", {{0, 0.5f}, {36, 0}, {420, 60}, {0, 0.5f}}, T(tiers[k].label),
          UiTextLook::Heading, 40);
    auto& icon = UiPicture(row.gameObject(), "Icon", {{1, 0.5f}, {-250, 0}, {70, 70}, {0.5f, 0.5f}},
                           tiers[k].icon);
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    Label(row.gameObject(), "Amount", {{1, 0.5f}, {-36, 0}, {180, 60}, {1, 0.5f}},
          std::to_string(tiers[k].amount), UiTextLook::Number, 44, engine::HAlign::Right);
    // Row k stands for tier k, so the popup can find a tier's row by its index.
    popup.itemsList.push_back(row.gameObject().ref());
  }
  auto& you = UiLabel(frame, "YourPercentage", {{0.5f, 0}, {0, 48}, {900, 70}, {0.5f, 0}}, "",
                      UiTextLook::Body);
  you.raycastTarget = false;
  popup.yourPercantageText = &you;
  return popup;
}

}  // namespace

// The director object comes first because the header's buttons send their calls to it. `canvas`
// takes the board and then the popups as its children.
LeaderboardsPanel& BuildLeaderboardsContent(engine::Engine& e, GameObject& canvas) {
  auto& director = e.CreateObject("LeaderboardsPanel");
  LeaderboardsPanel& panel = director.AddComponent<LeaderboardsPanel>();
  auto& cameraObject = e.CreateObject("Main Camera");
  // Must equal the half height that ScreenToWorld is based on, or the card's figure and shadow
  // would miss their design positions.
  cameraObject.AddComponent<engine::Camera>().orthographicSize = kHalfHeight;

  auto& board = UiRect(canvas, "Board", UiPlace::Fill());
  UiPicture(board, "Background", UiPlace::Fill(), "Graphics/Backgrounds/Menu").raycastTarget =
      false;
  UiFill(board, "Shade", UiPlace::Fill(), {0, 0, 0, 0.45f}).raycastTarget = false;

  // The grid: three rows to a line, one line every 268 px, moved up to bring the player's line
  // into view; the opaque header drawn after it covers the lines that scroll above.
  // The grid hangs from a holder that keeps it as wide as the screen allows (the grid itself
  // moves when the board scrolls).
  auto& holder =
      UiRect(board, "GridHolder", {{0.5f, 1}, {-20, -kHeaderHeight - 14}, {1760, 10}, {0.5f, 1}});
  UiKeepInside(holder, 8);
  auto& grid = UiRect(holder, "Grid", {{0.5f, 1}, {0, 0}, {1760, 10}, {0.5f, 1}});
  panel.gridObject = grid.ref();
  // The rows are made before the card they open, so they are collected here and get their pointer
  // once the card exists.
  LeaderboardPlayerPopup* card = nullptr;
  std::vector<LeaderboardItem*> rows;
  for (int i = 0; i < LeaderboardsPanel::kRows; ++i) {
    const int line = i / 3;
    const int column = i % 3;
    auto& face = UiPanel(grid, "Row" + std::to_string(i),
                         UiPlace::At({0.5f, 1},
                                     {(column - 1) * kColumnStep,
                                      -line * LeaderboardsPanel::kLineHeight - kRowHeight / 2},
                                     {kRowWidth, kRowHeight}));
    GameObject& row = face.gameObject();
    auto& item = row.AddComponent<LeaderboardItem>();
    FillRowTexts(item, row, kRowWidth, kRowHeight);
    // The press goes to the row's own object, where the LeaderboardItem added above receives it.
    row.AddComponent<engine::Button>().AddHandler(row.ref(), "OnClickedFromLB");
    rows.push_back(&item);
    row.SetActive(false);  // rows appear with the first answer
  }

  auto& header = UiFill(board, "Header", {{0.5f, 1}, {0, 0}, {1920, kHeaderHeight}, {0.5f, 1}},
                        UiPalette::night);
  // Across the whole screen, whatever its width, so its corners carry the buttons.
  if (auto* rt = header.gameObject().GetComponent<engine::RectTransform>()) {
    // With the anchors on the left and right edges, size.x is the difference from the parent's
    // width, so it has to be 0; the 1920 given above would make the header far too wide.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->size.x = 0;
  }
  auto& edge = UiFill(header.gameObject(), "Edge", {{0.5f, 0}, {0, 0}, {1920, 5}, {0.5f, 0}},
                      UiPalette::amber);
  edge.raycastTarget = false;
  if (auto* rt = edge.gameObject().GetComponent<engine::RectTransform>()) {
    // Stretched in the same way as the header, but along its lower side.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->size.x = 0;
  }
  GameObject& top = header.gameObject();
  UiIconButton(top, "BackButton", UiPlace::At({0, 1}, {100, -100}, {130, 130}), "Graphics/UI/Back",
               director, "BackButtonPresssed");
  // As wide as the gap between the rewards button and the mode button allows around the middle;
  // a longer title shrinks rather than run under them.
  panel.titleText = &Label(top, "Title", {{0.5f, 1}, {0, -24}, {440, 110}, {0.5f, 1}}, "",
                           UiTextLook::Title, 96, engine::HAlign::Center);
  // On a larger interface the buttons take the whole top row; the title and the time left go
  // under them.
  UiPlaceWhenScaled(panel.titleText->gameObject(), {{0.5f, 1}, {-250, -152}, {620, 84}, {0.5f, 1}});
  engine::Text& timeLeft = UiLabel(top, "TimeLeft", {{0.5f, 1}, {0, -140}, {760, 90}, {0.5f, 1}},
                                   "", UiTextLook::Caption);
  // On a larger interface the title takes -560 to 60 from the middle and the time left 80 to 600.
  // Both end 236 px down, still inside the 250 px header.
  UiPlaceWhenScaled(timeLeft.gameObject(), {{0.5f, 1}, {340, -152}, {520, 84}, {0.5f, 1}});
  timeLeft.fontSize = 32;
  timeLeft.raycastTarget = false;
  panel.textTimeLeft = &timeLeft;
  engine::Button& rewards =
      UiButton(top, "RewardButton", UiPlace::At({0, 1}, {370, -100}, {320, 110}), T("rewards"),
               director, "ShowRewardsList");
  panel.rewardButton = rewards.gameObject().ref();
  engine::Button& type = UiButton(top, "TypeButton", UiPlace::At({1, 1}, {-560, -100}, {320, 110}),
                                  "", director, "ToggleType");
  engine::Button& period =
      UiButton(top, "TypeButton2", UiPlace::At({1, 1}, {-210, -100}, {320, 110}), "", director,
               "ToggleType2");
  // The two mode buttons are created with empty captions. The panel gets their label texts,
  // because the wording depends on the mode chosen.
  if (GameObject* label = type.gameObject().FindChild("Label"))
    panel.typeButtonText = label->GetComponent<engine::Text>();
  if (GameObject* label = period.gameObject().FindChild("Label"))
    panel.typeButtonText2 = label->GetComponent<engine::Text>();
  // Lines further down the board.
  for (auto [name, y, label, lines] : {std::tuple{"ScrollUp", 330.0f, "\u25B2", -1},
                                       std::tuple{"ScrollDown", 190.0f, "\u25BC", 1}})
    UiButton(board, name, UiPlace::At({1, 0}, {-46, y}, {80, 110}), label, director, "ScrollLines",
             lines);

  LoadingObject& loading = UiLoadingIndicator(board, "LoadingObject",
                                              UiPlace::Centre({300, 300}, {0, -100}), T("loading"));
  panel.loadingObject = loading.gameObject().ref();
  // The word ends and the dots begin a little right of the middle, so "Loading..." reads as one
  // centred line whatever the language's word.
  if (GameObject* caption = loading.gameObject().FindChild("Caption")) {
    if (auto* rt = caption->GetComponent<engine::RectTransform>()) {
      // With the pivot on the right side, the position names the word's right end: it stops at 50
      // and the dots start at 52, so a longer word grows to the left.
      rt->pivot = {1, 0};
      rt->SetAnchoredPosition({50, 0});
    }
    // Without this a word shorter than its box would leave a gap before the dots.
    if (auto* text = caption->GetComponent<engine::Text>()) text->hAlign = engine::HAlign::Right;
  }
  // The dots are a text of their own, aligned left, so their number can change without shifting
  // the word.
  panel.dots = &Label(loading.gameObject(), "Dots", {{0.5f, 0}, {52, 0}, {80, 72}, {0, 0}}, "",
                      UiTextLook::Caption, 30);

  panel.emptyText = &Label(board, "EmptyText", UiPlace::Centre({1200, 200}, {0, -40}), "",
                           UiTextLook::Body, 44, engine::HAlign::Center);
  // Label turns wrapping off, so it has to be turned on again after the call: this message may
  // need more than one line.
  panel.emptyText->wrap = true;
  panel.emptyText->gameObject().SetActive(false);

  card = &BuildPlayerCard(e, canvas, board);
  // Every row shares the one card, so a row that is added without this step would have no card to
  // open.
  for (LeaderboardItem* item : rows) item->pop = card;

  panel.dailyRewards = &BuildRewardsList(canvas, T("dailyRewards"),
                                         {{{"top1Percent", "Graphics/Menu/Jade", 20},
                                           {"top5Percent", "Graphics/Menu/Jade", 10},
                                           {"top10Percent", "Graphics/Packs/Pack1", 1},
                                           {"top20Percent", "Graphics/Packs/Pack0", 1},
                                           {"top50Percent", "Graphics/Menu/Soul", 250},
                                           {"top80Percent", "Graphics/Menu/Soul", 100}}});
  // Both lists carry the same object name, so they can be told apart only through the panel's two
  // pointers. The tiers differ as well: the third and fourth are 15 and 30 percent here, against
  // 10 and 20 in the daily list.
  panel.weeklyRewards = &BuildRewardsList(canvas, T("weeklyRewards"),
                                          {{{"top1Percent", "Graphics/Menu/Jade", 100},
                                            {"top5Percent", "Graphics/Menu/Jade", 50},
                                            {"top15Percent", "Graphics/Packs/Pack2", 1},
                                            {"top30Percent", "Graphics/Packs/Pack1", 1},
                                            {"top50Percent", "Graphics/Menu/Soul", 1000},
                                            {"top80Percent", "Graphics/Menu/Soul", 500}}});
  return panel;
}

}  // namespace game

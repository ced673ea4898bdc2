/*
 * Builds the main menu on top of the shared menu screen: a column of buttons on the left, a rank
 * badge at the upper right, two small buttons in the lower right corner, and the popups. The
 * column's menu entries call methods by name on one MainMenuPanel object, which therefore exists
 * before them. The duel button and the corner buttons bypass that panel and act on a popup or a
 * link object directly. Popups go into the screen's popup layer, while the buttons that open them
 * stay in the content.
 */
#include "content/scenes/main_menu_scene.h"

#include "content/scenes/menu_screen.h"
#include "content/ui/settings_popup.h"
#include "content/ui/ui_kit.h"
#include "engine/ui.h"
#include "engine/ui_text_input.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"
#include "ui/badge.h"
#include "ui/main_menu_panel.h"
#include "ui/name_set_popup.h"
#include "ui/orvell_link.h"
#include "ui/settings_menu.h"
#include "ui/social_loading_text.h"

namespace game {

namespace {

using engine::GameObject;

std::string T(std::string_view key) {
  return Translator::TranslateText(key);
}

// The 256-high badge and the 96-high ribbon add up to 352 in a box 330 high, so the ribbon, hung
// from the bottom edge, overlaps the badge's foot by 22. The Badge component comes last because it
// needs pointers to the finished labels and pictures.
void BuildRankBadge(GameObject& parent) {
  auto& root = UiRect(parent, "RankBadge", {{1, 1}, {-40, -160}, {384, 330}, {1, 1}});
  auto& badgeImage = UiPicture(root, "BadgeImage", {{0.5f, 1}, {0, 0}, {256, 256}, {0.5f, 1}},
                               "Graphics/UI/RankBadge");
  badgeImage.raycastTarget = false;
  // The badge's dark plate (x 56–200, y 32–212 of 256) takes the rating.
  auto& rating = UiLabel(badgeImage.gameObject(), "Rating",
                         {{0.5f, 1}, {0, -80}, {140, 100}, {0.5f, 1}}, "0", UiTextLook::Number);
  rating.fontSize = 64;
  rating.raycastTarget = false;
  auto& bannerImage = UiPicture(root, "BannerImage", {{0.5f, 0}, {0, 0}, {384, 96}, {0.5f, 0}},
                                "Graphics/UI/RankBanner");
  bannerImage.raycastTarget = false;
  // The badge rewrites only the number, so the word stays beside it in a label of its own. The
  // two meet a little right of the ribbon's middle, where a short number leaves them centred.
  auto& caption =
      UiLabel(bannerImage.gameObject(), "MasteryCaption", {{0.5f, 0}, {24, 14}, {210, 60}, {1, 0}},
              T("mastery"), UiTextLook::OnAmber);
  // Caption and number grow away from each other: the caption's right edge is fixed at 24 from the
  // ribbon's middle and the number's left edge at 36, which leaves a gap of 12 however long either
  // text is.
  auto& mastery = UiLabel(bannerImage.gameObject(), "Mastery",
                          {{0.5f, 0}, {36, 14}, {110, 60}, {0, 0}}, "0", UiTextLook::OnAmber);
  // Both halves share one fixed size so that they read as a single line; sized separately, a long
  // translated caption could end up smaller than its number.
  for (engine::Text* part : {&caption, &mastery}) {
    part->autoSize = false;
    part->fontSize = 46;
    part->wrap = false;
    part->raycastTarget = false;
  }
  caption.hAlign = engine::HAlign::Right;
  mastery.hAlign = engine::HAlign::Left;
  auto& badge = root.AddComponent<Badge>();
  badge.ratingText = &rating;
  badge.multiplierText = &mastery;
  badge.badgeImage = &badgeImage;
  badge.bannerImage = &bannerImage;
}

// The name field: what the player types shows in "Text", "Placeholder" asks for it while empty.
engine::Text& BuildNameField(GameObject& parent) {
  auto& box = UiFill(parent, "NameField", {{0.5f, 0.5f}, {0, 10}, {820, 120}},
                     engine::Color{0.03f, 0.04f, 0.1f, 0.9f}, 24);
  box.outlineWidth = 3;
  box.outlineColor = UiPalette::amber;
  auto& field = box.gameObject().AddComponent<engine::TextInputField>();
  field.characterLimit = static_cast<int>(kMaxPlayerNameLength);
  auto& typed =
      UiLabel(box.gameObject(), "Text", UiPlace::Centre({760, 100}), "", UiTextLook::Body);
  typed.fontSize = 48;
  typed.maxSize = 48;
  typed.wrap = false;
  typed.raycastTarget = false;
  auto& placeholder = UiLabel(box.gameObject(), "Placeholder", UiPlace::Centre({760, 100}),
                              T("enterYourName"), UiTextLook::Caption);
  placeholder.fontSize = 40;
  placeholder.raycastTarget = false;
  // The field needs both labels before SetValue, so that the stored name has a label to appear in.
  // The caller gets the typed label rather than the field, because that is what the name popup
  // keeps as nameText.
  field.textComponent = &typed;
  field.placeholder = &placeholder;
  field.SetValue(SetupManager::S().playerName);
  return typed;
}

// The duel popup is built first because the name popup keeps a pointer to it. Here `content` is
// the main menu's column, so the duel button moves and scales with the other entries, while both
// popups go to the layer above.
void BuildDuelPopups(GameObject& popups, GameObject& content) {
  UiPopupLook duelLook;
  duelLook.size = {1100, 640};
  duelLook.title = T("duels");
  duelLook.description = T("duelUnavailable");
  PopUp& duel = UiPopup<PopUp>(popups, "DuelPopup", duelLook);
  UiButton(*duel.gameObject().FindChild("Frame"), "Ok", {{0.5f, 0}, {0, 110}, {420, 128}}, T("ok"),
           duel.gameObject(), "Close");

  UiPopupLook nameLook;
  nameLook.size = {1100, 640};
  nameLook.title = T("enterYourName");
  NameSetPopup& name = UiPopup<NameSetPopup>(popups, "NameSetPopup", nameLook);
  GameObject& frame = *name.gameObject().FindChild("Frame");
  // The name field takes the middle of the frame, where this popup has no description to show.
  frame.FindChild("Description")->SetActive(false);
  name.nameText = &BuildNameField(frame);
  name.duelPopup = &duel;
  UiButton(frame, "Ok", {{0.5f, 0}, {0, 110}, {420, 128}}, T("ok"), name.gameObject(), "Close");

  // Opens the name popup, not the duel popup; the latter is reached through the name popup's
  // duelPopup pointer.
  auto& duelButton = UiButton(content, "DuelButton", {{0, 1}, {120, -840}, {460, 128}, {0, 1}},
                              T("duel"), name.gameObject(), "Open");
  // Keeps the button inside the shortened column: its lower edge is at 702 + 128 = 830 of 840,
  // against 840 + 128 = 968 of 1000 at the normal size.
  UiPlaceWhenScaled(duelButton.gameObject(), {{0, 1}, {60, -702}, {460, 128}, {0, 1}});
}

void BuildCorner(GameObject& content, SettingsMenu& settings, engine::Engine& e) {
  UiIconButton(content, "SettingsButton", {{1, 0}, {-40, 40}, {144, 144}, {1, 0}},
               "Graphics/UI/Settings", settings.gameObject(), "Open");
  // The link object has to exist before its button, which takes it as the click target; the icon
  // can only be handed over afterwards, since it is a child of that button.
  auto& linkObject = e.CreateObject("OrvellLink");
  auto& link = linkObject.AddComponent<OrvellLink>();
  auto& button = UiIconButton(content, "OrvellButton", {{1, 0}, {-220, 40}, {144, 144}, {1, 0}},
                              "Graphics/UI/Star", linkObject, "OnClick");
  link.icon = button.gameObject().FindChild("Icon");
  auto& caption = UiLabel(content, "OrvellCaption", {{1, 0}, {-220, 190}, {240, 50}, {1, 0}},
                          "Orvell", UiTextLook::Caption);
  caption.raycastTarget = false;
  // Centres the caption under its button's axis. Both have their right edge at -220, so the
  // 240-wide caption is centred at -340 and the 144-wide button at -292, a difference of 48.
  caption.gameObject().transform().localPosition.x += 48;
}

}  // namespace

void BuildMainMenuScene(engine::Engine& engine) {
  // The default look gives the background and the wallet but no title or back button, which also
  // leaves Escape without a way back from here.
  MenuScreen screen = BuildMenuScreen(engine, {});
  GameObject& content = *screen.content;

  auto& panelObject = engine.CreateObject("MainMenuPanel");
  auto& panel = panelObject.AddComponent<MainMenuPanel>();

  // The title and the buttons down the left side, as one column held to the screen's upper left
  // corner; on a larger interface the column closes up so that it keeps to the screen.
  auto& column = UiRect(content, "Column", {{0, 1}, {0, 0}, {1100, 1000}, {0, 1}});
  UiPlaceWhenScaled(column, {{0, 1}, {0, 0}, {1100, 840}, {0, 1}});
  UiKeepInside(column);
  auto& title = UiLabel(column, "GameTitle", {{0, 1}, {120, -70}, {1000, 170}, {0, 1}},
                        "SOUL STREET", UiTextLook::Title);
  UiPlaceWhenScaled(title.gameObject(), {{0, 1}, {60, -30}, {1000, 170}, {0, 1}});
  title.fontSize = 150;
  title.hAlign = engine::HAlign::Left;
  title.wrap = false;
  title.raycastTarget = false;

  // The left two thirds of the picture stay calm for the buttons.
  struct Entry {
    const char* name;
    std::string label;
    const char* method;
    // `place` is the normal position and `larger` the one for a scaled-up interface. Both are
    // measured from the column's upper left corner, so a new entry needs a pair that fits heights
    // of 1000 and 840.
    UiPlace place, larger;
  };
  const Entry entries[] = {
      {"PlayButton",
       T("play"),
       "SurvivalClicked",
       {{0, 1}, {120, -330}, {620, 160}, {0, 1}},
       {{0, 1}, {60, -222}, {620, 160}, {0, 1}}},
      {"ItemsButton",
       T("items"),
       "ItemsClicked",
       {{0, 1}, {120, -520}, {460, 128}, {0, 1}},
       {{0, 1}, {60, -412}, {460, 128}, {0, 1}}},
      {"PacksButton",
       T("packs"),
       "PacksClicked",
       {{0, 1}, {620, -520}, {460, 128}, {0, 1}},
       {{0, 1}, {560, -412}, {460, 128}, {0, 1}}},
      {"LeaderboardsButton",
       T("leaderboards"),
       "RankingsClicked",
       {{0, 1}, {120, -680}, {460, 128}, {0, 1}},
       {{0, 1}, {60, -557}, {460, 128}, {0, 1}}},
      {"StoreButton",
       T("store"),
       "StoreClickled",
       {{0, 1}, {620, -680}, {460, 128}, {0, 1}},
       {{0, 1}, {560, -557}, {460, 128}, {0, 1}}},
  };
  for (const Entry& e : entries) {
    std::any argument;
    // RankingsClicked is the one entry that passes an argument, a bool held in the std::any; the
    // others pass it empty. The string_view makes this compare the characters, where two plain
    // char pointers would compare addresses.
    if (std::string_view(e.method) == "RankingsClicked") argument = false;
    engine::Button& b = UiButton(column, e.name, e.place, e.label, panelObject, e.method, argument);
    UiPlaceWhenScaled(b.gameObject(), e.larger);
    if (std::string_view(e.name) == "StoreButton") panel.storeButton = &b.gameObject();
  }

  BuildRankBadge(content);
  BuildDuelPopups(*screen.popups, column);
  SettingsMenu& settings = BuildSettingsPopup(*screen.popups, T("settings"), nullptr);
  BuildCorner(content, settings, engine);

  // Shown while the player is signed in before the leaderboards.
  LoadingObject& waiting =
      UiLoadingIndicator(*screen.popups, "LoadingObject", UiPlace::Centre({640, 380}), " ");
  // On a dark plate of its own, so that it reads over the buttons and the moon alike.
  auto& plate = waiting.gameObject().AddComponent<engine::UiImage>();
  plate.color = engine::Color{0.03f, 0.04f, 0.1f, 0.88f};
  plate.cornerRadius = 36;
  plate.outlineWidth = 3;
  plate.outlineColor = UiPalette::amber;
  // The indicator was made with a blank caption; SocialLoadingText is given the label so that it
  // can supply the wording.
  if (GameObject* caption = waiting.gameObject().FindChild("Caption")) {
    auto* text = caption->GetComponent<engine::Text>();
    text->color = UiPalette::text;
    text->fontSize = 36;
    caption->AddComponent<SocialLoadingText>().text = text;
  }
  panel.loadingObject = waiting.gameObject().ref();
}

}  // namespace game

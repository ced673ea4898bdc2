#include "content/scenes/main_menu_scene.h"

#include "content/scenes/menu_screen.h"
#include "content/ui/ui_kit.h"
#include "engine/ui.h"
#include "foundation/translator.h"
#include "ui/badge.h"
#include "ui/main_menu_panel.h"

namespace game {

namespace {

using engine::GameObject;

std::string T(std::string_view key) {
  return Translator::TranslateText(key);
}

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
  auto& mastery =
      UiLabel(bannerImage.gameObject(), "Mastery", {{0.5f, 0}, {0, 14}, {288, 60}, {0.5f, 0}},
              T("mastery") + " 0", UiTextLook::OnAmber);
  mastery.raycastTarget = false;
  auto& badge = root.AddComponent<Badge>();
  badge.ratingText = &rating;
  badge.multiplierText = &mastery;
  badge.badgeImage = &badgeImage;
  badge.bannerImage = &bannerImage;
}

}  // namespace

void BuildMainMenuScene(engine::Engine& engine) {
  MenuScreen screen = BuildMenuScreen(engine, {});
  GameObject& content = *screen.content;

  auto& panelObject = engine.CreateObject("MainMenuPanel");
  auto& panel = panelObject.AddComponent<MainMenuPanel>();

  auto& title = UiLabel(content, "GameTitle", {{0, 1}, {120, -70}, {1000, 170}, {0, 1}},
                        "SOUL STREET", UiTextLook::Title);
  title.fontSize = 150;
  title.hAlign = engine::HAlign::Left;
  title.wrap = false;
  title.raycastTarget = false;

  // The left two thirds of the picture stay calm for the buttons.
  UiButton(content, "PlayButton", {{0, 1}, {120, -330}, {620, 160}, {0, 1}}, T("play"), panelObject,
           "SurvivalClicked");
  UiButton(content, "ItemsButton", {{0, 1}, {120, -520}, {460, 128}, {0, 1}}, T("items"),
           panelObject, "ItemsClicked");
  UiButton(content, "PacksButton", {{0, 1}, {620, -520}, {460, 128}, {0, 1}}, T("packs"),
           panelObject, "PacksClicked");
  UiButton(content, "LeaderboardsButton", {{0, 1}, {120, -680}, {460, 128}, {0, 1}},
           T("leaderboards"), panelObject, "RankingsClicked", false);
  auto& store = UiButton(content, "StoreButton", {{0, 1}, {620, -680}, {460, 128}, {0, 1}},
                         T("store"), panelObject, "StoreClickled");
  panel.storeButton = &store.gameObject();

  BuildRankBadge(content);
  panel.loadingObject =
      UiLoadingIndicator(*screen.popups, "LoadingObject", UiPlace::Centre({320, 320}), T("loading"))
          .gameObject()
          .ref();
}

}  // namespace game

#include "support/ui_demo_scene.h"

#include "content/ui/ui_kit.h"
#include "foundation/economy_manager.h"
#include "foundation/service_seams.h"
#include "foundation/tool_manager.h"

namespace game {

namespace {

using engine::Vec2;

// Shows the banner with a text and closes it after a few seconds of game time, the way the
// achievement announcements behave.
class UiDemoAnnouncer : public engine::Component {
 public:
  engine::Ref<PopUp> banner;
  engine::Ref<LoadingObject> loading;
  double showFor = 3;

  void ShowAchievement() {
    PopUp* p = banner.get();
    if (!p) return;
    p->title->text = "Night Walker";
    p->description->text =
        "Walk the street after dark. <COLOR=#FFB35CFF>Souls +0</COLOR>, only the glory.";
    p->Open();
    CancelInvoke("HideAchievement");
    Invoke("HideAchievement", showFor);
  }
  void HideAchievement() {
    if (PopUp* p = banner.get()) p->Close();
  }
  void ShowLoading() {
    if (LoadingObject* l = loading.get()) {
      // Shown again, it restarts its own ten seconds.
      l->gameObject().SetActive(false);
      l->gameObject().SetActive(true);
    }
  }
  bool CallMethod(std::string_view name, const std::any& arg) override {
    static const engine::MethodTable<UiDemoAnnouncer> table(
        engine::Method("ShowAchievement", &UiDemoAnnouncer::ShowAchievement),
        engine::Method("HideAchievement", &UiDemoAnnouncer::HideAchievement),
        engine::Method("ShowLoading", &UiDemoAnnouncer::ShowLoading));
    return table.Call(*this, name, arg);
  }
};

// The player's own totals, kept current while the screen shows.
class UiDemoWallet : public engine::Component {
 public:
  engine::Ref<engine::Text> souls;
  engine::Ref<engine::Text> jades;
  void OnUpdate() override {
    EconomyManager* w = EconomyManager::GetInstance();
    if (engine::Text* t = souls.get()) t->text = ToolManager::SetNumberFormat(w->souls);
    if (engine::Text* t = jades.get()) t->text = ToolManager::SetNumberFormat(w->jades);
  }
};

}  // namespace

void BuildUiDemoScene(engine::Engine& engine) {
  auto& canvas = UiCanvas(engine, "Canvas");
  // The night sky is the frame's clear colour: a full-screen fill would cost a whole screen of
  // blending on the software renderer for nothing.
  // A lit strip of pavement and a row of dark windows: enough street to set the mood.
  UiFill(canvas, "Pavement", {{0.5f, 0}, {0, 0}, {1920, 260}, {0.5f, 0}},
         engine::Color::FromBytes(26, 30, 58));
  UiFill(canvas, "Kerb", {{0.5f, 0}, {0, 260}, {1920, 8}, {0.5f, 0}},
         engine::Color{UiPalette::amber.r, UiPalette::amber.g, UiPalette::amber.b, 0.55f});
  for (int i = 0; i < 6; ++i)
    UiFill(canvas, "Window" + std::to_string(i),
           {{0, 0}, {150.0f + i * 300, 300}, {120, 170}, {0, 0}},
           i % 3 == 1 ? engine::Color{1, 0.7f, 0.36f, 0.35f} : engine::Color{0.1f, 0.12f, 0.24f, 1},
           10);

  auto& wallet = canvas.AddComponent<UiDemoWallet>();
  wallet.souls = &UiCurrencyRow(canvas, "Souls", {{0, 1}, {40, -40}, {360, 86}, {0, 1}},
                                "Graphics/Menu/Soul", "0");
  wallet.jades = &UiCurrencyRow(canvas, "Jades", {{1, 1}, {-40, -40}, {300, 86}, {1, 1}},
                                "Graphics/Menu/Jade", "0");
  UiLabel(canvas, "Heading", UiPlace::At({0.5f, 1}, {0, -230}, {1400, 170}), "SOUL STREET",
          UiTextLook::Title);

  // Popups go in a layer of their own after the screen's content, so they draw over it and
  // take the pointer first, whatever order they are built in.
  auto& screen = UiRect(canvas, "Screen", UiPlace::Centre({1920, 1080}));
  auto& popups = UiRect(canvas, "Popups", UiPlace::Centre({1920, 1080}));

  auto& director = engine.CreateObject("UiDemo");
  auto& announcer = director.AddComponent<UiDemoAnnouncer>();

  auto& popup = UiPopup<PopUp>(
      popups, "DemoPopup",
      {{1100, 760},
       "A Quiet Alley",
       "Popups fade in over a quarter of a second, keep everything behind them out of reach, and "
       "<COLOR=#FFB35CFF>fade out on real time</COLOR> even when the game is paused.",
       true,
       true});
  // The scene's confirm: a real dialog's would run its handler before closing.
  UiButton(*popup.gameObject().FindChild("Frame"), "OkButton",
           UiPlace::At({0.5f, 0}, {0, 110}, {420, 128}), "Got it", popup.gameObject(), "Close");

  UiButton(screen, "OpenPopupButton", UiPlace::At({0.5f, 0.5f}, {-480, 80}, {420, 128}),
           "Open popup", popup.gameObject(), "Open");
  UiButton(screen, "AchievementButton", UiPlace::At({0.5f, 0.5f}, {0, 80}, {420, 128}),
           "Achievement", director, "ShowAchievement");
  UiButton(screen, "LoadingButton", UiPlace::At({0.5f, 0.5f}, {480, 80}, {420, 128}), "Waiting",
           director, "ShowLoading");

  announcer.banner = &UiAchievementPopup(engine, &director);
  announcer.loading = &UiLoadingIndicator(screen, "LoadingObject",
                                          UiPlace::At({1, 0}, {-140, 150}, {220, 220}), "Loading");
}

}  // namespace game

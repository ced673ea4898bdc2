// The comfort options of the settings popup: each is saved, read back at start, and changes
// what the game does (the camera's shake, the tint and the bolts, the interface size, the
// window's full screen).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/bridge.h"
#include "combat/street_fixture.h"
#include "engine/ui_system.h"
#include "engine/ui_text.h"
#include "foundation/fade_manager.h"
#include "foundation/setup_manager.h"
#include "support/menu_fixture.h"
#include "ui/settings_menu.h"

namespace game {
namespace {

using test::Kind;

// The biggest swing of the camera through a lightning bolt and then two whiffs in a row.
float BiggestSwingDuringACombo(std::optional<int> savedShake) {
  test::Street street;
  // The value goes in before the street is built, since the options are read back at start.
  // Without one the key stays unset and the game's own default applies.
  if (savedShake) street.game.prefs().SetInt("screenShake", *savedShake);
  street.Build();
  test::Street::Equip("fist2");
  street.Start();
  engine::Camera& camera = *street.hero->cameraShaker;
  float biggest = 0;
  // Looks at the offset after each of 40 frames and keeps the largest, so the peak counts and not
  // the point where the shake dies out. `biggest` carries over between calls, so the result spans
  // both the bolt and the whiffs.
  auto watch = [&] {
    for (int i = 0; i < 40; ++i) {
      street.game.Step();
      biggest = std::max(biggest, camera.ShakeOffset().Length());
    }
  };
  street.hero->lightningProcTime = -1;
  street.Tap(1);
  street.game.Step(2);
  street.AnimationEvent("lightningStrike", 1);
  watch();
  street.AnimationEvent("lightningStrike", 2);
  // A time far ahead keeps lightning out of the next two taps, which are meant as plain whiffs.
  street.hero->lightningProcTime = 1e6f;
  for (int side : {1, -1}) {
    street.Tap(side);  // nobody in reach: a whiff
    watch();
  }
  return biggest;
}

TEST(ComfortOptions, ScreenShakeFullReducedOrOffDuringACombo) {
  const float byDefault = BiggestSwingDuringACombo(std::nullopt);
  EXPECT_GT(byDefault, 0.05f) << "a landing blow shakes the camera";
  // Saving 2 has to match saving nothing, so full shake is also the default.
  EXPECT_FLOAT_EQ(BiggestSwingDuringACombo(2), byDefault);
  const float reduced = BiggestSwingDuringACombo(1);
  EXPECT_GT(reduced, 0.0f);
  // The margin is 5% of the full swing, not of the reduced one: a default swing of 0.10 accepts
  // 0.035 to 0.045.
  EXPECT_NEAR(reduced, byDefault * 0.4f, byDefault * 0.05f);
  // The comparison can be exact because the peak starts at 0 and only a frame with some offset
  // raises it.
  EXPECT_EQ(BiggestSwingDuringACombo(0), 0.0f) << "off keeps the camera still";
}

struct Flash {
  float tint;
  float bolt;
};

// The tint's target opacity and a bolt's opacity when lightning strikes.
Flash LightningFlash(std::optional<int> savedReduced) {
  test::Street street;
  if (savedReduced) street.game.prefs().SetInt("reducedFlashes", *savedReduced);
  street.Build();
  // This sprite hangs under the hero's lightning effect before the start, and its own opacity is
  // what the function reports as the bolt's.
  auto& bolt = street.engine()
                   .CreateObject("Bolt", street.hero->lightningEffect.get())
                   .AddComponent<engine::SpriteRenderer>();
  test::Street::Equip("fist2");
  street.Start();
  street.hero->lightningProcTime = -1;
  street.Place(Kind::Thug, 1, 2.0f, 0.0f);
  street.Tap(1);
  street.game.Step(2);
  street.AnimationEvent("lightningStrike", 1);
  // An ASSERT would not compile here: it returns without a value, and this function returns a
  // Flash.
  EXPECT_TRUE(bolt.gameObject().activeInHierarchy()) << "the bolts show";
  return {FadeManager::instance()->maxAlpha, bolt.color.a};
}

TEST(ComfortOptions, ReducedFlashesDimTheTintAndTheLightning) {
  const Flash normal = LightningFlash(std::nullopt);
  EXPECT_GT(normal.tint, 0.3f);
  EXPECT_FLOAT_EQ(normal.bolt, 1.0f);
  const Flash saidNo = LightningFlash(0);
  EXPECT_FLOAT_EQ(saidNo.tint, normal.tint);
  const Flash reduced = LightningFlash(1);
  // The tint is compared with its normal strength, whereas the bolt is normally at 1, so its
  // reduced opacity is simply 0.4.
  EXPECT_NEAR(reduced.tint, normal.tint * 0.4f, 1e-4);
  EXPECT_NEAR(reduced.bolt, 0.4f, 1e-4);
}

TEST(ComfortOptions, SavedInterfaceSizeIsReadWithinBoundsAndApplied) {
  struct Case {
    std::optional<int> saved;
    int read;
  };
  // A value out of range is pulled to the nearer bound and does not fall back to the default: 300
  // reads as 200, and -5 as 50 instead of 100.
  for (Case c : {Case{std::nullopt, 100}, Case{130, 130}, Case{300, 200}, Case{-5, 50}}) {
    SCOPED_TRACE(c.saved.value_or(0));
    test::GameFixture game;
    if (c.saved) game.prefs().SetInt("uiScale", *c.saved);
    ASSERT_TRUE(game.Boot());
    EXPECT_EQ(SetupManager::S().uiScale, c.read);
  }
}

TEST(ComfortOptions, FullScreenAsksTheWindowAndFollowsF11) {
  struct Case {
    int saved;
    std::vector<bool> askedAtStart;
  };
  // With 0 saved, binding asks the window for nothing; with 1 saved it asks once for full screen.
  for (Case c : {Case{0, {}}, Case{1, {true}}}) {
    SCOPED_TRACE(c.saved);
    test::GameFixture game;
    game.prefs().SetInt("fullscreen", c.saved);
    ASSERT_TRUE(game.Boot());
    std::vector<bool> asked;
    app::BindFullscreen(game.engine(), [&asked](bool on) { asked.push_back(on); });
    EXPECT_EQ(asked, c.askedAtStart);
    asked.clear();
    SetupManager::ToggleFullscreen();
    // Starting from 0, the toggle asks for true and saves 1; starting from 1, it asks for false
    // and saves 0.
    EXPECT_EQ(asked, std::vector<bool>{c.saved == 0});
    EXPECT_EQ(game.prefs().GetInt("fullscreen", -1), c.saved == 0 ? 1 : 0);
    // The window toggled itself back (F11): saved, and the window is not asked again.
    app::FullscreenChanged(game.engine(), c.saved == 1);
    EXPECT_EQ(game.prefs().GetInt("fullscreen", -1), c.saved);
    // The one entry is the toggle's own request. A second would mean that the window's report had
    // been sent back to it as a new request.
    EXPECT_EQ(asked.size(), 1u);
    // The callback refers to the local `asked`, so it is dropped before that goes out of scope.
    SetupManager::S().setFullscreen = nullptr;
  }
}

// F11 pressed while the settings are open: the label says what the window now is.
TEST(ComfortOptions, TheFullScreenLabelFollowsF11WhileTheSettingsAreOpen) {
  test::MenuFixture menu;
  auto* object = menu.engine().world().FindObject("MenuCanvas")->FindChild("SettingsMenu");
  ASSERT_NE(object, nullptr);
  SettingsMenu& settings = *object->GetComponent<SettingsMenu>();
  settings.Open();
  // Lets the popup's quarter-second fade-in finish before anything is read from it.
  menu.game.StepSeconds(0.3);
  ASSERT_TRUE(settings.fullscreen);
  EXPECT_EQ(settings.fullscreen->text, "Full Screen Off");
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    app::FullscreenChanged(menu.engine(), on);
    menu.game.Step();
    EXPECT_EQ(settings.fullscreen->text, on ? "Full Screen On" : "Full Screen Off");
  }
}

TEST(ComfortOptions, ThePopupsButtonsCycleTheOptionsAndSayWhatIsChosen) {
  struct Case {
    const char* method;
    const char* key;
    std::vector<int> saved;
    std::vector<std::string> labels;
  };
  // Entry i of `saved` and of `labels` is what click i + 1 must produce. Each list ends on the
  // option's default, so the clicks go full circle and leave the shared menu as the next case
  // expects it.
  const Case cases[] = {
      {"cycleScreenShake", "screenShake", {1, 0, 2}, {"Shake Less", "Shake Off", "Shake Full"}},
      {"toggleReducedFlashes", "reducedFlashes", {1, 0}, {"Soft Flashes On", "Soft Flashes Off"}},
      {"cycleUiScale", "uiScale", {115, 130, 100}, {"Size 115%", "Size 130%", "Size 100%"}},
      {"toggleFullscreen", "fullscreen", {1, 0}, {"Full Screen On", "Full Screen Off"}}};
  test::MenuFixture menu;
  auto* object = menu.engine().world().FindObject("MenuCanvas")->FindChild("SettingsMenu");
  ASSERT_NE(object, nullptr);
  SettingsMenu& settings = *object->GetComponent<SettingsMenu>();
  settings.Open();
  menu.game.StepSeconds(0.3);
  const std::pair<const char*, engine::Ref<engine::Text> SettingsMenu::*> labelOf[] = {
      {"cycleScreenShake", &SettingsMenu::screenShake},
      {"toggleReducedFlashes", &SettingsMenu::reducedFlashes},
      {"cycleUiScale", &SettingsMenu::uiScale},
      {"toggleFullscreen", &SettingsMenu::fullscreen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    engine::Ref<engine::Text> label;
    // The names are compared as strings, since two pointers to equal text need not be equal.
    for (const auto& [method, member] : labelOf)
      if (std::string(method) == c.method) label = settings.*member;
    ASSERT_TRUE(label);
    for (size_t i = 0; i < c.saved.size(); ++i) {
      ASSERT_TRUE(menu.Click(c.method));
      // The fallback of -1 matches no expected value, so a key that was never saved fails the
      // check.
      EXPECT_EQ(menu.game.prefs().GetInt(c.key, -1), c.saved[i]);
      EXPECT_EQ(label->text, c.labels[i]);
    }
  }
  EXPECT_FLOAT_EQ(object->FindChild("Frame")->transform().localScale.x, 1.0f)
      << "round to the normal size";
}

TEST(ComfortOptions, ALargeInterfaceGrowsTheSettingsPopupAsFarAsTheScreenAllows) {
  float areaAtNormalSize = 0;
  // The normal size has to run first, because its area is the baseline for the larger one.
  for (int size : {100, 130}) {
    SCOPED_TRACE(size);
    test::MenuFixture menu;
    menu.game.prefs().SetInt("uiScale", size);
    // The fixture has already launched the game by now, so saving the preference is not enough:
    // the setting is also changed by hand and applied.
    SetupManager::S().uiScale = size;
    SetupManager::ApplyUiScale(menu.engine());
    auto* object = menu.engine().world().FindObject("MenuCanvas")->FindChild("SettingsMenu");
    ASSERT_NE(object, nullptr);
    object->GetComponent<SettingsMenu>()->Open();
    menu.game.StepSeconds(0.3);
    for (const char* part : {"Frame", "CloseButton"}) {
      SCOPED_TRACE(part);
      engine::GameObject* shown = std::string(part) == "Frame"
                                      ? object->FindChild("Frame")
                                      : object->FindChild("Frame")->FindChild("CloseButton");
      ASSERT_NE(shown, nullptr);
      auto node = engine::UiSystem::NodeOf(menu.engine(), *shown);
      ASSERT_TRUE(node);
      // The node's rectangle is in its own coordinates; the matrix takes two opposite corners to
      // the 1920 by 1080 screen, with the interface scale included.
      const engine::Vec2 low = node->matrix.Apply({node->rect.x, node->rect.y});
      const engine::Vec2 high =
          node->matrix.Apply({node->rect.x + node->rect.w, node->rect.y + node->rect.h});
      EXPECT_GE(low.x, 0);
      EXPECT_GE(low.y, 0);
      EXPECT_LE(high.x, 1920);
      EXPECT_LE(high.y, 1080);
      // The close button only has to stay on the screen; the size checks are for the frame.
      if (std::string(part) != "Frame") continue;
      const float area = (high.x - low.x) * (high.y - low.y);
      // The normal frame is 1040 high and the checks above cap any frame at 1080, so growing the
      // area by more than 1.5 takes a frame at least 1.44 times as wide (1.5 × 1040 / 1080).
      if (size == 100) {
        areaAtNormalSize = area;
        EXPECT_FLOAT_EQ(high.y - low.y, 1040);
      } else {
        // Wider and lower, three buttons to a row, so that it still fits the screen.
        EXPECT_GT(area, areaAtNormalSize * 1.5f) << "it grows";
        EXPECT_GT(high.x - low.x, 1920 * 0.9f) << "up to the screen's edges";
      }
    }
  }
}

}  // namespace
}  // namespace game

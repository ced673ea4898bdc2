// The interface size of the settings popup applied to whole screens: at the larger sizes every
// button of every screen stays on the screen, grows, and keeps clear of the others; at the
// designed size nothing moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/scenes/scene_list.h"
#include "engine/draw_system.h"
#include "engine/ui_button.h"
#include "engine/ui_rect.h"
#include "engine/ui_system.h"
#include "foundation/setup_manager.h"
#include "support/game_fixture.h"
#include "ui/game_over_popup.h"
#include "ui/settings_menu.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vec2;

constexpr int kMenu = 0, kItems = 1, kFight = 2, kPacks = 4, kLeaderboards = 5;

// A returning player (no tutorial, no compensation notice) at the given interface size, on the
// shipped scenes from the opening scene.
struct Screen {
  explicit Screen(int uiScale) {
    game.prefs().SetInt("tutorial1Played", 1);
    game.prefs().SetInt("tutorial2Played", 1);
    game.prefs().SetInt("tutorial3Played", 1);
    game.prefs().SetBool("hasCompensated", true);
    game.prefs().SetInt("uiScale", uiScale);
    engine().SetScenes(SceneList());
    engine().LoadScene(0);
    game.Step(2);
  }
  engine::Engine& engine() { return game.engine(); }
  void Load(int scene) {
    engine().LoadScene(scene + 1);
    game.Step(3);
  }
  std::optional<engine::UiNode> Node(const GameObject& o) {
    return engine::UiSystem::NodeOf(engine(), o);
  }
  // Taps the middle of a shown object as a player would, and lets the popups fade.
  void TapOn(const GameObject& o) {
    auto node = Node(o);
    ASSERT_TRUE(node) << o.name();
    engine().input().QueueTap(engine::UiDrawContext::Bounds(*node).Center());
    game.StepSeconds(0.4);
  }
  // The first shown interface object of that name.
  GameObject* Find(std::string_view name) {
    std::vector<engine::UiNode> nodes;
    engine::UiSystem::Layout(engine(), nodes);
    for (const engine::UiNode& n : nodes)
      if (n.object->name() == name) return n.object;
    return nullptr;
  }
  test::GameFixture game;
};

// The path of an object from its root, so the same button is found at every size.
std::string PathOf(const GameObject& o) {
  std::string path = o.name();
  for (const GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

bool Overlap(const Rect& a, const Rect& b) {
  constexpr float kTouch = 0.5f;  // rectangles that only touch do not overlap
  return a.x + kTouch < b.Right() && b.x + kTouch < a.Right() && a.y + kTouch < b.Top() &&
         b.y + kTouch < a.Top();
}

struct Case {
  const char* name;
  int scene;
  // Opens what the case looks at, once the scene is shown.
  std::function<void(Screen&)> open;
  // Only parts under this object count (empty: the whole screen).
  const char* under;
  // Parts that are not buttons but must be seen (the fight's HUD takes no presses).
  std::vector<const char*> parts;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"main menu", kMenu, nullptr, "", {}},
      {"items", kItems, nullptr, "", {}},
      {"packs", kPacks, nullptr, "", {}},
      {"leaderboards", kLeaderboards, nullptr, "", {}},
      {"fight HUD",
       kFight,
       nullptr,
       "HUD",
       {"Souls", "ScorePlate", "PauseCorner", "LightningGauge"}},
      {"settings popup",
       kMenu,
       [](Screen& s) {
         GameObject* gear = s.Find("SettingsButton");
         ASSERT_NE(gear, nullptr);
         s.TapOn(*gear);
       },
       "SettingsMenu",
       {}},
      {"game over",
       kFight,
       [](Screen& s) {
         GameObject* canvas = s.engine().world().FindObject("FightCanvas");
         ASSERT_NE(canvas, nullptr);
         canvas->FindChild("GameOverPopup")->GetComponent<GameOverPopup>()->Open();
         s.game.StepSeconds(0.4);
       },
       "GameOverPopup",
       {}},
      {"pause menu",
       kFight,
       [](Screen& s) {
         s.engine().input().QueueKey(engine::Key::Escape);
         s.game.StepSeconds(0.4);
       },
       "SettingsMenu",
       {}},
  };
  return cases;
}

bool Under(const GameObject& o, std::string_view ancestor) {
  if (ancestor.empty()) return true;
  for (const GameObject* p = &o; p; p = p->parent())
    if (p->name() == ancestor) return true;
  return false;
}

// Where every responding button (and every named part) of the case is drawn, by path.
std::map<std::string, Rect> PartsOf(Screen& s, const Case& c) {
  std::map<std::string, Rect> out;
  std::vector<engine::UiNode> nodes;
  engine::UiSystem::Layout(s.engine(), nodes);
  for (const engine::UiNode& n : nodes) {
    if (!Under(*n.object, c.under) || n.alpha <= 0) continue;
    auto* button = n.object->GetComponent<engine::Button>();
    bool wanted = button && button->IsInteractable();
    for (const char* part : c.parts) wanted = wanted || n.object->name() == part;
    if (wanted) out[PathOf(*n.object)] = engine::UiDrawContext::Bounds(n);
  }
  return out;
}

std::map<std::string, Rect> Shown(const Case& c, int uiScale) {
  Screen s(uiScale);
  s.Load(c.scene);
  if (c.open) c.open(s);
  return PartsOf(s, c);
}

// At `size` every part of the case lies inside the screen, has grown (or shrunk) with the size
// drawn, and keeps clear of every part it was clear of at the designed size.
void ExpectOnTheScreenAndApart(const Case& c, const std::map<std::string, Rect>& normal, int size) {
  SCOPED_TRACE(size);
  const auto shown = Shown(c, size);
  EXPECT_EQ(shown.size(), normal.size()) << "the same parts are shown";
  const int drawn = std::min(size, SetupManager::kUiScales[std::size(SetupManager::kUiScales) - 1]);
  for (const auto& [path, r] : shown) {
    SCOPED_TRACE(path);
    EXPECT_GE(r.x, -0.5f);
    EXPECT_GE(r.y, -0.5f);
    EXPECT_LE(r.Right(), 1920.5f);
    EXPECT_LE(r.Top(), 1080.5f);
    auto before = normal.find(path);
    ASSERT_NE(before, normal.end());
    if (drawn > 100) {
      EXPECT_GT(r.h, before->second.h * 1.02f) << "it grows";
    } else if (drawn < 100) {
      EXPECT_LT(r.h, before->second.h) << "it shrinks";
    }
    for (const auto& [otherPath, other] : shown) {
      if (otherPath <= path || otherPath.starts_with(path + "/") ||
          path.starts_with(otherPath + "/"))
        continue;
      auto otherBefore = normal.find(otherPath);
      if (otherBefore == normal.end() || Overlap(before->second, otherBefore->second)) continue;
      EXPECT_FALSE(Overlap(r, other)) << "runs into " << otherPath;
    }
  }
}

std::map<std::string, Rect> AtTheDesignedSize(const Case& c) {
  auto normal = Shown(c, 100);
  EXPECT_GE(normal.size(), c.parts.empty() ? 2u : c.parts.size()) << "the case shows its parts";
  return normal;
}

// One screen (or popup) of the table a test.
class InterfaceScaleOf : public ::testing::TestWithParam<size_t> {
 protected:
  const Case& c() const { return Cases()[GetParam()]; }
};

TEST_P(InterfaceScaleOf, AtEveryLargerSizeItsButtonsStayOnTheScreenGrowAndKeepApart) {
  const auto normal = AtTheDesignedSize(c());
  for (int size : SetupManager::kUiScales)
    if (size > 100) ExpectOnTheScreenAndApart(c(), normal, size);
}

// The smallest size an edited store may hold is drawn as saved (the largest is drawn at the
// largest the popup offers, below).
TEST_P(InterfaceScaleOf, AtTheSmallestSavedSizeItStaysWhole) {
  ExpectOnTheScreenAndApart(c(), AtTheDesignedSize(c()), 50);
}

// Every placement the screens keep for another interface size, and every hold to the screen, is
// switched off: at the designed size the layout must not change by a fraction of a pixel.
TEST_P(InterfaceScaleOf, AtTheDesignedSizeItIsLaidOutExactlyAsDesigned) {
  Screen s(100);
  s.Load(c().scene);
  if (c().open) c().open(s);
  std::vector<engine::UiNode> shown, designed;
  engine::UiSystem::Layout(s.engine(), shown);
  for (const engine::UiNode& n : shown)
    if (auto* rt = n.object->GetComponent<engine::RectTransform>()) {
      rt->whenScaled.reset();
      rt->keepInsideMargin = -1;
    }
  engine::UiSystem::Layout(s.engine(), designed);
  ASSERT_EQ(shown.size(), designed.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(PathOf(*shown[i].object));
    const engine::Affine2 &a = shown[i].matrix, &b = designed[i].matrix;
    EXPECT_EQ(shown[i].rect, designed[i].rect);
    EXPECT_TRUE(a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx &&
                a.ty == b.ty);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, InterfaceScaleOf, ::testing::Range<size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name;
                           for (char ch : std::string(Cases()[info.param].name))
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

TEST(InterfaceScale, ASavedSizeAboveTheOfferedOnesIsDrawnAtTheLargest) {
  Screen s(200);
  EXPECT_EQ(SetupManager::S().uiScale, 200);
  EXPECT_FLOAT_EQ(engine::UiSystem::InterfaceScale(s.engine()), 1.3f);
}

TEST(InterfaceScale, TheSettingsGearStaysInItsCornerAndTakesTheSizeBackDown) {
  Screen s(SetupManager::kUiScales[std::size(SetupManager::kUiScales) - 1]);
  s.Load(kMenu);
  GameObject* gear = s.Find("SettingsButton");
  ASSERT_NE(gear, nullptr);
  const Rect at = engine::UiDrawContext::Bounds(*s.Node(*gear));
  EXPECT_GT(at.x, 1920 * 0.8f) << "in the lower right corner";
  EXPECT_LT(at.y, 1080 * 0.2f);
  s.TapOn(*gear);
  auto* settings = s.Find("SettingsMenu")->GetComponent<SettingsMenu>();
  ASSERT_TRUE(settings->isOpen);
  GameObject* size = s.Find("UiScale");
  ASSERT_NE(size, nullptr);
  s.TapOn(*size);  // round to the first size
  EXPECT_EQ(SetupManager::S().uiScale, 100);
  EXPECT_EQ(s.game.prefs().GetInt("uiScale", -1), 100);
  EXPECT_FLOAT_EQ(engine::UiSystem::InterfaceScale(s.engine()), 1.0f);
  // The popup shrinks back at once, under the same finger: the next press still finds it.
  s.TapOn(*s.Find("UiScale"));
  EXPECT_EQ(SetupManager::S().uiScale, 115);
}

TEST(InterfaceScale, TheSavedSizeIsTheInterfacesFromTheFirstScreen) {
  Screen s(130);
  EXPECT_FLOAT_EQ(engine::UiSystem::InterfaceScale(s.engine()), 1.3f);
}

}  // namespace
}  // namespace game

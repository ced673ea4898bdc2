// The interface demo driven by taps, as a person would use it.

#include "support/ui_demo_scene.h"

#include <gtest/gtest.h>

#include "content/ui/ui_kit.h"
#include "engine/draw_system.h"
#include "support/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// Loads the interface demo scene and works it through taps at the places where its buttons are
// laid out. Find looks an object up by name, CentreOf turns it into a point to tap, and Popup
// fetches its component for checking the state. SetUp runs one frame after loading, so the tests
// start with the popups already hidden.
class UiDemoSceneTest : public uitest::UiFixture {
 protected:
  void SetUp() override {
    engine.SetScenes({game::BuildUiDemoScene});
    engine.LoadScene(0);
    Frames(1);
  }
  GameObject& Find(std::string_view name) {
    for (const char* root : {"Canvas", "UiDemo"})
      if (GameObject* r = engine.world().FindObject(root))
        if (GameObject* o = r->FindChild(name)) return *o;
    ADD_FAILURE() << "no " << name;
    // The failure is already recorded; the canvas is returned only because a reference has to
    // refer to something.
    return *engine.world().FindObject("Canvas");
  }
  Vec2 CentreOf(std::string_view name) {
    auto node = engine::UiSystem::NodeOf(engine, Find(name));
    EXPECT_TRUE(node) << name << " is not shown";
    // An object that is not shown yields a point outside the screen, so a later tap there should
    // hit nothing.
    return node ? engine::UiDrawContext::Bounds(*node).Center() : Vec2{-1, -1};
  }
  game::PopUp& Popup(std::string_view name) { return *Find(name).GetComponent<game::PopUp>(); }
};

TEST_F(UiDemoSceneTest, APopupOpensAndClosesWithTheMouse) {
  game::PopUp& popup = Popup("DemoPopup");
  EXPECT_FALSE(popup.gameObject().activeSelf());  // hid itself in the first frame
  // Taken once and used again for the second opening, since the button does not move.
  const Vec2 openButton = CentreOf("OpenPopupButton");
  Tap(openButton);
  EXPECT_TRUE(popup.isOpen);
  Frames(8);
  EXPECT_EQ(popup.canvasGroup->alpha(), 1);

  // The screen's buttons are out of reach behind it.
  const Vec2 achievementButton = CentreOf("AchievementButton");
  Tap(achievementButton);
  EXPECT_FALSE(Popup("AchievementPopup").isOpen);

  Tap(CentreOf("OkButton"));
  EXPECT_FALSE(popup.isOpen);
  // Eight frames for the fade of 0.25 s and one more in which the popup hides itself.
  Frames(9);
  EXPECT_FALSE(popup.gameObject().activeSelf());

  // Again, closed with the cross this time.
  Tap(openButton);
  Frames(8);
  Tap(CentreOf("CloseButton"));
  EXPECT_FALSE(popup.isOpen);
}

TEST_F(UiDemoSceneTest, TheAchievementBannerClosesByItselfAndLeavesTheScreenUsable) {
  game::PopUp& banner = Popup("AchievementPopup");
  Tap(CentreOf("AchievementButton"));
  ASSERT_TRUE(banner.isOpen);
  EXPECT_EQ(banner.title->text, "Night Walker");
  // The banner covers only the top of the screen: the buttons still work under it.
  Frames(8);
  Tap(CentreOf("OpenPopupButton"));
  EXPECT_TRUE(Popup("DemoPopup").isOpen);
  // 96 frames at 32 a second are three seconds, on top of the eight frames already run.
  Frames(3 * 32);
  EXPECT_FALSE(banner.isOpen);
  Frames(9);
  EXPECT_FALSE(banner.gameObject().activeSelf());
}

TEST_F(UiDemoSceneTest, TheWaitingIndicatorShowsAndGivesUpAfterTenSeconds) {
  GameObject& loading = Find("LoadingObject");
  EXPECT_FALSE(loading.activeSelf());
  Tap(CentreOf("LoadingButton"));
  EXPECT_TRUE(loading.activeSelf());
  // Read before the frames run, as the spinner is judged only by whether its rotation has changed.
  const float before = Find("Spinner").transform().localRotation;
  Frames(4);
  EXPECT_NE(Find("Spinner").transform().localRotation, before);
  // Ten full seconds on top of the four frames above, so the deadline has passed by the end.
  Frames(10 * 32);
  EXPECT_FALSE(loading.activeSelf());
}

}  // namespace

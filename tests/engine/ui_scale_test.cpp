/*
 * Checks two strength settings: the scale of the interface and that of the camera shake. The
 * interface tests pin a button to the screen's top right corner, change the scale through UiSystem
 * and compare both its drawn rectangle and the place where taps find it. The shake test compares
 * the largest camera offset at several strengths.
 */
#include <gtest/gtest.h>

#include "engine/ui_system.h"
#include "engine/world_draw.h"
#include "support/ui_fixture.h"

namespace {

using engine::Vec2;

class UiScaleTest : public uitest::UiFixture {
 protected:
  // A 200×80 button in the top right corner of the screen.
  engine::Button& CornerButton(engine::GameObject& canvas, engine::GameObject& target) {
    // The position given here is replaced below, once anchor and pivot are both in the upper right
    // corner.
    engine::Button& b = ButtonAt(canvas, "Corner", {0, 0}, target, "Hit");
    auto* rt = b.gameObject().GetComponent<engine::RectTransform>();
    rt->SetAnchor({1, 1});
    rt->pivot = {1, 1};
    rt->SetAnchoredPosition({0, 0});
    return b;
  }
};

TEST_F(UiScaleTest, TheScaleGrowsTheInterfaceAndKeepsEdgesAtTheirEdge) {
  struct Case {
    float asked;
    float used;
  };
  auto& canvas = Canvas();
  auto& target = engine.CreateObject("Target").AddComponent<uitest::Recorder>();
  engine::Button& button = CornerButton(canvas, target.gameObject());
  // Requests are held within 0.5 and 2. Each one replaces the last, it does not multiply it: 0.1
  // after 1.3 gives exactly 0.5.
  for (Case c : {Case{1, 1}, Case{1.3f, 1.3f}, Case{0.1f, 0.5f}, Case{5, 2}}) {
    SCOPED_TRACE(c.asked);
    engine::UiSystem::SetScale(engine, c.asked);
    EXPECT_FLOAT_EQ(engine::UiSystem::Scale(engine), c.used);
    auto node = engine::UiSystem::NodeOf(engine, button.gameObject());
    ASSERT_TRUE(node);
    const Vec2 lowLeft = node->matrix.Apply({node->rect.x, node->rect.y});
    const Vec2 topRight =
        node->matrix.Apply({node->rect.x + node->rect.w, node->rect.y + node->rect.h});
    EXPECT_NEAR(topRight.x, 1920, 1e-2);
    EXPECT_NEAR(topRight.y, 1080, 1e-2);
    // At 1.3 the button is 260 × 104, and its outer corner has not moved.
    EXPECT_NEAR(topRight.x - lowLeft.x, 200 * c.used, 1e-2);
    EXPECT_NEAR(topRight.y - lowLeft.y, 80 * c.used, 1e-2);
  }
}

TEST_F(UiScaleTest, TapsFindButtonsWhereTheScaledInterfaceDrawsThem) {
  auto& canvas = Canvas();
  auto& target = engine.CreateObject("Target").AddComponent<uitest::Recorder>();
  CornerButton(canvas, target.gameObject());
  // 250 px in from the right edge: outside the button at full size, inside it at 1.3.
  const Vec2 point{1920 - 250, 1080 - 20};
  Tap(point);
  EXPECT_TRUE(target.calls.empty());
  engine::UiSystem::SetScale(engine, 1.3f);
  Tap(point);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"Hit"}));
}

TEST_F(UiScaleTest, ShakeStrengthScalesTheSwingAndNoneKeepsTheCameraStill) {
  auto& cam = engine.CreateObject("Camera").AddComponent<engine::Camera>();
  cam.shakePresets = {{0.2f, 10, 0.5f}};
  float biggestAtFull = 0;
  // Full strength must come first: its peak is the measure for the other two.
  for (float strength : {1.0f, 0.4f, 0.0f}) {
    SCOPED_TRACE(strength);
    cam.shakeStrength = strength;
    cam.Shake(0);
    float biggest = 0;
    for (int i = 0; i < 15; ++i) {
      Frames(1);
      biggest = std::max(biggest, cam.ShakeOffset().Length());
    }
    if (strength == 1) biggestAtFull = biggest;
    // Without a real swing at full strength, the comparison below would pass as 0 = 0.
    EXPECT_GT(biggestAtFull, 0.05f);
    EXPECT_NEAR(biggest, biggestAtFull * strength, 1e-4);
    Frames(30);  // the shake dies away before the next
  }
}

}  // namespace

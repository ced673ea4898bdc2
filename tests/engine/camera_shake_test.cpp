/*
 * Plays one camera shake at three strengths and compares the largest offset seen in 15 frames of
 * each.
 */
#include <gtest/gtest.h>

#include "engine/world_draw.h"
#include "support/ui_fixture.h"

namespace {

using engine::Vec2;

class CameraShakeTest : public uitest::UiFixture {};

TEST_F(CameraShakeTest, ShakeStrengthScalesTheSwingAndNoneKeepsTheCameraStill) {
  auto& cam = engine.CreateObject("Camera").AddComponent<engine::Camera>();
  cam.shakePresets = {{0.2f, 10, 0.5f}};
  float biggestAtFull = 0;
  // Full strength must come first: its peak is the yardstick for the others, and checking that it
  // exceeds 0.05 keeps them from passing on a camera that never moves.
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
    EXPECT_GT(biggestAtFull, 0.05f);
    EXPECT_NEAR(biggest, biggestAtFull * strength, 1e-4);
    Frames(30);  // the shake dies away before the next
  }
}

}  // namespace

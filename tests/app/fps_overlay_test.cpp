#include "app/fps_overlay.h"

#include <gtest/gtest.h>

#include "engine/render_device.h"

namespace app {
namespace {

TEST(FpsOverlayTest, ShowsTheAverageOfEachHalfSecond) {
  FpsOverlay overlay(true);
  const std::string before = overlay.text();
  // 29 frames of 1/60 s do not fill half a second: the figures wait.
  for (int i = 0; i < 29; ++i) overlay.Frame(0.004, 1.0 / 60);
  EXPECT_EQ(overlay.text(), before);
  overlay.Frame(0.004, 1.0 / 60);
  EXPECT_EQ(overlay.text(), "4.0 ms  60 fps");
  // Slow frames: 20 of 25 ms each, working 20 ms.
  for (int i = 0; i < 20; ++i) overlay.Frame(0.020, 0.025);
  EXPECT_EQ(overlay.text(), "20.0 ms  40 fps");
}

TEST(FpsOverlayTest, DrawsOnlyWhileOnAndF3Toggles) {
  auto device = engine::CreateNullRenderDevice({});
  FpsOverlay overlay(false);
  device->BeginFrame(engine::Color::Black());
  overlay.Draw(*device);
  const auto off = device->Stats();
  device->EndFrame();
  overlay.Toggle();
  EXPECT_TRUE(overlay.on());
  device->BeginFrame(engine::Color::Black());
  overlay.Draw(*device);
  const auto on = device->Stats();
  device->EndFrame();
  EXPECT_EQ(off.textDraws, 0u);
  EXPECT_EQ(on.textDraws, 1u);
  EXPECT_GT(on.drawCalls, off.drawCalls);  // its backing panel
}

}  // namespace
}  // namespace app

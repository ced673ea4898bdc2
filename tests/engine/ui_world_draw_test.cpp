/*
 * Checks the order and the view in which world objects are drawn, the camera's mapping and shake,
 * and a picture setting its box's size. Add attaches a Marker to a new object,
 * DrawSystem::DrawFrame calls the Marker back, and the shared journal keeps the order of those
 * calls. The device is a null one, so results are read from the journal, the recorded view, the
 * camera and the rect, not from pixels.
 */
#include <gtest/gtest.h>

#include "engine/draw_system.h"
#include "engine/render_device.h"
#include "engine/world_draw.h"
#include "support/ui_fixture.h"

namespace {

using engine::Vec2;

// Notes the order it is drawn in and the view it was handed.
class Marker : public engine::WorldDrawable {
 public:
  Marker(std::vector<std::string>* journal, std::string tag) : journal_(journal), tag_(tag) {}
  void DrawWorld(engine::RenderDevice&, const engine::Affine2& view) override {
    journal_->push_back(tag_);
    lastView = view;
  }
  engine::Affine2 lastView;

 private:
  // Borrowed from the fixture, not owned, so the vector must exist whenever a frame is drawn.
  std::vector<std::string>* journal_;
  std::string tag_;
};

class UiWorldDrawTest : public uitest::UiFixture {
 protected:
  std::vector<std::string> journal;
  std::unique_ptr<engine::RenderDevice> device =
      engine::CreateNullRenderDevice({engine.resources().root(), {}, false});
  // The sorting keys are set after the component is attached, so they need only be right by the
  // time DrawFrame runs.
  Marker& Add(std::string tag, int layer, int order) {
    auto& m = engine.CreateObject(tag).AddComponent<Marker>(&journal, tag);
    m.sortingLayer = layer;
    m.orderInLayer = order;
    return m;
  }
};

TEST_F(UiWorldDrawTest, WorldDrawsByLayerThenOrderThenCreationAndOnlyWhenShown) {
  Add("front", 2, 0);
  Add("street", 0, 5);
  Add("sky", 0, -10);
  Add("hero", 1, 0);
  Add("enemy", 1, 0);  // ties keep creation order
  Add("hidden", 1, 1).gameObject().SetActive(false);
  engine::DrawSystem::DrawFrame(engine, *device);
  EXPECT_EQ(journal, (std::vector<std::string>{"sky", "street", "hero", "enemy", "front"}));
}

TEST_F(UiWorldDrawTest, TheCameraMapsWorldUnitsToDesignPixels) {
  auto& camObj = engine.CreateObject("Camera");
  auto& cam = camObj.AddComponent<engine::Camera>();
  cam.orthographicSize = 5;  // 10 units tall: 108 px a unit
  camObj.transform().localPosition = {2, 1, -10};
  EXPECT_EQ(engine::Camera::main(), &cam);
  const Vec2 centre = cam.WorldToScreen({2, 1});
  EXPECT_NEAR(centre.x, 960, 1e-3);
  EXPECT_NEAR(centre.y, 540, 1e-3);
  const Vec2 right = cam.WorldToScreen({3, 1});
  EXPECT_NEAR(right.x, 960 + 108, 1e-3);
  // The inverse mapping: 216 px right is 2 units and 108 px down is 1 unit, so from the camera at
  // (2, 1) the point is (4, 0).
  const Vec2 back = cam.ScreenToWorld({960 + 216, 540 - 108});
  EXPECT_NEAR(back.x, 4, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);
  auto& m = Add("thing", 0, 0);
  engine::DrawSystem::DrawFrame(engine, *device);
  // The drawable is handed the camera's own mapping: the point the camera stands on lands at the
  // middle of the 1920 px width.
  EXPECT_NEAR(m.lastView.Apply({2, 1}).x, 960, 1e-3);
}

TEST_F(UiWorldDrawTest, ShakePresetsSwingAndDieAwayOnGameTime) {
  auto& cam = engine.CreateObject("Camera").AddComponent<engine::Camera>();
  cam.shakePresets = {{0.2f, 10, 0.5f}, {0.05f, 20, 0.25f}};
  cam.Shake(0);
  float biggest = 0;
  for (int i = 0; i < 15; ++i) {  // inside the half second
    Frames(1);
    EXPECT_TRUE(cam.shaking());
    biggest = std::max(biggest, cam.ShakeOffset().Length());
    EXPECT_LE(cam.ShakeOffset().Length(), 0.2f * 1.17f);
  }
  EXPECT_GT(biggest, 0.05f);
  engine.SetTimeScale(0);  // paused: the shake holds where it is
  const Vec2 held = cam.ShakeOffset();
  Frames(40);
  EXPECT_EQ(cam.ShakeOffset(), held);
  engine.SetTimeScale(1);
  // With the fifteen frames before the pause these make seventeen, which must outlast the 0.5 s
  // preset; the forty paused frames count for nothing.
  Frames(2);
  EXPECT_FALSE(cam.shaking());
  EXPECT_EQ(cam.ShakeOffset(), (Vec2{0, 0}));

  cam.Shake(1);  // the whiff: smaller and shorter
  Frames(1);
  EXPECT_LE(cam.ShakeOffset().Length(), 0.05f * 1.17f);
  Frames(8);
  EXPECT_FALSE(cam.shaking());
  // Only two presets exist, so index 7 is logged and not used to read past the list.
  cam.Shake(7);
  EXPECT_TRUE(engine.log().Contains("no shake preset 7"));
}

TEST_F(UiWorldDrawTest, NativeSizeComesFromThePictureFileWithoutADevice) {
  auto& canvas = Canvas();
  auto& icon = Box(canvas, "Icon", {100, 100}, {10, 10});
  auto& image = icon.AddComponent<engine::UiImage>();
  image.SetPictureAtNativeSize("Graphics/UI/Button");  // 420×128 in its file
  EXPECT_EQ(icon.GetComponent<engine::RectTransform>()->size, (Vec2{420, 128}));
}

}  // namespace

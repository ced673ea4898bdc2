// Renders the interface demo with a popup and an achievement banner open through the offscreen
// SDL driver, writes the PNG and reads it back.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "content/ui/ui_kit.h"
#include "engine/draw_system.h"
#include "engine/render_device.h"
#include "engine/window.h"
#include "support/temp_dir.h"
#include "support/ui_demo_scene.h"
#include "support/ui_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Rect;
using engine::Vec2;

class UiScreenshotTest : public uitest::UiFixture {
 protected:
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::RenderDevice> device;

  void SetUp() override {
    engine::WindowConfig wc;
    wc.backend = engine::WindowBackend::Offscreen;
    wc.width = 1280;  // the default window: the design screen at two thirds
    wc.height = 720;
    engine::Log* log = &engine.log();
    wc.log = [log](std::string_view l) { log->Write(l); };
    window = engine::OpenWindow(wc);
    ASSERT_NE(window, nullptr);
    engine::RenderConfig rc;
    rc.assetRoot = engine.resources().root();
    rc.log = wc.log;
    device = window->CreateRenderDevice(rc);
    ASSERT_NE(device, nullptr);
    engine.SetScenes({game::BuildUiDemoScene});
    engine.LoadScene(0);
    Frames(1);
  }

  engine::Image Render() {
    device->BeginFrame(engine::DrawSystem::ClearColor(engine));
    engine::DrawSystem::Draw(engine, *device);
    auto pixels = device->ReadPixels();
    device->EndFrame();
    return pixels ? *pixels : engine::Image{};
  }

  // Pixels inside a design rectangle whose colour is within `tolerance` of `want`.
  static int CountNear(const engine::Image& image, const engine::Letterbox& box, Rect r, Color want,
                       float tolerance) {
    const Vec2 a = box.DesignToOutput({r.x, r.Top()}), b = box.DesignToOutput({r.Right(), r.y});
    int n = 0;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
      for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
        Color c = image.At(x, y);
        if (std::fabs(c.r - want.r) < tolerance && std::fabs(c.g - want.g) < tolerance &&
            std::fabs(c.b - want.b) < tolerance)
          ++n;
      }
    return n;
  }
  Rect BoxOf(engine::GameObject& o) {
    auto node = engine::UiSystem::NodeOf(engine, o);
    EXPECT_TRUE(node) << o.name();
    return node ? engine::UiDrawContext::Bounds(*node) : Rect{};
  }
};

TEST_F(UiScreenshotTest, APopupAndAnAchievementBannerAreDrawnWithTheirTexts) {
  auto* popupObj = engine.world().FindObject("Canvas")->FindChild("DemoPopup");
  ASSERT_NE(popupObj, nullptr);
  auto* popup = popupObj->GetComponent<game::PopUp>();
  ASSERT_TRUE(engine::UiSystem::ClickByHandler(engine, "Open"));
  ASSERT_TRUE(engine::UiSystem::ClickByHandler(engine, "ShowAchievement"));
  Frames(2);  // the clicks run in the first frame, the fade starts in the second
  ASSERT_TRUE(popup->isOpen);
  ASSERT_GT(popup->canvasGroup->alpha(), 0);

  // Text is rasterised once when it first shows and then reused through the whole fade.
  Render();
  const uint64_t afterFirst = device->Stats().textRasterizations;
  EXPECT_GT(afterFirst, 0u);
  for (int i = 0; i < 7; ++i) {
    Frames(1);
    Render();
  }
  EXPECT_EQ(device->Stats().textRasterizations, afterFirst);

  const testsupport::TempDir temp;
  const fs::path file = temp.path() / "ui_popup_screen.png";
  device->BeginFrame(engine::DrawSystem::ClearColor(engine));
  engine::DrawSystem::Draw(engine, *device);
  ASSERT_TRUE(device->SaveScreenshot(file.string()));
  device->EndFrame();
  const engine::Image shot = engine::LoadImageFile(file.string());
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 720);

  // Not blank: many different colours over the picture.
  std::set<uint32_t> colours;
  for (int y = 0; y < shot.height; y += 7)
    for (int x = 0; x < shot.width; x += 7) {
      Color c = shot.At(x, y);
      colours.insert((uint32_t(c.r * 31) << 10) | (uint32_t(c.g * 31) << 5) | uint32_t(c.b * 31));
    }
  EXPECT_GT(colours.size(), 40u);

  // Text drawn: the body text's colour inside the description boxes of both popups, and none
  // there once the texts are emptied (the frames alone do not have that colour).
  const engine::Letterbox& box = device->CurrentLetterbox();
  auto* banner = engine.world().FindObject("UiDemo")->FindChild("AchievementPopup");
  ASSERT_NE(banner, nullptr);
  engine::GameObject* descriptions[] = {
      popup->description->gameObject().world() ? &popup->description->gameObject() : nullptr,
      banner->FindChild("Description")};
  for (engine::GameObject* d : descriptions) {
    ASSERT_NE(d, nullptr);
    EXPECT_GT(CountNear(shot, box, BoxOf(*d), game::UiPalette::text, 0.08f), 150) << d->name();
  }
  // The popup's title is in the amber of headings.
  EXPECT_GT(
      CountNear(shot, box, BoxOf(popup->title->gameObject()), game::UiPalette::amberLight, 0.08f),
      80);

  for (engine::GameObject* d : descriptions) d->GetComponent<engine::Text>()->text.clear();
  const engine::Image bare = Render();
  for (engine::GameObject* d : descriptions)
    EXPECT_LT(CountNear(bare, box, BoxOf(*d), game::UiPalette::text, 0.08f), 10) << d->name();
}

TEST_F(UiScreenshotTest, TheNullDeviceDrawsTheSameScreenWithoutRasterising) {
  auto null = engine::CreateNullRenderDevice({engine.resources().root(), {}, false});
  ASSERT_TRUE(engine::UiSystem::ClickByHandler(engine, "Open"));
  Frames(10);
  null->BeginFrame(Color::Black());
  const engine::DrawCounts counts = engine::DrawSystem::Draw(engine, *null);
  null->EndFrame();
  EXPECT_GT(counts.graphics, 20u);
  EXPECT_GT(null->Stats().textDraws, 5u);
  EXPECT_EQ(null->Stats().textRasterizations, 0u);
  EXPECT_EQ(null->Stats().pictureRasterizations, 0u);
}

}  // namespace

// A wave in progress, drawn through the offscreen SDL driver: enemies on both sides of the
// hero, in motion. The picture is written to soulstreet_street_wave.png in the temporary folder
// for people to look at; the test checks that both halves show figures and that they moved.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/draw_system.h"
#include "engine/render_device.h"
#include "engine/window.h"
#include "engine/world_draw.h"
#include "skeleton/skeleton_component.h"
#include "support/temp_dir.h"
#include "tests/support/combat_fixture.h"

namespace game::testing {
namespace {

class StreetScreenshotTest : public CombatTest {
 protected:
  void SetUp() override {
    FinishedTutorialProfile();
    engine::Engine& e = engine();
    engine::GameObject& cameraObject = e.CreateObject("Camera");
    cameraObject.transform().localPosition = {0, 2.5f, 0};
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 5;
    camera.backgroundColor = engine::Color::FromBytes(24, 22, 38);
    auto& ground = e.CreateObject("Ground").AddComponent<engine::SpriteRenderer>();
    ground.color = engine::Color::FromBytes(52, 48, 60);
    ground.size = {200, 4};
    ground.transform().localPosition = {0, -2, 0};
    ground.sortingLayer = -1;
    BuildStreet();
    hero_->survivesBlows = true;
    InstallEnemyTemplates(*director_);  // the shipped figures
    auto& figure = hero_->gameObject().AddComponent<engine::SkeletonComponent>(
        EnemyFigure(e, EnemyKind::Thug));
    ASSERT_TRUE(figure.HasData());
    figure.skeleton().SetSkin("fist1");
    figure.state().SetAnimation(0, "FistIdle0", true);
  }
};

int CountDiffering(const engine::Image& image, int x0, int x1, engine::Color background) {
  int n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = x0; x < x1; ++x) {
      const engine::Color c = image.At(x, y);
      if (std::abs(c.r - background.r) + std::abs(c.g - background.g) +
              std::abs(c.b - background.b) >
          0.15f)
        ++n;
    }
  return n;
}

TEST_F(StreetScreenshotTest, AWaveComesAtTheHeroFromBothSides) {
  engine::WindowConfig wc;
  wc.backend = engine::WindowBackend::Offscreen;
  wc.width = 1280;
  wc.height = 720;
  auto window = engine::OpenWindow(wc);
  if (!window) GTEST_SKIP() << "no offscreen video driver";
  engine::RenderConfig rc;
  rc.assetRoot = engine().resources().root();
  auto device = window->CreateRenderDevice(rc);
  ASSERT_NE(device, nullptr);

  director_->speed = 2;  // enemies at 4.5 units a second
  director_->SpawnNewWave("00000000000000101132 | 32101100000000000000");
  const float startLeft = director_->GetFrontNpc(-1)->transform().position().x;
  Step(90);  // 1.5 s
  const float nowLeft = director_->GetFrontNpc(-1)->transform().position().x;
  EXPECT_GT(nowLeft, startLeft + 6) << "the left side ran towards the hero";

  device->BeginFrame(engine::DrawSystem::ClearColor(engine()));
  const engine::DrawCounts counts = engine::DrawSystem::Draw(engine(), *device);
  auto pixels = device->ReadPixels();
  const testsupport::TempDir temp;
  const std::string file = (temp.path() / "street_wave.png").string();
  ASSERT_TRUE(device->SaveScreenshot(file));
  device->EndFrame();
  ASSERT_TRUE(pixels);
  EXPECT_GT(counts.world, 20u);

  // Figures stand out from the sky on both sides of the hero, above the ground line.
  const engine::Color sky = engine::Color::FromBytes(24, 22, 38);
  engine::Image upper = *pixels;
  upper.height = pixels->height * 3 / 5;
  const int w = pixels->width;
  EXPECT_GT(CountDiffering(upper, 0, w * 2 / 5, sky), 300);
  EXPECT_GT(CountDiffering(upper, w * 3 / 5, w, sky), 300);
}

}  // namespace
}  // namespace game::testing

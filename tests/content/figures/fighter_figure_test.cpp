// The dressed hero drawn headless through the real draw pass at 1280×720: idle, in the middle of
// a strike with a level-6 weapon, and with a long cape, plus the street at the fight's scale with
// the three enemy kinds. The pictures are written next to the test (figure_*.png) for people to
// look at; the checks make sure the figure, its weapon glow, its trail and its cape are there.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "content/figures/fighter_figure.h"
#include "engine/draw_system.h"
#include "engine/game_object.h"
#include "engine/render_device.h"
#include "engine/trail_renderer.h"
#include "engine/window.h"
#include "engine/world_draw.h"
#include "foundation/setup_manager.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;

class FighterPictureTest : public ::testing::Test {
 protected:
  GameFixture game;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::RenderDevice> device;
  engine::Camera* camera = nullptr;
  engine::GameObject* street = nullptr;  // the pavement, its top edge where the feet stand

  void SetUp() override {
    ASSERT_TRUE(game.Boot());
    engine::WindowConfig wc;
    wc.backend = engine::WindowBackend::Offscreen;
    wc.width = 1280;
    wc.height = 720;
    wc.log = [](std::string_view) {};
    window = engine::OpenWindow(wc);
    if (!window) GTEST_SKIP() << "no offscreen video driver";
    engine::RenderConfig rc;
    rc.assetRoot = game.engine().resources().root();
    device = window->CreateRenderDevice(rc);
    engine::GameObject& cam = game.engine().CreateObject("Camera");
    camera = &cam.AddComponent<engine::Camera>();
    camera->backgroundColor = engine::Color::FromBytes(16, 18, 32);
    // The street: a kerb line and the pavement.
    street = &game.engine().CreateObject("Street");
    auto& pavement = street->AddComponent<engine::SpriteRenderer>();
    pavement.color = engine::Color::FromBytes(34, 36, 54);
    pavement.size = {60, 4};
    street->transform().localPosition = {0, -3.0f, 0};
    pavement.orderInLayer = -20;
  }

  void Frame(const char* file) {
    device->BeginFrame(engine::DrawSystem::ClearColor(game.engine()));
    engine::DrawSystem::Draw(game.engine(), *device);
    auto pixels = device->ReadPixels();
    ASSERT_TRUE(pixels);
    image = std::move(*pixels);
    EXPECT_TRUE(device->SaveScreenshot(file));
    device->EndFrame();
  }
  // Pixels of the last frame near a colour, inside a box of world units.
  int Count(engine::Vec2 lo, engine::Vec2 hi, bool (*match)(engine::Color)) const {
    const engine::Letterbox& box = device->CurrentLetterbox();
    const engine::Affine2 view = camera->WorldToScreenMatrix();
    const engine::Vec2 a = box.DesignToOutput(view.Apply(lo)),
                       b = box.DesignToOutput(view.Apply(hi));
    int n = 0;
    for (int y = static_cast<int>(std::min(a.y, b.y)); y < std::max(a.y, b.y); ++y)
      for (int x = static_cast<int>(std::min(a.x, b.x)); x < std::max(a.x, b.x); ++x)
        n += match(image.At(x, y));
    return n;
  }
  static bool NotBackground(engine::Color c) {
    return std::fabs(c.r - 16 / 255.0f) + std::fabs(c.g - 18 / 255.0f) +
               std::fabs(c.b - 32 / 255.0f) >
           0.08f;
  }

  FighterFigure Hero(engine::Vec3 at = {}) {
    FighterFigureOptions o;
    o.position = at;
    FighterFigure f = BuildFighterFigure(game.engine(), o);
    game.Step();
    return f;
  }
  static void Equip(std::initializer_list<const char*> ids) {
    for (const char* id : ids) SetupManager::S().items.at(id)->Equip();
  }

  engine::Image image;
};

TEST_F(FighterPictureTest, TheHeroIdles) {
  Equip({"sword2", "hat4", "bracelet3", "cape0", "skin0"});
  const FighterFigure hero = Hero({0, -1.0f, 0});
  ASSERT_TRUE(hero.figure);
  camera->orthographicSize = 1.35f;
  camera->transform().localPosition = {0.25f, 0, -10};
  game.StepSeconds(0.7);
  Frame("figure_idle.png");
  const int body = Count({-0.5f, -1.0f}, {0.5f, 1.0f}, NotBackground);
  EXPECT_GT(body, 20000) << "the figure fills its place";
  EXPECT_LT(Count({-2.0f, 0.3f}, {-1.2f, 1.2f}, NotBackground), 50) << "and nothing else";
}

TEST_F(FighterPictureTest, TheHeroStrikesWithALightningBlade) {
  SetupManager::S().items.at("sword4")->level = 6;
  Equip({"sword4", "hat6", "bracelet5", "cape0", "skin6"});
  FighterFigure hero = Hero({-0.4f, -1.0f, 0});
  camera->orthographicSize = 1.35f;
  camera->transform().localPosition = {0.25f, 0, -10};
  game.StepSeconds(0.5);
  engine::AnimationState& state = hero.figure->state();
  state.SetTimeScale(1.2f);
  state.ClearTracks();
  state.SetAnimation(0, "SwordAttack0_0", false);
  state.AddAnimation(0, "SwordIdle0", true, 0.8f);
  for (int i = 0; i < 5; ++i) game.Step();  // mid-swing, the blade on its way down
  auto* trail = hero.dresser->weaponTrailTip->GetComponent<engine::TrailRenderer>();
  ASSERT_NE(trail, nullptr);
  EXPECT_GE(trail->SampleCount(), 3);
  Frame("figure_strike.png");
  // The electric glow and the trail: pale blue-white pixels around the blade's path.
  auto electric = [](engine::Color c) { return c.b > 0.8f && c.g > 0.7f && c.r > 0.45f; };
  EXPECT_GT(Count({-1.6f, -1.2f}, {2.4f, 1.4f}, electric), 300);
}

TEST_F(FighterPictureTest, TheHeroWearsALongCape) {
  // The cape runs from deep purple at the neck to gold at its hem.
  Equip({"polearm3", "hat2", "bracelet1", "cape7", "skin3"});
  FighterFigure hero = Hero({0, -1.0f, 0});
  camera->orthographicSize = 1.35f;
  camera->transform().localPosition = {0.0f, 0, -10};
  // At rest it hangs down the back, below the shoulders.
  game.StepSeconds(1.5);
  Frame("figure_cape_rest.png");
  auto capeColour = [](engine::Color c) {
    return (c.r > 0.25f && c.b > 0.3f && c.g < 0.2f) || (c.r > 0.6f && c.g > 0.45f && c.b < 0.35f);
  };
  EXPECT_GT(Count({-0.7f, -0.2f}, {-0.12f, 0.6f}, capeColour), 800) << "down the back";
  EXPECT_LT(Count({-2.0f, -0.2f}, {-0.9f, 0.6f}, capeColour), 20) << "not blown out behind";
  // A few steps of a run to the right: the cape streams out behind.
  for (int i = 0; i < 12; ++i) {
    hero.root->transform().localPosition.x += 0.05f;
    game.Step();
  }
  Frame("figure_cape.png");
  const float x = hero.root->transform().position().x;
  EXPECT_GT(Count({x - 1.2f, -0.4f}, {x - 0.05f, 0.8f}, capeColour), 1500) << "behind the back";
}

TEST_F(FighterPictureTest, TheStreetAtTheFightsScale) {
  street->transform().localPosition = {0, -4.0f, 0};
  Equip({"axe3", "hat5", "bracelet2", "cape5", "skin4"});
  FighterFigure hero = Hero({0, -2.0f, 0});
  hero.figure->state().SetAnimation(0, "AxeIdle0", true);
  camera->orthographicSize = 4.0f;
  camera->transform().localPosition = {0, 0, -10};
  struct Enemy {
    const char* rig;
    const char* skin;
    const char* anim;
    float x;
    engine::Color tint;
  };
  const Enemy enemies[] = {
      {"Skeletons/Fighter", "thug", "BlinkerRun", 2.2f, engine::Color::White()},
      {"Skeletons/Brute", nullptr, "BruteRun", 4.6f, engine::Color::White()},
      {"Skeletons/Blinker", nullptr, "BlinkerRun", -3.0f, engine::Color::FromBytes(20, 40, 7)},
      {"Skeletons/Fighter", "thug", "GotHitSide0", -5.5f, engine::Color::White()},
  };
  for (const Enemy& e : enemies) {
    engine::GameObject& o = game.engine().CreateObject("Enemy");
    o.transform().localPosition = {e.x, -2.0f, 0};
    auto& fig = o.AddComponent<engine::SkeletonComponent>(
        engine::SkeletonComponent::LoadData(game.engine(), e.rig));
    ASSERT_TRUE(fig.HasData()) << e.rig;
    if (e.skin) fig.skeleton().SetSkin(e.skin);
    fig.SetColor(e.tint);
    fig.SetMirrored(e.x > 0);
    fig.state().SetAnimation(0, e.anim, true);
  }
  game.StepSeconds(0.9);
  Frame("figure_street.png");
  EXPECT_GT(Count({-0.6f, -2.0f}, {0.6f, 0.0f}, NotBackground), 3000);
  EXPECT_GT(Count({4.0f, -2.0f}, {5.2f, 0.0f}, NotBackground), 2500) << "the brute";
}

}  // namespace
}  // namespace game

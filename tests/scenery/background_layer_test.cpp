// Parallax layers under a moving camera.
#include "scenery/background_layer.h"

#include <gtest/gtest.h>

#include "engine/world_draw.h"
#include "scenery/bg_rotater.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;

constexpr float kWidth = 4;

// Builds camera, layer and tile as a parent chain, so the layer inherits the camera's movement and
// its local position is relative to the camera. The rig keeps a reference and pointers into the
// fixture's engine, so the fixture must outlive it.
struct Rig {
  explicit Rig(GameFixture& game, float factor) : e(game.engine()) {
    cameraObject = &e.CreateObject("Main Camera");
    camera = &cameraObject->AddComponent<engine::Camera>();
    layerObject = &e.CreateObject("Layer", cameraObject);
    // A non-zero start offset lets the tests see that parallax is added to the placed position and
    // does not replace it.
    layerObject->transform().localPosition = {0.5f, 0.25f, 0};
    layer = &layerObject->AddComponent<BackgroundLayer>();
    layer->cam = camera;
    layer->parallaxFactor = factor;
    auto& tile = e.CreateObject("Tile", layerObject);
    auto& sprite = tile.AddComponent<engine::SpriteRenderer>();
    sprite.size = {kWidth, 2};
    tile.AddComponent<LayerObject>();
    // Steps run after the camera, factor and tile are in place. The tests count on the second tile
    // existing once the constructor returns.
    game.Step(2);
  }
  std::vector<engine::GameObject*> tiles() const { return layerObject->children(); }
  // The tiles' spans cover [from, to] without a gap.
  bool Covers(float from, float to) const {
    std::vector<float> xs;
    for (auto* t : tiles()) xs.push_back(t->transform().position().x);
    std::sort(xs.begin(), xs.end());
    if (xs.empty() || xs.front() - kWidth / 2 > from + 1e-3f || xs.back() + kWidth / 2 < to - 1e-3f)
      return false;
    for (size_t i = 1; i < xs.size(); ++i)
      if (xs[i] - xs[i - 1] > kWidth + 1e-3f) return false;
    return true;
  }
  engine::Engine& e;
  engine::GameObject* cameraObject;
  engine::Camera* camera;
  engine::GameObject* layerObject;
  BackgroundLayer* layer;
};

TEST(BackgroundLayer, MovesByItsFactorOfTheCameraMovement) {
  for (float factor : {0.0f, 1.0f, 0.25f}) {
    SCOPED_TRACE(factor);
    GameFixture game;
    Rig rig(game, factor);
    ASSERT_EQ(rig.tiles().size(), 2u) << "the copy one width away";
    EXPECT_FLOAT_EQ(std::fabs(rig.tiles()[1]->transform().position().x -
                              rig.tiles()[0]->transform().position().x),
                    kWidth);
    rig.cameraObject->transform().localPosition = {6, -1, 0};
    game.Step();
    const engine::Vec3 local = rig.layerObject->transform().localPosition;
    // The layer hangs under the camera, so its world x is 6 plus this local x. Factor 1 gives -5.5
    // and world 0.5, factor 0.25 gives -1 and world 5, and factor 0 keeps 0.5 and world 6.5.
    EXPECT_FLOAT_EQ(local.x, 0.5f - factor * 6);
    EXPECT_FLOAT_EQ(local.y, 0.25f + factor * 1);
    if (factor == 1) {
      EXPECT_FLOAT_EQ(rig.layerObject->transform().position().x, 0.5f) << "fixed in the street";
    }
    if (factor == 0) {
      EXPECT_FLOAT_EQ(rig.layerObject->transform().position().x, 6.5f) << "fixed in the view";
    }
  }
}

TEST(BackgroundLayer, TilesLeapfrogSoTheViewIsNeverBare) {
  for (float direction : {1.0f, -1.0f}) {
    SCOPED_TRACE(direction);
    GameFixture game;
    // With factor 1 the layer stands still in the world, so any change in a tile's world position
    // comes from its own jumps.
    Rig rig(game, 1);
    std::vector<float> start;
    for (auto* t : rig.tiles()) start.push_back(t->transform().position().x);
    // Ten widths in small steps, looking at the view after each.
    for (int i = 1; i <= 400; ++i) {
      // Ten widths are 40 units, walked in 400 steps of 0.1, far less than a tile's width, so a
      // late jump would show as a gap.
      const float x = direction * kWidth * 10 * static_cast<float>(i) / 400;
      rig.cameraObject->transform().localPosition = {x, 0, 0};
      game.Step();
      ASSERT_TRUE(rig.Covers(x - kWidth / 2, x + kWidth / 2)) << "gap at camera " << x;
    }
    // Each tile moved in whole jumps of two widths: five of them for ten widths.
    for (size_t i = 0; i < 2; ++i) {
      const float moved = rig.tiles()[i]->transform().position().x - start[i];
      // Five jumps of 8 make 40. One jump of tolerance is allowed because the two tiles need not
      // have jumped equally often when the camera stops.
      EXPECT_NEAR(moved, direction * 10 * kWidth, 2 * kWidth + 1e-3f);
      EXPECT_NEAR(std::fmod(std::fabs(moved), 2 * kWidth), 0.0f, 1e-3f);
    }
  }
}

TEST(BGRotater, SwaysThreeUnitsOnGameTimeAtDepthAHundred) {
  GameFixture game;
  auto& o = game.engine().CreateObject("Sky");
  o.AddComponent<BGRotater>();
  // Both start outside the sway on the wrong side, so the first sample replaces them.
  float low = 10, high = -10;
  // The sine of time / 3 first reaches its trough after 4.5 pi, about 14.1 seconds of game time,
  // so the loop has to run longer than that for low to get near -3.
  for (int i = 0; i < 60 * 20; ++i) {
    game.Step();
    const float x = o.transform().position().x;
    EXPECT_NEAR(x, 3 * std::sin(game.engine().time() / 3), 1e-4);
    low = std::min(low, x);
    high = std::max(high, x);
  }
  EXPECT_NEAR(low, -3, 0.01);
  EXPECT_NEAR(high, 3, 0.01);
  EXPECT_EQ(o.transform().localPosition.z, 100);
  // A time scale of 0 stops game time, so the position must stay exactly the same over 30 more
  // steps.
  game.engine().SetTimeScale(0);
  const float still = o.transform().position().x;
  game.Step(30);
  EXPECT_EQ(o.transform().position().x, still);
}

}  // namespace
}  // namespace game

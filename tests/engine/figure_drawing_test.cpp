// Lines, trails and the sprite effects' glows, checked through their geometry and arithmetic
// without drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/line_renderer.h"
#include "engine/mesh_renderer.h"
#include "engine/sprite_effect.h"
#include "engine/trail_renderer.h"

namespace engine {
namespace {

// Half the ribbon's width at a point: the distance from the point to its two side vertices.
float HalfWidthAt(const GeometryBuilder& g, size_t point) {
  return (g.vertices[point * 2].position - g.vertices[point * 2 + 1].position).Length() / 2;
}

TEST(RibbonTest, WidthAndColourFollowThePointsAndRepeatsAreSkipped) {
  const Vec2 pts[] = {{0, 0}, {10, 0}, {10, 0}, {20, 0}};
  const float widths[] = {8, 6, 6, 2};
  const Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0}};
  GeometryBuilder g;
  AppendRibbon(pts, widths, colors, g);
  ASSERT_EQ(g.vertices.size(), 6u) << "the repeated point adds nothing";
  EXPECT_EQ(g.indices.size(), 12u);
  EXPECT_NEAR(HalfWidthAt(g, 0), 4, 1e-4f);
  EXPECT_NEAR(HalfWidthAt(g, 2), 1, 1e-4f);
  EXPECT_EQ(g.vertices[5].color, colors[3]);
  EXPECT_NEAR(g.Area(), 10 * 7 + 10 * 4, 1e-3f);
  GeometryBuilder none;
  const Vec2 same[] = {{3, 3}, {3, 3}};
  AppendRibbon(same, widths, colors, none);
  EXPECT_TRUE(none.Empty());
}

TEST(RibbonTest, SharpTurnsKeepTheirWidthWithoutSpikes) {
  const Vec2 pts[] = {{0, 0}, {10, 0}, {10, 10}};
  const float widths[] = {2, 2, 2};
  const Color colors[] = {Color::White(), Color::White(), Color::White()};
  GeometryBuilder g;
  AppendRibbon(pts, widths, colors, g);
  ASSERT_EQ(g.vertices.size(), 6u);
  // The mitred corner sits √2 from the turn: wide enough, no spike.
  EXPECT_NEAR(HalfWidthAt(g, 1), std::sqrt(2.0f), 1e-3f);
}

TEST(LineRendererTest, WidthsAreWorldUnitsThroughTheView) {
  Engine e(Engine::Options{});
  GameObject& o = e.CreateObject("Line");
  auto& line = o.AddComponent<LineRenderer>();
  line.SetPositionCount(4);
  line.SetPosition(0, {0, 0, 0});
  line.SetPosition(1, {1, 0, 0});
  line.SetPosition(2, {2, 0, 0});
  line.SetPosition(3, {2, 0, 0});  // collapsed onto the one before
  line.SetPosition(7, {9, 9, 9});  // out of range: ignored
  line.startWidth = 0.2f;
  line.endWidth = 0.6f;
  line.startColor = {1, 1, 1, 1};
  line.endColor = {1, 0, 0, 0.5f};
  GeometryBuilder g;
  line.BuildGeometry(Affine2::Compose({100, 50}, 0, {100, 100}), g);
  ASSERT_EQ(g.vertices.size(), 6u);
  EXPECT_NEAR(HalfWidthAt(g, 0), 10, 1e-3f);
  EXPECT_NEAR(HalfWidthAt(g, 1), 20, 1e-3f);
  EXPECT_NEAR(HalfWidthAt(g, 2), 30, 1e-3f);
  EXPECT_EQ(g.vertices[4].color, line.endColor);
  EXPECT_NEAR(g.vertices[0].position.x, 100, 1e-3f);
  // In the object's own space the line moves with it.
  line.useWorldSpace = false;
  o.transform().localPosition = {1, 0, 0};
  GeometryBuilder local;
  line.BuildGeometry(Affine2::Compose({0, 0}, 0, {100, 100}), local);
  EXPECT_NEAR(local.vertices[0].position.x, 100, 1e-3f);
}

TEST(TrailRendererTest, SamplesLiveForTheirTimeAndFadeFromTheObject) {
  Engine e(Engine::Options{});
  auto& trail = e.CreateObject("Tip").AddComponent<TrailRenderer>();
  trail.time = 0.1f;
  trail.minVertexDistance = 0.05f;
  trail.startWidth = 0.2f;
  trail.endWidth = 0;
  for (int i = 0; i <= 10; ++i) trail.Sample({i * 0.1f, 0}, i * 0.009);
  double now = 0.09;
  EXPECT_EQ(trail.SampleCount(), 11);
  // A hair's move adds no sample.
  trail.Sample({1.01f, 0}, now);
  EXPECT_EQ(trail.SampleCount(), 11);
  // Older than `time`: gone.
  now += 0.05;
  trail.Sample({1.5f, 0}, now);
  EXPECT_LT(trail.SampleCount(), 11);
  for (int i = 0; i < trail.SampleCount(); ++i) EXPECT_LE(now - trail.SampleTime(i), 0.1 + 1e-9);
  GeometryBuilder g;
  trail.BuildGeometry(Affine2::Compose({0, 0}, 0, {100, 100}), now, g);
  ASSERT_GE(g.vertices.size(), 4u);
  EXPECT_NEAR(HalfWidthAt(g, 0), 10, 1e-3f) << "full width at the object";
  EXPECT_NEAR(g.vertices[0].color.a, 1, 1e-5f);
  EXPECT_LT(g.vertices.back().color.a, 0.6f) << "faded towards the oldest sample";

  // Stopped, it adds nothing and what is left fades out; started again, it starts afresh.
  trail.StopEmitting();
  trail.Sample({3, 0}, now + 0.01);
  EXPECT_NE(trail.SamplePosition(trail.SampleCount() - 1).x, 3);
  trail.Sample({3, 0}, now + 0.5);
  EXPECT_EQ(trail.SampleCount(), 0);
  trail.StartEmitting();
  trail.Sample({4, 0}, now + 0.6);
  EXPECT_EQ(trail.SampleCount(), 1);
}

TEST(TrailRendererTest, ASweepSpansFromTheTipTowardsTheGripAndCurvesBetweenSamples) {
  Engine e(Engine::Options{});
  auto& trail = e.CreateObject("Tip").AddComponent<TrailRenderer>();
  trail.time = 1;
  trail.sweep = 0.5f;
  trail.sweepEnd = 0.1f;
  // A blade of length 1 turning a quarter circle around its grip at the origin, in 3 frames.
  for (int i = 0; i <= 3; ++i) {
    const float a = kPi / 2 * i / 3;
    trail.Sample({std::cos(a), std::sin(a)}, i * 0.1);
  }
  GeometryBuilder g;
  trail.BuildGeometry(Affine2::Identity(), 0.3, g);
  // The newest edge runs from the tip (radius 1) half way to the grip, faded out inside.
  ASSERT_GE(g.vertices.size(), 4u);
  EXPECT_NEAR(g.vertices[0].position.Length(), 1, 1e-4f);
  EXPECT_NEAR(g.vertices[1].position.Length(), 0.5f, 1e-4f);
  EXPECT_GT(g.vertices[0].color.a, 0.9f);
  EXPECT_EQ(g.vertices[1].color.a, 0);
  // Between samples the outer edge follows the arc instead of cutting across it.
  const size_t points = g.vertices.size() / 2;
  EXPECT_EQ(points, 3 * TrailRenderer::kSmoothing + 1);
  for (size_t i = 0; i < points; ++i)
    EXPECT_NEAR(g.vertices[2 * i].position.Length(), 1, 0.02f) << i;
  // The oldest edge, 0.3 s old, reaches 0.5 → 0.1 three tenths of the way: 0.38 inwards.
  EXPECT_NEAR(g.vertices.back().position.Length(), 1 - 0.38f, 1e-3f);
}

TEST(TrailRendererTest, AFullRingKeepsTheNewestSamples) {
  Engine e(Engine::Options{});
  auto& trail = e.CreateObject("Tip").AddComponent<TrailRenderer>();
  trail.time = 100;
  trail.minVertexDistance = 0;
  for (int i = 0; i < 200; ++i) trail.Sample({static_cast<float>(i), 0}, i * 0.001);
  ASSERT_EQ(trail.SampleCount(), TrailRenderer::kCapacity);
  EXPECT_EQ(trail.SamplePosition(TrailRenderer::kCapacity - 1).x, 199);
  EXPECT_EQ(trail.SamplePosition(0).x, 200 - TrailRenderer::kCapacity);
}

TEST(TrailRendererTest, FollowsItsObjectOnGameTime) {
  Engine e(Engine::Options{});
  GameObject& o = e.CreateObject("Tip");
  auto& trail = o.AddComponent<TrailRenderer>();
  trail.StartEmitting();
  for (int i = 0; i < 5; ++i) {
    o.transform().localPosition = {i * 0.5f, 1, 0};
    e.Step(1 / 60.0f);
  }
  ASSERT_EQ(trail.SampleCount(), 5);
  EXPECT_EQ(trail.SamplePosition(4), Vec2(2, 1));
  EXPECT_NEAR(trail.SampleTime(4), e.time(), 1e-9);
}

TEST(SpriteEffectTest, WritesItsGlowIntoItsTargetWhileEnabled) {
  Engine e(Engine::Options{});
  GameObject& figure = e.CreateObject("Figure");
  auto& renderer = figure.AddComponent<MeshRenderer>();
  auto& other = e.CreateObject("Other").AddComponent<MeshRenderer>();
  auto& fx = figure.AddComponent<SpriteEffect>();
  fx.curve = [](double time) {
    StripGlow g;
    g.base = 0.5f + static_cast<float>(time);
    return g;
  };
  fx.SetTarget(&renderer);
  e.Step(1 / 60.0f);
  EXPECT_TRUE(renderer.Glow().Active());
  fx.SetTarget(&other);
  EXPECT_FALSE(renderer.Glow().Active()) << "the old target loses it at once";
  e.Step(1 / 60.0f);
  EXPECT_TRUE(other.Glow().Active());
  fx.SetEnabled(false);
  EXPECT_FALSE(other.Glow().Active());
  e.Step(1 / 60.0f);
  EXPECT_FALSE(other.Glow().Active());
}

TEST(MaterialPropertyBlockTest, HoldsColoursAndTexturesByName) {
  MaterialPropertyBlock b;
  EXPECT_TRUE(b.Empty());
  b.SetTexture("_MaskTex", "Textures/skin2");
  b.SetColor("_Color", {1, 0, 0, 1});
  b.SetTexture("_MaskTex", "Textures/skin3");
  EXPECT_EQ(b.Texture("_MaskTex"), "Textures/skin3");
  Color c;
  ASSERT_TRUE(b.TryGetColor("_Color", &c));
  EXPECT_EQ(c, Color(1, 0, 0, 1));
  EXPECT_FALSE(b.TryGetColor("_MaskColor", &c));
  b.Remove("_MaskTex");
  EXPECT_EQ(b.Texture("_MaskTex"), "");
  Engine e(Engine::Options{});
  auto& r = e.CreateObject("R").AddComponent<MeshRenderer>();
  EXPECT_EQ(r.Tint(), Color::White());
  r.SetPropertyBlock(b);
  EXPECT_EQ(r.Tint(), Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace engine

// Particle bursts: emission, gravity and fading on game time, the cap, and their quads.

#include <gtest/gtest.h>

#include "engine/draw_system.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/render_device.h"
#include "support/quiet_engine.h"

namespace engine {
namespace {

// Sixty steps make one second, so the step counts below translate directly into particle ages.
constexpr float kFrame = 1.0f / 60.0f;

// Provides one system that emits 20 particles a burst from an object placed off the origin, so a
// position left at zero would be noticed.
class ParticleSystemTest : public ::testing::Test {
 protected:
  ParticleSystemTest() {
    engine_ = std::make_unique<Engine>(testsupport::QuietOptions(3));
    GameObject& object = engine_->CreateObject("Sparks");
    object.transform().localPosition = {2, 1, 0};
    ps_ = &object.AddComponent<ParticleSystem>();
    ps_->burstCount = 20;
    // Equal bounds take the randomness out of the lifetime, so tests can count frames to a
    // particle's death.
    ps_->lifetimeMin = ps_->lifetimeMax = 0.5f;
  }
  std::unique_ptr<Engine> engine_;
  ParticleSystem* ps_;
};

TEST_F(ParticleSystemTest, ABurstFliesOutFallsAndDiesAfterItsLifetime) {
  ps_->gravity = 10;
  ps_->directionDegrees = 90;
  ps_->spreadDegrees = 60;
  ps_->Play();
  ASSERT_EQ(ps_->particleCount(), 20u);
  for (const Particle& p : ps_->particles()) {
    EXPECT_EQ(p.position, Vec2(2, 1));
    EXPECT_GT(p.velocity.y, 0) << "a cone pointing up";
    EXPECT_EQ(p.color, ps_->startColor);
  }
  const float vy = ps_->particles()[0].velocity.y;
  for (int i = 0; i < 6; ++i) engine_->Step(kFrame);
  // Six frames are 0.1 s, in which a gravity of 10 takes 1 off the upward speed.
  EXPECT_NEAR(ps_->particles()[0].velocity.y, vy - 10 * 0.1f, 1e-4f);
  EXPECT_TRUE(ps_->isPlaying());
  // With the first six this makes 31 frames, about 0.52 s, just past the 0.5 s lifetime.
  for (int i = 0; i < 25; ++i) engine_->Step(kFrame);
  EXPECT_FALSE(ps_->isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesRunOnGameTimeUnlessToldOtherwise) {
  ps_->Play();
  engine_->SetTimeScale(0);
  // A full second of steps, twice the lifetime, leaves the ages at zero while game time stands
  // still.
  for (int i = 0; i < 60; ++i) engine_->Step(kFrame);
  EXPECT_EQ(ps_->particleCount(), 20u);
  EXPECT_EQ(ps_->particles()[0].age, 0.0f);
  ps_->useUnscaledTime = true;
  for (int i = 0; i < 40; ++i) engine_->Step(kFrame);
  EXPECT_EQ(ps_->particleCount(), 0u);
}

TEST_F(ParticleSystemTest, BurstsStopAtTheCapAndStayWhereTheyWereEmitted) {
  ps_->maxParticles = 30;
  ps_->Play();
  // Two bursts ask for 40 particles; the second is cut to the 10 that still fit under the cap.
  ps_->Play();
  EXPECT_EQ(ps_->particleCount(), 30u);
  ps_->gravity = 0;
  ps_->startSpeedMin = ps_->startSpeedMax = 0;
  // Without this the cap would leave no room for the new burst, and the first particle would be an
  // old, moving one.
  ps_->Clear();
  ps_->Play();
  ps_->transform().localPosition = {9, 9, 0};
  engine_->Step(kFrame);
  EXPECT_EQ(ps_->particles()[0].position, Vec2(2, 1));
}

TEST_F(ParticleSystemTest, EachParticleIsAQuadThatFades) {
  ps_->Play();
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  ps_->AppendMesh(vertices, indices);
  // Each of the 20 particles takes 4 vertices and 6 indices.
  ASSERT_EQ(vertices.size(), 80u);
  ASSERT_EQ(indices.size(), 120u);
  EXPECT_FLOAT_EQ(vertices[0].color.a, 1.0f);
  for (int i = 0; i < 15; ++i) engine_->Step(kFrame);  // half the lifetime
  // AppendMesh adds to the lists, so without clearing them the first vertex would still be the
  // unfaded one.
  vertices.clear();
  indices.clear();
  ps_->AppendMesh(vertices, indices);
  EXPECT_NEAR(vertices[0].color.a, 0.5f, 0.05f);

  auto device = CreateNullRenderDevice({});
  device->BeginFrame(Color::Black());
  const DrawCounts counts = DrawSystem::Draw(*engine_, *device);
  device->EndFrame();
  EXPECT_EQ(counts.world, 1u);
  // Two triangles for each of the 20 quads, all in the single world draw counted above.
  EXPECT_EQ(device->Stats().triangles, 40u);
}

}  // namespace
}  // namespace engine

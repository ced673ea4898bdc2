// The figure component: shared data, stepping on game time, the update switch, mirroring, bone
// positions in scene space, and meshing only when drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/draw_system.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render_device.h"
#include "skeleton/skeleton_component.h"
#include "support/quiet_engine.h"
#include "support/temp_dir.h"
#include "tests/skeleton/figure_fixture.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Each test gets its own engine with one figure at (3, 0, 0), while the parsed data is shared
// between tests. The engine owns the object, so figure_ is a borrowed pointer that is good only as
// long as engine_ lives.
class SkeletonComponentTest : public ::testing::Test {
 protected:
  SkeletonComponentTest() {
    engine_ = std::make_unique<Engine>(testsupport::QuietOptions());
    GameObject& object = engine_->CreateObject("Figure");
    object.transform().localPosition = {3, 0, 0};
    figure_ = &object.AddComponent<SkeletonComponent>(testing::FigureData());
  }
  float ArmRotation() { return figure_->skeleton().FindBone("arm")->rotation; }
  std::unique_ptr<Engine> engine_;
  SkeletonComponent* figure_;
};

TEST_F(SkeletonComponentTest, StepsItsAnimationOnGameTime) {
  figure_->state().SetAnimation(0, "Swing", false);
  engine_->Step(kFrame);
  const float afterOne = ArmRotation();
  // Swing turns the arm from 0 to -90 over 0.5 seconds, so one frame gives about -3 degrees on a
  // straight run.
  EXPECT_LT(afterOne, 0);
  engine_->SetTimeScale(0);
  for (int i = 0; i < 10; ++i) engine_->Step(kFrame);
  EXPECT_FLOAT_EQ(ArmRotation(), afterOne) << "paused game, paused figure";
  engine_->SetTimeScale(1);
  figure_->SetTimeScale(0.5f);
  engine_->Step(kFrame);
  // One full frame, ten frames at time scale 0 and one at half speed: 1 + 0 + 0.5 frames.
  EXPECT_NEAR(figure_->state().GetCurrent(0)->TrackTime(), 1.5f * kFrame, 1e-5f);
}

TEST_F(SkeletonComponentTest, TheUpdateSwitchFreezesThePose) {
  figure_->state().SetAnimation(0, "Swing", false);
  engine_->Step(kFrame);
  figure_->SetUpdateEnabled(false);
  const float frozen = ArmRotation();
  const float trackTime = figure_->state().GetCurrent(0)->TrackTime();
  for (int i = 0; i < 10; ++i) engine_->Step(kFrame);
  EXPECT_FLOAT_EQ(ArmRotation(), frozen);
  EXPECT_FLOAT_EQ(figure_->state().GetCurrent(0)->TrackTime(), trackTime);
  figure_->SetUpdateEnabled(true);
  // Swing runs for 30 frames, so a figure that resumes still has some way to turn.
  engine_->Step(kFrame);
  EXPECT_NE(ArmRotation(), frozen);
}

TEST_F(SkeletonComponentTest, BonePositionsAreInSceneSpaceAndFollowTheMirror) {
  engine_->Step(kFrame);
  // Hip (0, 1) plus 0.5 each for arm and hand gives (1, 1), without the object's place;
  // BoneWorldPosition adds that and gives x = 4.
  const Vec2 hand = figure_->BonePosition("hand");
  EXPECT_NEAR(hand.x, 1.0f, 1e-5f);
  EXPECT_NEAR(hand.y, 1.0f, 1e-5f);
  EXPECT_EQ(figure_->BoneWorldPosition("hand"), Vec3(4, 1, 0));
  figure_->SetMirrored(true);
  EXPECT_TRUE(figure_->mirrored());
  // No step runs in between: the offset of 1 flips, and 3 - 1 = 2. An unknown bone falls back to
  // the object's own position.
  EXPECT_NEAR(figure_->BoneWorldPosition("hand").x, 2.0f, 1e-5f) << "mirrored at once";
  EXPECT_EQ(figure_->BoneWorldPosition("nothing"), Vec3(3, 0, 0));
}

TEST_F(SkeletonComponentTest, DataIsReadOncePerFileAndAMissingFileIsAnError) {
  const testsupport::TempDir temp;
  const auto& dir = temp.path();
  std::filesystem::create_directories(dir / "Skeletons");
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // loaded.
  std::ofstream(dir / "Skeletons" / "Figure.json") << testing::kFigureJson;
  Engine::Options options = testsupport::QuietOptions();
  options.assetRoot = dir;
  Engine other(std::move(options));
  std::string error;
  auto a = SkeletonComponent::LoadData(other, "Skeletons/Figure", &error);
  ASSERT_NE(a, nullptr) << error;
  // The same pointer, not just equal content, shows that the second call shares the first one's
  // data.
  EXPECT_EQ(SkeletonComponent::LoadData(other, "Skeletons/Figure"), a);
  EXPECT_EQ(SkeletonComponent::LoadData(other, "Skeletons/Missing", &error), nullptr);
  EXPECT_NE(error.find("Skeletons/Missing"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

TEST_F(SkeletonComponentTest, MeshesInSceneSpaceOnlyWhenTheDrawPassAsks) {
  engine_->Step(kFrame);
  DrawList list;
  figure_->AppendMesh(list);
  ASSERT_FALSE(list.vertices.empty());
  // The body polygon reaches 0.5 to the left of the hip, farther than the arm or the hat, so the
  // least x is 3 - 0.5.
  float minX = 1e9f;
  for (const DrawVertex& v : list.vertices) minX = std::min(minX, v.x);
  EXPECT_NEAR(minX, 2.5f, 1e-4f) << "the body's left edge, moved with the object";
  figure_->SetColor({1, 0, 0, 0.5f});
  // AppendMesh adds to the list, so the old vertices have to go before index 0 can show the new
  // colour.
  list.Clear();
  figure_->AppendMesh(list);
  EXPECT_FLOAT_EQ(list.vertices[0].a, 0.5f);

  auto device = CreateNullRenderDevice({});
  device->BeginFrame(Color::Black());
  const DrawCounts counts = DrawSystem::Draw(*engine_, *device);
  device->EndFrame();
  EXPECT_EQ(counts.world, 1u);
  EXPECT_GT(device->Stats().triangles, 0u);
}

TEST_F(SkeletonComponentTest, WithoutDataItDoesNothing) {
  SkeletonComponent& empty = engine_->CreateObject("Empty").AddComponent<SkeletonComponent>();
  EXPECT_FALSE(empty.HasData());
  empty.SetMirrored(true);
  empty.SetUpdateEnabled(false);
  engine_->Step(kFrame);
  DrawList list;
  empty.AppendMesh(list);
  EXPECT_TRUE(list.vertices.empty());
  // No position was set on this object, so the fallback for a bone is the origin.
  EXPECT_EQ(empty.BoneWorldPosition("Head"), Vec3(0, 0, 0));
}

}  // namespace
}  // namespace engine

#include <gtest/gtest.h>

#include "humanoid_fixture.h"
#include "skeleton/skeleton_animation.h"
#include "skeleton/skeleton_mesh.h"

namespace engine {
namespace {

// The rig the benchmark measures is a real figure: it loads, dresses and runs.
TEST(Humanoid, LoadsDressesAndRuns) {
  auto data = ParseSkeletonData(testing::HumanoidJson(), "Humanoid.json");
  EXPECT_EQ(data->bones.size(), 25u);
  EXPECT_EQ(data->slots.size(), 30u);
  SkeletonAnimation anim(data);
  Skeleton& s = anim.GetSkeleton();
  ASSERT_TRUE(s.SetSkin("sword1"));
  ASSERT_TRUE(s.SetAttachment("Hat", "Items/hat1"));
  ASSERT_TRUE(s.SetAttachment("Bracer", "Items/bracelet1"));
  ASSERT_NE(anim.State().SetAnimation(0, "Run", true), nullptr);
  DrawList list;
  const Vec2 start = s.FindBone("Head")->WorldPosition();
  float lowest = start.y, highest = start.y;
  for (int frame = 0; frame < 36; ++frame) {
    anim.Update(1 / 60.0f);
    lowest = std::min(lowest, s.FindBone("Head")->WorldY());
    highest = std::max(highest, s.FindBone("Head")->WorldY());
  }
  EXPECT_GT(highest - lowest, 0.03f);  // the hip bob reaches the head
  EXPECT_GT(start.y, 1.5f);            // the head sits above the hip
  AppendSkeletonMesh(s, list);
  EXPECT_GE(list.batches.size(), 4u);  // shapes, sword, shapes, hat, … in draw order
  // Dual-wield skin: the four hand slots show daggers, the sword slot falls empty.
  ASSERT_TRUE(s.SetSkin("dagger1"));
  EXPECT_NE(s.FindSlot("InnerLeftHandWeapon")->Attachment(), nullptr);
  EXPECT_EQ(s.FindSlot("Weapon")->Attachment(), nullptr);
}

}  // namespace
}  // namespace engine

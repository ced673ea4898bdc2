/*
 * Builds draw lists from the shared figure and checks how slots are grouped into batches, where
 * vertices land, what colours and texture coordinates they carry, and that a list can be refilled.
 * Each test sets up a skeleton, appends it to a DrawList and reads the three buffers back. A list
 * that is used twice is cleared in between, so the counts belong to a single build.
 */
#include <gtest/gtest.h>

#include "figure_fixture.h"
#include "skeleton/skeleton_mesh.h"

namespace engine {
namespace {

using testing::FigureData;

TEST(SkeletonMesh, BatchesFollowDrawOrderAndTextures) {
  Skeleton s(FigureData());
  ASSERT_TRUE(s.SetSkin("sword1"));
  DrawList list;
  AppendSkeletonMesh(s, list);
  // Body and Arm are plain shapes and share a batch; then the sword, then the hat.
  ASSERT_EQ(list.batches.size(), 3u);
  EXPECT_EQ(list.batches[0].texture, "");
  EXPECT_EQ(list.batches[1].texture, "Graphics/Weapons/sword1");
  EXPECT_EQ(list.batches[2].texture, "Graphics/Items/hat1");
  int vertices = 0, indices = 0;
  for (const DrawBatch& b : list.batches) {
    // The running totals make each batch start exactly where the one before it ended. Together
    // with the size checks after the loop, this leaves no gap, overlap or stray element in either
    // buffer.
    EXPECT_EQ(b.firstVertex, vertices);
    EXPECT_EQ(b.firstIndex, indices);
    EXPECT_EQ(b.indexCount % 3, 0);
    for (int i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
      ASSERT_GE(list.indices[i], 0);
      ASSERT_LT(list.indices[i], b.vertexCount);  // counted from the batch's first vertex
    }
    vertices += b.vertexCount;
    indices += b.indexCount;
  }
  EXPECT_EQ(vertices, static_cast<int>(list.vertices.size()));
  EXPECT_EQ(indices, static_cast<int>(list.indices.size()));
  EXPECT_EQ(list.batches[1].vertexCount, 4);
}

TEST(SkeletonMesh, VerticesArePlacedColouredAndMirrored) {
  Skeleton s(FigureData());
  s.SetColor(Color(1, 1, 1, 0.5f));
  DrawList list;
  AppendSkeletonMesh(s, list, Affine2::Translation(10, 0));
  // The Body square's first corner (−0.5, −0.5) on the hip at (0, 1), moved 10 right.
  const DrawVertex& corner = list.vertices[0];
  EXPECT_FLOAT_EQ(corner.x, 9.5f);
  EXPECT_FLOAT_EQ(corner.y, 0.5f);
  EXPECT_FLOAT_EQ(corner.a, 0.5f);
  // The Arm slot is red, its capsule white: red at half alpha.
  const DrawVertex& arm = list.vertices[4];
  // Vertex 4 is the first one after the Body square's corners, 0 to 3. Slot and attachment colours
  // multiply, so green is 0 × 1 = 0.
  EXPECT_FLOAT_EQ(arm.r, 1);
  EXPECT_FLOAT_EQ(arm.g, 0);
  EXPECT_FLOAT_EQ(arm.a, 0.5f);
  // The hat picture's corners carry its texture coordinates, v = 0 at the top.
  const DrawBatch& hat = list.batches.back();
  const DrawVertex& bottomLeft = list.vertices[hat.firstVertex];
  const DrawVertex& topRight = list.vertices[hat.firstVertex + 2];
  EXPECT_EQ((Vec2{bottomLeft.u, bottomLeft.v}), (Vec2{0, 1}));
  EXPECT_EQ((Vec2{topRight.u, topRight.v}), (Vec2{1, 0}));
  EXPECT_GT(topRight.y, bottomLeft.y);

  s.SetFlipX(true);
  // The mesh holds world positions, so the transforms are worked out again after the flip and
  // before the second build.
  s.UpdateWorldTransform();
  DrawList mirrored;
  AppendSkeletonMesh(s, mirrored);
  ASSERT_EQ(mirrored.vertices.size(), list.vertices.size());
  for (size_t i = 0; i < list.vertices.size(); ++i) {
    // The first list was moved 10 right and this one was not, so the shift comes off before
    // negating: the Body corner at 9.5 becomes −0.5 and must mirror to 0.5.
    EXPECT_NEAR(mirrored.vertices[i].x, -(list.vertices[i].x - 10), 1e-5);
    EXPECT_NEAR(mirrored.vertices[i].y, list.vertices[i].y, 1e-5);
  }
}

TEST(SkeletonMesh, HiddenSlotsAreSkipped) {
  Skeleton s(FigureData());
  DrawList list;
  AppendSkeletonMesh(s, list);
  const size_t all = list.vertices.size();
  s.SetSlotColor("Hat", Color(1, 1, 1, 0));
  list.Clear();
  AppendSkeletonMesh(s, list);
  // The hat is a picture with four corners. No weapon skin is set here, so the batch shared by
  // Body and Arm is the one left.
  EXPECT_EQ(list.vertices.size(), all - 4);
  EXPECT_EQ(list.batches.size(), 1u);  // no empty hat batch
}

TEST(SkeletonMesh, RebuildingReusesTheBuffers) {
  Skeleton s(FigureData());
  s.SetSkin("axe1");
  DrawList list;
  AppendSkeletonMesh(s, list);
  const DrawVertex* vertices = list.vertices.data();
  const int* indices = list.indices.data();
  const DrawBatch* batches = list.batches.data();
  const size_t count = list.vertices.size();
  for (int frame = 0; frame < 5; ++frame) {
    list.Clear();
    AppendSkeletonMesh(s, list);
  }
  // An unchanged count shows that Clear emptied the list, since six builds would otherwise pile
  // up. Unchanged addresses show that it kept the storage.
  EXPECT_EQ(list.vertices.size(), count);
  EXPECT_EQ(list.vertices.data(), vertices);
  EXPECT_EQ(list.indices.data(), indices);
  EXPECT_EQ(list.batches.data(), batches);
}

}  // namespace
}  // namespace engine

/*
 * Appends each visible slot's attachment to a draw list in slot order, transforming its points by
 * the bone and tinting them per vertex, and opens a new batch where the texture changes.
 */
#include "skeleton/skeleton_mesh.h"

namespace engine {

void AppendSkeletonMesh(const Skeleton& skeleton, DrawList& list, const Affine2& transform) {
  const auto bones = skeleton.Bones();
  const Color tint = skeleton.GetColor();
  for (const Slot& slot : skeleton.Slots()) {
    const AttachmentData* a = slot.Attachment();
    if (!a || a->triangles.empty()) continue;
    const Color c = tint * slot.color * a->color;
    if (c.a <= 0) continue;
    const Affine2 m = transform * bones[slot.BoneIndex()].World();
    const std::string_view texture = a->texture;

    // Only the last batch may grow, so textures A, B, A give three batches and the slot order
    // survives.
    DrawBatch* batch = list.batches.empty() ? nullptr : &list.batches.back();
    if (!batch || batch->texture != texture) {
      list.batches.push_back({texture, static_cast<int>(list.vertices.size()), 0,
                              static_cast<int>(list.indices.size()), 0});
      batch = &list.batches.back();
    }
    // Indices count from the batch's first vertex: with 4 vertices already there, triangle 0, 1, 2
    // becomes 4, 5, 6.
    const int base = batch->vertexCount;
    const size_t n = a->positions.size();
    for (size_t i = 0; i < n; ++i) {
      const Vec2 p = m.Apply(a->positions[i]);
      const Vec2 uv = a->uvs[i];
      list.vertices.push_back({p.x, p.y, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    for (uint16_t t : a->triangles) list.indices.push_back(base + t);
    batch->vertexCount += static_cast<int>(n);
    batch->indexCount += static_cast<int>(a->triangles.size());
  }
}

}  // namespace engine

#pragma once
// Turns a posed skeleton into triangles for the drawing layer. The draw list belongs to the
// caller and keeps its capacity between frames, so that drawing a figure does not allocate once
// the buffers have grown. Nothing here knows about SDL: a batch maps onto one
// SDL_RenderGeometry call (its vertices, its indices, the texture loaded from its path).

#include <string_view>
#include <vector>

#include "engine/math.h"
#include "skeleton/skeleton.h"

namespace engine {

struct DrawVertex {
  float x = 0, y = 0;
  float r = 1, g = 1, b = 1, a = 1;  // straight (not premultiplied) alpha
  float u = 0, v = 0;
};

// Consecutive triangles with one texture. Indices count from the batch's first vertex.
struct DrawBatch {
  std::string_view texture;  // picture resource path, empty for plain colour; points into the
                             // SkeletonData, which must outlive the list
  int firstVertex = 0;
  int vertexCount = 0;
  int firstIndex = 0;
  int indexCount = 0;
};

struct DrawList {
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  std::vector<DrawBatch> batches;
  // Empties the list and keeps the memory.
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
};

// Appends the skeleton's visible attachments in slot draw order (back to front), placed by the
// bones' world transforms and then by `transform` (skeleton space → the caller's space).
// Vertex colour = skeleton tint × slot colour × attachment colour; fully transparent slots are
// skipped. Slots next to each other with the same texture share a batch.
void AppendSkeletonMesh(const Skeleton& skeleton, DrawList& list,
                        const Affine2& transform = Affine2{});

}  // namespace engine

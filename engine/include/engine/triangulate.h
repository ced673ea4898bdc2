#pragma once
// Cuts a simple outline (either winding, convex or not) into triangles by ear clipping. The
// drawing device uses it for filled polygons each frame and the skeleton loader for the rigs'
// polygon shapes once, so it keeps its scratch space and does not allocate once it has grown.

#include <span>
#include <vector>

#include "engine/math.h"

namespace engine {

class Triangulator {
 public:
  // Replaces `triangles` with index triples into `outline`, each counter-clockwise. Returns
  // nullptr on success, else why the outline cannot be cut (fewer than three points, no area,
  // edges that cross), leaving `triangles` empty. Straight-through corners get no triangle.
  const char* Cut(std::span<const Vec2> outline, std::vector<int>& triangles);

 private:
  std::vector<int> ring_;
};

}  // namespace engine

#pragma once
// Turns the shapes of a skeleton file into triangles once, when the file is read, so that
// drawing a figure only transforms ready-made vertices.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine::tessellate {

struct Mesh {
  std::vector<Vec2> positions;
  std::vector<uint16_t> triangles;
};

struct Box {
  float x = 0, y = 0, rotation = 0, width = 0, height = 0;
};

Mesh Ellipse(const Box& box, int segments);
Mesh Capsule(const Box& box, int segments);
Mesh RoundRect(const Box& box, float radius, int segments);
// The four corners of the box: bottom left, bottom right, top right, top left.
Mesh Quad(const Box& box);
// Cuts a simple outline (either winding, convex or not) into triangles. Returns false with a
// reason when the outline cannot be cut (fewer than three points, no area, crossing edges).
bool Polygon(const std::vector<Vec2>& outline, std::vector<uint16_t>& triangles,
             std::string& problem);

}  // namespace engine::tessellate

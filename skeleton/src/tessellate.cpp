/*
 * Builds triangle meshes for boxed shapes and cuts free outlines. The round shapes lay out a ring
 * of points about the origin, in the box's own space; Fan then joins the ring to a centre vertex,
 * and Place moves each point to its final position. Quad places its corners directly, while
 * Polygon leaves the cutting to Triangulator. The centre fan suits these rings because they are
 * convex around the origin.
 */
#include "tessellate.h"

#include <algorithm>
#include <cmath>

#include "engine/triangulate.h"

namespace engine::tessellate {
namespace {

// Turns the point about the box centre before shifting it, so x and y name the centre: at 90
// degrees {1, 0} lands at {x, y + 1}.
Vec2 Place(const Box& box, Vec2 p) {
  const float r = box.rotation * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {box.x + p.x * c - p.y * s, box.y + p.x * s + p.y * c};
}

// A fan around the box centre through `ring` (counter-clockwise, in the box's own space).
Mesh Fan(const Box& box, const std::vector<Vec2>& ring) {
  Mesh m;
  m.positions.reserve(ring.size() + 1);
  m.positions.push_back(Place(box, {0, 0}));
  for (Vec2 p : ring) m.positions.push_back(Place(box, p));
  const auto n = static_cast<uint16_t>(ring.size());
  m.triangles.reserve(n * 3u);
  for (uint16_t i = 0; i < n; ++i) {
    m.triangles.push_back(0);
    m.triangles.push_back(static_cast<uint16_t>(1 + i));
    // The modulo closes the fan: with 4 ring points the last triangle is 0, 4, 1.
    m.triangles.push_back(static_cast<uint16_t>(1 + (i + 1) % n));
  }
  return m;
}

void Arc(std::vector<Vec2>& ring, Vec2 centre, float radius, float fromDeg, float toDeg,
         int steps) {
  // Both ends are included, giving steps + 1 points: -90 to 90 in 2 steps yields -90, 0 and 90.
  for (int i = 0; i <= steps; ++i) {
    const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / steps) * kDegToRad;
    ring.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
}

}  // namespace

Mesh Ellipse(const Box& box, int segments) {
  std::vector<Vec2> ring;
  ring.reserve(segments);
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / segments;
    ring.push_back({box.width * 0.5f * std::cos(a), box.height * 0.5f * std::sin(a)});
  }
  return Fan(box, ring);
}

Mesh Capsule(const Box& box, int segments) {
  const bool alongX = box.width >= box.height;
  const float longSide = alongX ? box.width : box.height;
  const float r = (alongX ? box.height : box.width) * 0.5f;
  // Distance from the middle to each cap's centre: a 10 by 4 box has r = 2 and half = 3, so the
  // tips reach 5.
  const float half = longSide * 0.5f - r;
  const int steps = std::max(2, segments / 2);
  std::vector<Vec2> ring;
  Arc(ring, {half, 0}, r, -90, 90, steps);
  Arc(ring, {-half, 0}, r, 90, 270, steps);
  if (!alongX) {
    // A quarter turn keeps the ring counter-clockwise; merely swapping x and y would mirror it.
    for (Vec2& p : ring) p = {-p.y, p.x};
  }
  return Fan(box, ring);
}

Mesh RoundRect(const Box& box, float radius, int segments) {
  const float hw = box.width * 0.5f, hh = box.height * 0.5f;
  // Limiting the radius to the shorter half side keeps neighbouring arcs from overlapping.
  const float r = std::clamp(radius, 0.0f, std::min(hw, hh));
  std::vector<Vec2> ring;
  if (r <= 0) {
    ring = {{hw, -hh}, {hw, hh}, {-hw, hh}, {-hw, -hh}};
  } else {
    const int steps = std::max(1, segments / 4);
    Arc(ring, {hw - r, -hh + r}, r, -90, 0, steps);
    Arc(ring, {hw - r, hh - r}, r, 0, 90, steps);
    Arc(ring, {-hw + r, hh - r}, r, 90, 180, steps);
    Arc(ring, {-hw + r, -hh + r}, r, 180, 270, steps);
  }
  return Fan(box, ring);
}

Mesh Quad(const Box& box) {
  const float hw = box.width * 0.5f, hh = box.height * 0.5f;
  Mesh m;
  m.positions = {Place(box, {-hw, -hh}), Place(box, {hw, -hh}), Place(box, {hw, hh}),
                 Place(box, {-hw, hh})};
  m.triangles = {0, 1, 2, 0, 2, 3};
  return m;
}

bool Polygon(const std::vector<Vec2>& outline, std::vector<uint16_t>& triangles,
             std::string& problem) {
  Triangulator triangulator;
  std::vector<int> cut;
  // On failure the reason goes to the caller and `triangles` stays untouched.
  if (const char* why = triangulator.Cut(outline, cut)) return problem = why, false;
  triangles.assign(cut.begin(), cut.end());
  return true;
}

}  // namespace engine::tessellate

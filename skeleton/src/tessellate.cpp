#include "tessellate.h"

#include <algorithm>
#include <cmath>

namespace engine::tessellate {
namespace {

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
    m.triangles.push_back(static_cast<uint16_t>(1 + (i + 1) % n));
  }
  return m;
}

void Arc(std::vector<Vec2>& ring, Vec2 centre, float radius, float fromDeg, float toDeg,
         int steps) {
  for (int i = 0; i <= steps; ++i) {
    const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / steps) * kDegToRad;
    ring.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
}

float Cross(Vec2 a, Vec2 b, Vec2 c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool InsideOrOn(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Proper crossing of segments ab and cd (touching at an end point does not count).
bool Crosses(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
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
  const float half = longSide * 0.5f - r;
  const int steps = std::max(2, segments / 2);
  std::vector<Vec2> ring;
  Arc(ring, {half, 0}, r, -90, 90, steps);
  Arc(ring, {-half, 0}, r, 90, 270, steps);
  if (!alongX) {
    for (Vec2& p : ring) p = {-p.y, p.x};
  }
  return Fan(box, ring);
}

Mesh RoundRect(const Box& box, float radius, int segments) {
  const float hw = box.width * 0.5f, hh = box.height * 0.5f;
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
  const size_t n = outline.size();
  if (n < 3) return problem = "a polygon needs at least three points", false;
  double area = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % n];
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (Crosses(outline[i], outline[i + 1], outline[j], outline[(j + 1) % n])) {
        return problem = "the polygon outline crosses itself", false;
      }
    }
  }
  if (std::fabs(area) < 1e-12) return problem = "the polygon has no area", false;

  // Work counter-clockwise so that a convex corner has a positive cross product.
  std::vector<uint16_t> ring(n);
  for (size_t i = 0; i < n; ++i) ring[i] = static_cast<uint16_t>(area > 0 ? i : n - 1 - i);
  triangles.clear();
  triangles.reserve((n - 2) * 3);
  while (ring.size() > 3) {
    const size_t m = ring.size();
    bool cut = false;
    for (size_t i = 0; i < m && !cut; ++i) {
      const uint16_t ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
      const Vec2 a = outline[ia], b = outline[ib], c = outline[ic];
      if (Cross(a, b, c) <= 0) continue;  // reflex or flat corner
      bool empty = true;
      for (size_t j = 0; j < m && empty; ++j) {
        const uint16_t k = ring[j];
        if (k == ia || k == ib || k == ic) continue;
        const Vec2 p = outline[k];
        if (p == a || p == b || p == c) continue;
        if (InsideOrOn(p, a, b, c)) empty = false;
      }
      if (!empty) continue;
      triangles.insert(triangles.end(), {ia, ib, ic});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    if (cut) continue;
    // No ear: drop a flat corner if there is one, else the outline is not simple.
    for (size_t i = 0; i < m && !cut; ++i) {
      const Vec2 a = outline[ring[(i + m - 1) % m]], b = outline[ring[i]],
                 c = outline[ring[(i + 1) % m]];
      if (std::fabs(Cross(a, b, c)) <= 1e-12f) {
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
        cut = true;
      }
    }
    if (!cut) return problem = "the polygon outline crosses itself", false;
  }
  if (Cross(outline[ring[0]], outline[ring[1]], outline[ring[2]]) > 0) {
    triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
  }
  return true;
}

}  // namespace engine::tessellate

/*
 * Cuts a simple polygon into triangles by ear clipping. Cut first rejects outlines that have too
 * few points, cross themselves or enclose no area, then puts the indices into ring_ in
 * counter-clockwise order and removes one corner at a time until three remain. It returns null on
 * success and a message on failure, in which case the triangle list is empty.
 */
#include "engine/triangulate.h"

#include <cmath>
#include <cstddef>

namespace engine {
namespace {

// Twice the signed area of triangle abc, positive when it turns counter-clockwise.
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

const char* Triangulator::Cut(std::span<const Vec2> outline, std::vector<int>& triangles) {
  triangles.clear();
  const size_t n = outline.size();
  if (n < 3) return "a polygon needs at least three points";
  // The shoelace sum is twice the signed area; its sign gives the winding and is used below to
  // order the ring.
  double area = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % n];
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  for (size_t i = 0; i < n; ++i) {
    // Starts at i + 2 because adjacent edges share a point.
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (Crosses(outline[i], outline[i + 1], outline[j], outline[(j + 1) % n]))
        return "the polygon outline crosses itself";
    }
  }
  if (std::fabs(area) < 1e-12) return "the polygon has no area";

  // Work counter-clockwise so that a convex corner has a positive cross product.
  std::vector<int>& ring = ring_;
  ring.resize(n);
  // A clockwise outline is walked backwards, so four points give 3, 2, 1, 0. The indices still
  // refer to the caller's outline.
  for (size_t i = 0; i < n; ++i) ring[i] = static_cast<int>(area > 0 ? i : n - 1 - i);
  // n points give at most n - 2 triangles.
  triangles.reserve((n - 2) * 3);
  while (ring.size() > 3) {
    const size_t m = ring.size();
    bool cut = false;
    for (size_t i = 0; i < m && !cut; ++i) {
      const int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
      const Vec2 a = outline[ia], b = outline[ib], c = outline[ic];
      if (Cross(a, b, c) <= 0) continue;  // reflex or flat corner
      bool empty = true;
      for (size_t j = 0; j < m && empty; ++j) {
        const int k = ring[j];
        if (k == ia || k == ib || k == ic) continue;
        const Vec2 p = outline[k];
        // Another index may have the same coordinates as a corner; it would count as on the
        // triangle and block the ear.
        if (p == a || p == b || p == c) continue;
        if (InsideOrOn(p, a, b, c)) empty = false;
      }
      if (!empty) continue;
      triangles.insert(triangles.end(), {ia, ib, ic});
      // Corner b is used up, and its neighbours a and c become adjacent.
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
    if (!cut) {
      triangles.clear();
      return "the polygon outline crosses itself";
    }
  }
  // A flat last triangle is left out.
  if (Cross(outline[ring[0]], outline[ring[1]], outline[ring[2]]) > 0)
    triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
  return nullptr;
}

}  // namespace engine

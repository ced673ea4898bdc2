/*
 * Builds triangle lists for rectangles, polygons, lines, partial fills and meshes by appending to
 * the shared vertices and indices. An Add method that writes indices first notes the current
 * vertex count as its base, so several shapes can follow one another in one builder. Input that
 * can't be drawn is turned away before anything is appended. AddPolygon and AddPolyline both clean
 * their input into points_, which holds nothing of value between calls. Partial fills are worked
 * out in a unit square by FillPolygon, then mapped onto the real rectangle and its uvs by
 * AddFilledRect.
 */
#include "engine/render_geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Twice the signed area of triangle abc, positive when it runs counter-clockwise with y up: (0,0),
// (2,0), (0,2) gives 4.
float Cross(Vec2 a, Vec2 b, Vec2 c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

Vec2 Normalized(Vec2 v) {
  float len = v.Length();
  return len > 0 ? v * (1.0f / len) : Vec2{};
}

// A quarter turn counter-clockwise with y up, so the result points to the left of the direction of
// travel.
Vec2 Perp(Vec2 d) {
  return {-d.y, d.x};
}

// uv of a point from its place in a rectangle (y up; v runs down the picture).
Vec2 UvAt(Vec2 p, Rect bounds, UvRect uv) {
  float nx = bounds.w != 0 ? (p.x - bounds.x) / bounds.w : 0;
  float ny = bounds.h != 0 ? (p.y - bounds.y) / bounds.h : 0;
  return {uv.u0 + (uv.u1 - uv.u0) * nx, uv.v1 + (uv.v0 - uv.v1) * ny};
}

constexpr float kTwoPi = 2 * kPi;

}  // namespace

// Corners are expected in the order bottom left, bottom right, top right, top left. The bottom
// ones take v1 because v runs down the picture.
void GeometryBuilder::AddQuad(const Vec2 (&c)[4], Color color, UvRect uv) {
  int base = static_cast<int>(vertices.size());
  vertices.push_back({c[0], color, {uv.u0, uv.v1}});
  vertices.push_back({c[1], color, {uv.u1, uv.v1}});
  vertices.push_back({c[2], color, {uv.u1, uv.v0}});
  vertices.push_back({c[3], color, {uv.u0, uv.v0}});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void GeometryBuilder::AddRect(Rect r, Color color, UvRect uv) {
  // Other methods rely on empty rectangles being dropped here, such as the side bands of a fully
  // rounded shape.
  if (r.w <= 0 || r.h <= 0) return;
  const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  AddQuad(corners, color, uv);
}

void GeometryBuilder::AddConvexPolygon(std::span<const Vec2> points, Color color, Rect bounds,
                                       UvRect uv) {
  if (points.size() < 3) return;
  int base = static_cast<int>(vertices.size());
  for (Vec2 p : points) vertices.push_back({p, color, UvAt(p, bounds, uv)});
  // A fan from the first point: n points give n - 2 triangles.
  for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
    indices.insert(indices.end(), {base, base + i, base + i + 1});
  }
}

bool GeometryBuilder::AddPolygon(std::span<const Vec2> input, Color color) {
  std::vector<Vec2>& pts = points_;
  pts.clear();
  for (Vec2 p : input) {
    // Points closer than 1e-4 to the last kept one are dropped, so the triangulator gets no
    // zero-length edges.
    if (pts.empty() || (p - pts.back()).Length() > 1e-4f) pts.push_back(p);
  }
  while (pts.size() > 1 && (pts.front() - pts.back()).Length() <= 1e-4f) pts.pop_back();
  // Cut runs before any vertex is appended, so a rejected outline leaves the builder as it was.
  // Its indices count from the start of pts, hence the base added below.
  if (triangulator_.Cut(pts, cut_)) return false;
  const int base = static_cast<int>(vertices.size());
  for (Vec2 p : pts) vertices.push_back({p, color, {}});
  for (int k : cut_) indices.push_back(base + k);
  return true;
}

void GeometryBuilder::AddRoundedRect(Rect r, float radius, Color color, int segments) {
  if (r.w <= 0 || r.h <= 0) return;
  float rad = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  if (rad < 0.5f) {
    AddRect(r, color);
    return;
  }
  segments = std::max(segments, 1);
  // One full-height middle band and two side bands leave only the corner squares for the arcs. A
  // 100x40 rectangle with radius 10 gives a band of 80x40 and two of 10x20, with no overlap that
  // would show in a translucent color.
  AddRect({r.x + rad, r.y, r.w - 2 * rad, r.h}, color);
  AddRect({r.x, r.y + rad, rad, r.h - 2 * rad}, color);
  AddRect({r.x + r.w - rad, r.y + rad, rad, r.h - 2 * rad}, color);
  // The centres run counter-clockwise from the top right, so the corner number times 90 degrees is
  // the angle where its arc starts. Reordering them would turn the arcs inwards.
  const Vec2 centers[4] = {{r.x + r.w - rad, r.y + r.h - rad},
                           {r.x + rad, r.y + r.h - rad},
                           {r.x + rad, r.y + rad},
                           {r.x + r.w - rad, r.y + rad}};
  for (int corner = 0; corner < 4; ++corner) {
    int base = static_cast<int>(vertices.size());
    Vec2 c = centers[corner];
    vertices.push_back({c, color, {}});
    // Inclusive, because an arc of n segments needs n + 1 rim points.
    for (int s = 0; s <= segments; ++s) {
      float a = (corner + static_cast<float>(s) / segments) * (kPi / 2);
      vertices.push_back({{c.x + std::cos(a) * rad, c.y + std::sin(a) * rad}, color, {}});
    }
    for (int s = 0; s < segments; ++s) {
      indices.insert(indices.end(), {base, base + 1 + s, base + 2 + s});
    }
  }
}

void GeometryBuilder::AddRectOutline(Rect r, float width, Color color) {
  if (r.w <= 0 || r.h <= 0 || width <= 0) return;
  // The outline lies inside the rectangle, and a strip is at most half a side thick. Width 10 on a
  // 100x12 rectangle becomes 6, and the side strips vanish.
  float t = std::min({width, r.w * 0.5f, r.h * 0.5f});
  AddRect({r.x, r.y, r.w, t}, color);
  AddRect({r.x, r.y + r.h - t, r.w, t}, color);
  AddRect({r.x, r.y + t, t, r.h - 2 * t}, color);
  AddRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

void GeometryBuilder::AddPolyline(std::span<const Vec2> input, const LineStyle& style) {
  std::vector<Vec2>& pts = points_;
  pts.clear();
  for (Vec2 p : input) {
    if (pts.empty() || (p - pts.back()).Length() > 1e-4f) pts.push_back(p);
  }
  bool closed = style.closed;
  // A closing point that repeats the first is removed, since the wrap-around segment would
  // otherwise have no length and no direction.
  if (closed && pts.size() > 2 && (pts.front() - pts.back()).Length() <= 1e-4f) pts.pop_back();
  if (pts.size() < 2) return;
  // Two points can't enclose anything; closing them would draw the same segment twice.
  if (pts.size() < 3) closed = false;
  const size_t n = pts.size();

  std::vector<float>& along = along_;
  along.assign(n, 0);
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + (pts[i] - pts[i - 1]).Length();
  // For a closed line the total includes the segment back to the start. The corners of a square
  // therefore sit at t = 0, 0.25, 0.5 and 0.75, and the end width and color are never fully
  // reached.
  float total = along[n - 1] + (closed ? (pts[0] - pts[n - 1]).Length() : 0);
  if (total <= 0) return;

  int base = static_cast<int>(vertices.size());
  for (size_t i = 0; i < n; ++i) {
    bool hasPrev = closed || i > 0;
    bool hasNext = closed || i + 1 < n;
    Vec2 nIn, nOut;
    if (hasPrev) nIn = Perp(Normalized(pts[i] - pts[(i + n - 1) % n]));
    if (hasNext) nOut = Perp(Normalized(pts[(i + 1) % n] - pts[i]));
    // An open end has one neighbour, so it borrows that segment's normal and is cut off square.
    if (!hasPrev) nIn = nOut;
    if (!hasNext) nOut = nIn;
    float t = along[i] / total;
    float half = Lerp(style.startWidth, style.endWidth, t) * 0.5f;
    Color color = Lerp(style.startColor, style.endColor, t);
    Vec2 m = nIn + nOut;
    float len = half;
    if (m.Length() < 1e-4f) {
      m = nOut;  // the line turns straight back
    } else {
      m = Normalized(m);
      // Longer offsets keep the width at a join; limited so a sharp turn does not spike.
      len = half / std::max(m.x * nOut.x + m.y * nOut.y, 0.5f);
    }
    // Point i owns vertices 2i and 2i + 1 after the base, one on each side; the index loop below
    // depends on this layout.
    vertices.push_back({pts[i] + m * len, color, {}});
    vertices.push_back({pts[i] - m * len, color, {}});
  }
  size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    int a = base + static_cast<int>(2 * i);
    int b = base + static_cast<int>(2 * ((i + 1) % n));
    indices.insert(indices.end(), {a, a + 1, b + 1, a, b + 1, b});
  }
}

// Writes the filled part of a unit square, y up, and returns its point count: 0 when empty, 4 for
// straight fills, and 3 to 7 for a partial radial fill (centre, start, up to four corners, end).
int FillPolygon(const ImageFill& fill, Vec2 (&out)[7]) {
  float amount = Clamp01(fill.amount);
  auto rect = [&](float x0, float y0, float x1, float y1) {
    out[0] = {x0, y0};
    out[1] = {x1, y0};
    out[2] = {x1, y1};
    out[3] = {x0, y1};
    return 4;
  };
  if (fill.method == FillMethod::None || amount >= 1) return rect(0, 0, 1, 1);
  if (amount <= 0) return 0;
  switch (fill.method) {
    case FillMethod::Horizontal:
      if (fill.origin == FillOrigin::Right) return rect(1 - amount, 0, 1, 1);
      return rect(0, 0, amount, 1);
    case FillMethod::Vertical:
      if (fill.origin == FillOrigin::Top) return rect(0, 1 - amount, 1, 1);
      return rect(0, 0, 1, amount);
    case FillMethod::Radial360: {
      float start = 0;
      switch (fill.origin) {
        case FillOrigin::Bottom:
          start = -kPi / 2;
          break;
        case FillOrigin::Right:
          start = 0;
          break;
        case FillOrigin::Top:
          start = kPi / 2;
          break;
        case FillOrigin::Left:
          start = kPi;
          break;
      }
      float sign = fill.clockwise ? -1.0f : 1.0f;
      float sweep = amount * kTwoPi;
      // Stretches the direction until its larger component is 0.5, which puts the point on the
      // square's edge; 45 degrees gives (1, 1).
      auto boundary = [](float angle) {
        Vec2 d{std::cos(angle), std::sin(angle)};
        float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
        return Vec2{0.5f + d.x * t, 0.5f + d.y * t};
      };
      int n = 0;
      out[n++] = {0.5f, 0.5f};
      out[n++] = boundary(start);
      std::pair<float, Vec2> corners[4];
      int count = 0;
      const Vec2 cornerPoints[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
      for (int k = 0; k < 4; ++k) {
        float angle = kPi / 4 + k * (kPi / 2);
        // The offset is measured in the direction of the sweep, and fmod keeps the sign, so
        // negative results are moved up a full turn. From the top, clockwise with amount 0.25, the
        // corner (1, 1) lies at 45 degrees and is inside the 90 degree sweep, while (0, 1) lies at
        // 315 and is not.
        float off = std::fmod(sign * (angle - start), kTwoPi);
        if (off < 0) off += kTwoPi;
        if (off > 1e-6f && off < sweep) corners[count++] = {off, cornerPoints[k]};
      }
      for (int k = 1; k < count; ++k) {  // at most four corners: by offset from the start
        for (int m = k; m > 0 && corners[m].first < corners[m - 1].first; --m) {
          std::swap(corners[m], corners[m - 1]);
        }
      }
      for (int k = 0; k < count; ++k) out[n++] = corners[k].second;
      out[n++] = boundary(start + sign * sweep);
      return n;
    }
    case FillMethod::None:
      break;
  }
  return 0;
}

std::vector<Vec2> FillPolygon(const ImageFill& fill) {
  Vec2 points[7];
  int n = FillPolygon(fill, points);
  return {points, points + n};
}

void GeometryBuilder::AddFilledRect(Rect r, Color color, const ImageFill& fill, UvRect uv) {
  if (r.w <= 0 || r.h <= 0) return;
  Vec2 poly[7];
  const int count = FillPolygon(fill, poly);
  if (count < 3) return;
  // Points 0 and 2 are opposite corners only for straight fills. A radial sector can also have
  // four points, so the method is checked too.
  if (count == 4 && fill.method != FillMethod::Radial360) {
    Rect part{r.x + poly[0].x * r.w, r.y + poly[0].y * r.h, (poly[2].x - poly[0].x) * r.w,
              (poly[2].y - poly[0].y) * r.h};
    // The uvs are cut by the same share as the rectangle, so the picture is revealed, not
    // squeezed. A horizontal fill of 0.25 from the left on a width of 200 draws 50 units with the
    // first quarter of the u range.
    UvRect partUv{uv.u0 + (uv.u1 - uv.u0) * poly[0].x, uv.v1 + (uv.v0 - uv.v1) * poly[2].y,
                  uv.u0 + (uv.u1 - uv.u0) * poly[2].x, uv.v1 + (uv.v0 - uv.v1) * poly[0].y};
    AddRect(part, color, partUv);
    return;
  }
  for (int k = 0; k < count; ++k) poly[k] = {r.x + poly[k].x * r.w, r.y + poly[k].y * r.h};
  // A sector is star-shaped around its centre, the first point: a fan from it covers it.
  AddConvexPolygon(std::span<const Vec2>(poly, count), color, r, uv);
}

// Without indices, each three vertices in a row form a triangle. All checks come before the first
// append, so a false result leaves the builder unchanged.
bool GeometryBuilder::AddMesh(std::span<const Vertex> mesh, std::span<const int> meshIndices,
                              const Affine2& transform) {
  const int count = static_cast<int>(mesh.size());
  if (meshIndices.empty()) {
    if (count % 3 != 0) return false;
  } else {
    if (meshIndices.size() % 3 != 0) return false;
    for (int index : meshIndices) {
      if (index < 0 || index >= count) return false;
    }
  }
  int base = static_cast<int>(vertices.size());
  for (const Vertex& v : mesh) {
    vertices.push_back({transform.Apply(v.position), v.color, v.uv});
  }
  if (meshIndices.empty()) {
    for (int k = 0; k < count; ++k) indices.push_back(base + k);
  } else {
    for (int index : meshIndices) indices.push_back(base + index);
  }
  return true;
}

// Adds up absolute triangle areas, so winding doesn't matter and overlapping triangles count more
// than once.
float GeometryBuilder::Area() const {
  float area = 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    area += std::fabs(Cross(vertices[indices[i]].position, vertices[indices[i + 1]].position,
                            vertices[indices[i + 2]].position)) *
            0.5f;
  }
  return area;
}

}  // namespace engine

#pragma once
// Tessellation of the shapes the drawing device offers into triangle lists in design pixels.
// Pure arithmetic, shared by every backend, so what the SDL backend draws and what the null
// backend counts are the same triangles.

#include <span>
#include <vector>

#include "engine/render_types.h"
#include "engine/triangulate.h"

namespace engine {

// Image fill, for cooldown gauges and progress bars. Horizontal fills from the Left or Right
// edge, Vertical from the Bottom or Top edge; Radial360 sweeps around the centre starting from
// the direction of the origin edge (Bottom, Right, Top or Left), clockwise or not.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class FillOrigin { Left, Right, Bottom, Top };

struct ImageFill {
  FillMethod method = FillMethod::None;
  float amount = 1;  // 0..1, clamped
  FillOrigin origin = FillOrigin::Left;
  bool clockwise = true;
};

// Width and colour along a line: both go linearly from start to end by distance along it.
struct LineStyle {
  float startWidth = 4, endWidth = 4;
  Color startColor = Color::White(), endColor = Color::White();
  bool closed = false;  // join the last point back to the first
};

class GeometryBuilder {
 public:
  std::vector<Vertex> vertices;
  std::vector<int> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  bool Empty() const { return indices.empty(); }

  // Quad with corners in the order lower-left, lower-right, upper-right, upper-left.
  void AddQuad(const Vec2 (&corners)[4], Color color, UvRect uv = {});
  void AddRect(Rect rect, Color color, UvRect uv = {});
  // Convex polygon as a fan from its first point; uv from the polygon's position in `bounds`.
  void AddConvexPolygon(std::span<const Vec2> points, Color color, Rect bounds, UvRect uv = {});
  // Simple polygon (concave allowed, either winding) by ear clipping; repeated corners are
  // skipped. False, and nothing added, when it has fewer than three distinct corners, no area
  // or edges that cross.
  bool AddPolygon(std::span<const Vec2> points, Color color);
  // Rounded corners of `radius` (clamped to half the shorter side); the flat middle is
  // axis-aligned quads so that software rasterisers can take their fast path.
  void AddRoundedRect(Rect rect, float radius, Color color, int segmentsPerCorner = 6);
  // Rectangle outline of the given width, drawn inside the rectangle.
  void AddRectOutline(Rect rect, float width, Color color);
  // Polyline with mitred joins (the miter is limited so sharp turns do not spike).
  // Consecutive duplicate points are ignored; fewer than two distinct points draw nothing.
  void AddPolyline(std::span<const Vec2> points, const LineStyle& style);
  // A picture rectangle cut down to the part an image fill shows.
  void AddFilledRect(Rect rect, Color color, const ImageFill& fill, UvRect uv = {});
  // Caller's vertices as they are; indices offset to this builder's vertices. Empty indices:
  // the vertices are a plain triangle list. False, and nothing added, when an index is out of
  // range or the count is not a multiple of three.
  bool AddMesh(std::span<const Vertex> mesh, std::span<const int> meshIndices,
               const Affine2& transform = Affine2::Identity());

  // Sum of the triangles' areas, for tests of fills and shapes.
  float Area() const;

 private:
  // Working space kept between calls, so that drawing every frame does not allocate.
  std::vector<Vec2> points_;
  std::vector<float> along_;
  std::vector<int> cut_;
  Triangulator triangulator_;
};

// The polygon (in 0..1 coordinates of the rectangle, y up, counter-clockwise) that a fill
// leaves visible; empty when the amount is 0.
std::vector<Vec2> FillPolygon(const ImageFill& fill);
// The same into a caller's array (at most 7 points); answers how many.
int FillPolygon(const ImageFill& fill, Vec2 (&out)[7]);

}  // namespace engine

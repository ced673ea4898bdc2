/*
 * Turns a polyline into a mesh of triangles whose width and colour change along its length.
 * BuildGeometry maps the stored positions through the view, gives each point a width in pixels and
 * a colour, and hands the three lists to AppendRibbon, which writes two vertices for each point it
 * keeps and joins neighbouring pairs with two triangles. DrawWorld rebuilds all of this on every
 * call and draws it with the renderer's own blend mode.
 */
#include "engine/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"

namespace engine {

namespace {

Vec2 Normalized(Vec2 v) {
  const float l = v.Length();
  // A vector of no length has no direction, so it becomes {1, 0} instead of a division by zero.
  return l > 0 ? v * (1.0f / l) : Vec2{1, 0};
}

float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

}  // namespace

void AppendRibbon(std::span<const Vec2> points, std::span<const float> widths,
                  std::span<const Color> colors, GeometryBuilder& out) {
  const size_t n = std::min({points.size(), widths.size(), colors.size()});
  // Distinct points only: a ribbon cannot turn on a segment of no length.
  constexpr float kHair = 1e-3f;
  // This pass only finds out whether two distinct points exist, so that a degenerate line returns
  // before anything is appended.
  size_t kept[2] = {0, 0};
  size_t count = 0;
  for (size_t i = 0; i < n && count < 2; ++i) {
    if (count == 0 || (points[i] - points[kept[0]]).Length() > kHair) kept[count++] = i;
  }
  if (count < 2) return;

  // The builder may already hold other geometry, so indices count from its current end.
  const int base = static_cast<int>(out.vertices.size());
  int emitted = 0;
  size_t prev = n;  // index of the previous kept point
  for (size_t i = 0; i < n; ++i) {
    if (prev != n && (points[i] - points[prev]).Length() <= kHair) continue;
    // The next distinct point after i.
    size_t next = i + 1;
    while (next < n && (points[next] - points[i]).Length() <= kHair) ++next;
    const Vec2 inDir = prev != n ? Normalized(points[i] - points[prev]) : Vec2{};
    const Vec2 outDir = next < n ? Normalized(points[next] - points[i]) : inDir;
    Vec2 tangent = prev != n ? inDir : outDir;
    float scale = 1;
    if (prev != n && next < n) {
      const Vec2 sum = inDir + outDir;
      // Where the line doubles straight back the two directions cancel out and have no bisector;
      // the incoming direction and a scale of 1 then stay.
      if (sum.Length() > 1e-4f) {
        tangent = Normalized(sum);
        // At a corner the offset runs along the bisector and must grow to keep the ribbon's width.
        // A 90 degree turn has a dot of 0.707 and a scale of 1.41; the floor of 0.4 limits spikes
        // at sharp turns to 2.5 times.
        scale = 1.0f / std::max(0.4f, Dot(tangent, inDir));
      }
    }
    const Vec2 normal{-tangent.y, tangent.x};
    const Vec2 offset = normal * (widths[i] * 0.5f * scale);
    const Color c = colors[i];
    out.vertices.push_back({points[i] + offset, c, {}});
    out.vertices.push_back({points[i] - offset, c, {}});
    if (emitted > 0) {
      // Start of the previous pair. With base 0 the second kept point gives a = 0 and the
      // triangles 0, 1, 3 and 0, 3, 2.
      const int a = base + (emitted - 1) * 2;
      out.indices.insert(out.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    ++emitted;
    prev = i;
  }
}

void LineRenderer::SetPositionCount(int count) {
  positions_.resize(static_cast<size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0 || index >= positionCount()) return;
  positions_[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vec3> positions) {
  positions_.assign(positions.begin(), positions.end());
}

void LineRenderer::BuildGeometry(const Affine2& view, GeometryBuilder& out) const {
  const size_t n = positions_.size();
  points_.resize(n);
  widths_.resize(n);
  colors_.resize(n);
  const Affine2 m = useWorldSpace ? view : view * transform().WorldMatrix();
  for (size_t i = 0; i < n; ++i) points_[i] = m.Apply(positions_[i].xy());
  // Width and colour follow the distance along the line, in world units.
  float total = 0;
  for (size_t i = 1; i < n; ++i) total += (positions_[i].xy() - positions_[i - 1].xy()).Length();
  // The root of the determinant is the view's mean scale: 100 by 100 gives 10000, hence 100 pixels
  // per unit. A view that flips one axis has a negative determinant, hence fabs.
  const float pixels = std::sqrt(std::fabs(view.Determinant()));
  float along = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) along += (positions_[i].xy() - positions_[i - 1].xy()).Length();
    // When all points coincide the total is 0, and the start width and colour apply.
    const float t = total > 0 ? along / total : 0.0f;
    widths_[i] = Lerp(startWidth, endWidth, t) * pixels;
    colors_[i] = Lerp(startColor, endColor, t);
  }
  AppendRibbon(points_, widths_, colors_, out);
}

void LineRenderer::DrawWorld(RenderDevice& device, const Affine2& view) {
  geometry_.Clear();
  BuildGeometry(view, geometry_);
  if (geometry_.Empty()) return;
  // The device's blend mode is shared with other drawing, so it is put back afterwards.
  const BlendMode before = device.CurrentBlendMode();
  device.SetBlendMode(blend);
  device.DrawTriangles(PictureId{}, geometry_.vertices, geometry_.indices);
  device.SetBlendMode(before);
}

}  // namespace engine

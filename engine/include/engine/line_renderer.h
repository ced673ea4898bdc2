#pragma once
// A line through a list of points, drawn as a ribbon whose width and colour change from its
// start to its end along its length. Points are in world units (or in the object's own space
// when `useWorldSpace` is off); their z is the drawing depth and takes no part in the shape.
//
// The geometry is built through a view transform (world units → design pixels), so a caller
// can check it without drawing; DrawWorld hands it to the drawing device.

#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render_device.h"
#include "engine/render_geometry.h"
#include "engine/world_draw.h"

namespace engine {

// Appends a ribbon through `points` (design pixels): at point i the ribbon is widths[i] wide
// and coloured colors[i]. Points closer than a hair to the previous one are skipped; fewer than
// two distinct points add nothing. Joins are mitred, with the miter limited at sharp turns.
void AppendRibbon(std::span<const Vec2> points, std::span<const float> widths,
                  std::span<const Color> colors, GeometryBuilder& out);

class LineRenderer : public WorldDrawable {
 public:
  bool useWorldSpace = true;
  float startWidth = 0.1f, endWidth = 0.1f;  // world units
  Color startColor = Color::White(), endColor = Color::White();
  BlendMode blend = BlendMode::Alpha;

  void SetPositionCount(int count);
  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Out-of-range indices are ignored (and answer the origin).
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const;
  void SetPositions(std::span<const Vec3> positions);

  // Depth of the line: the z of its first point (0 without points).
  float Depth() const { return positions_.empty() ? 0.0f : positions_.front().z; }

  // The line's triangles in design pixels, `view` taking world units to design pixels.
  void BuildGeometry(const Affine2& view, GeometryBuilder& out) const;
  void DrawWorld(RenderDevice& device, const Affine2& view) override;

 private:
  std::vector<Vec3> positions_;
  // Per-draw scratch, kept so that drawing does not allocate once it has grown.
  mutable std::vector<Vec2> points_;
  mutable std::vector<float> widths_;
  mutable std::vector<Color> colors_;
  mutable GeometryBuilder geometry_;
};

}  // namespace engine

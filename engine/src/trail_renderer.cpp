/*
 * Records where an object has been and draws a fading ribbon or swept band along that path.
 * OnLateUpdate feeds the position to Sample, which keeps spaced-out points in a ring buffer plus a
 * head that follows the object exactly. DrawWorld calls BuildGeometry, which smooths the live
 * points into a curve and turns them into triangles. Both use now_, so ages are measured against
 * the time of the last sample.
 */
#include "engine/trail_renderer.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"

namespace engine {

namespace {

// Catmull-Rom between b and c, with a and d the neighbours.
Vec2 Curve(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t) {
  // Passes through its inner points: t = 0 gives b and t = 1 gives c, so consecutive segments join
  // up.
  const float t2 = t * t, t3 = t2 * t;
  return (b * 2 + (c - a) * t + (a * 2 - b * 5 + c * 4 - d) * t2 + (b * 3 - a - c * 3 + d) * t3) *
         0.5f;
}

}  // namespace

void TrailRenderer::Clear() {
  first_ = 0;
  count_ = 0;
  hasHead_ = false;
}

void TrailRenderer::StartEmitting() {
  Clear();
  emitting = true;
}

// The recorded samples stay, so the remaining trail ages out instead of vanishing as it does with
// Clear.
void TrailRenderer::StopEmitting() {
  emitting = false;
  hasHead_ = false;
}

Vec2 TrailRenderer::SamplePosition(int i) const {
  return i >= 0 && i < count_ ? At(i).position : Vec2{};
}

double TrailRenderer::SampleTime(int i) const {
  return i >= 0 && i < count_ ? At(i).born : 0.0;
}

// Samples are stored in time order, so the loop can stop at the first one young enough.
void TrailRenderer::DropOlderThan(double now) {
  while (count_ > 0 && now - At(0).born > time) {
    first_ = (first_ + 1) % kCapacity;
    --count_;
  }
}

void TrailRenderer::Sample(Vec2 position, double now, Vec2 base) {
  now_ = now;
  DropOlderThan(now);
  if (!emitting) {
    hasHead_ = false;
    return;
  }
  // Updated even when the object has hardly moved and no sample is stored, so the trail stays
  // attached to it.
  head_ = {position, base, now};
  hasHead_ = true;
  if (count_ > 0 && (position - At(count_ - 1).position).Length() < minVertexDistance) return;
  // A full ring gives up its oldest sample to make room for the new one.
  if (count_ == kCapacity) {
    first_ = (first_ + 1) % kCapacity;
    --count_;
  }
  ring_[(first_ + count_) % kCapacity] = head_;
  ++count_;
}

void TrailRenderer::BuildGeometry(const Affine2& view, double now, GeometryBuilder& out) const {
  // The live samples, newest (the object) first.
  path_.clear();
  if (hasHead_) path_.push_back({head_.position, head_.base, now});
  for (int i = count_ - 1; i >= 0; --i) {
    const Point& p = At(i);
    if (now - p.born > time) continue;
    // Points that coincide are left out, since they would make segments without a direction.
    if (!path_.empty() && (p.position - path_.back().position).Length() < 1e-5f) continue;
    path_.push_back(p);
  }
  if (path_.size() < 2) return;

  // A smooth curve through them, in design pixels, with each point's age along it.
  points_.clear();
  widths_.clear();
  colors_.clear();
  // The view's average scale, used to bring widths to pixels: a uniform scale of 2 has determinant
  // 4 and gives 2.
  const float pixels = std::sqrt(std::fabs(view.Determinant()));
  const size_t n = path_.size();
  auto emit = [&](Vec2 position, Vec2 base, double born) {
    const float t = time > 0 ? Clamp01(static_cast<float>((now - born) / time)) : 1.0f;
    const Color c = Lerp(startColor, endColor, t);
    // A sweep adds two points for each colour, a ribbon one point with a width; the code after the
    // loop relies on that pairing.
    if (sweep > 0) {
      const float reach = Lerp(sweep, sweepEnd, t);
      points_.push_back(view.Apply(position));
      points_.push_back(view.Apply(position + (base - position) * reach));
      colors_.push_back(c);
    } else {
      points_.push_back(view.Apply(position));
      widths_.push_back(Lerp(startWidth, endWidth, t) * pixels);
      colors_.push_back(c);
    }
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    // The first and last segments have no outer neighbour and use their own end point instead.
    const Point& a = path_[i == 0 ? 0 : i - 1];
    const Point& b = path_[i];
    const Point& c = path_[i + 1];
    const Point& d = path_[i + 2 < n ? i + 2 : n - 1];
    for (int k = 0; k < kSmoothing; ++k) {
      const float t = static_cast<float>(k) / kSmoothing;
      emit(Curve(a.position, b.position, c.position, d.position, t),
           Curve(a.base, b.base, c.base, d.base, t), b.born + (c.born - b.born) * t);
    }
  }
  // The loop stops short of t = 1 in each segment, so the last point is added here.
  emit(path_.back().position, path_.back().base, path_.back().born);

  if (sweep <= 0) {
    AppendRibbon(points_, widths_, colors_, out);
    return;
  }
  // The swept band: each curve point spans from the tip's path, brightest, to the inner edge,
  // where it has faded out.
  const int first = static_cast<int>(out.vertices.size());
  for (size_t i = 0; i < colors_.size(); ++i) {
    Color inner = colors_[i];
    inner.a = 0;
    out.vertices.push_back({points_[2 * i], colors_[i], {}});
    out.vertices.push_back({points_[2 * i + 1], inner, {}});
  }
  for (int i = 0; i + 1 < static_cast<int>(colors_.size()); ++i) {
    const int v = first + i * 2;
    // Two triangles join each pair to the next; for v = 0 they are 0, 1, 3 and 0, 3, 2.
    out.indices.insert(out.indices.end(), {v, v + 1, v + 3, v, v + 3, v + 2});
  }
}

void TrailRenderer::DrawWorld(RenderDevice& device, const Affine2& view) {
  geometry_.Clear();
  BuildGeometry(view, now_, geometry_);
  if (geometry_.Empty()) return;
  // The device's blend mode is shared, so it is put back after drawing.
  const BlendMode before = device.CurrentBlendMode();
  device.SetBlendMode(blend);
  device.DrawTriangles(PictureId{}, geometry_.vertices, geometry_.indices);
  device.SetBlendMode(before);
}

void TrailRenderer::OnShown() {
  Clear();
}

void TrailRenderer::OnLateUpdate() {
  now_ = engine().time();
  const GameObject* parent = gameObject().parent();
  // A sweep reaches from the object towards its parent; without a parent both ends coincide.
  const Vec2 base = parent ? parent->transform().position().xy() : transform().position().xy();
  Sample(transform().position().xy(), now_, base);
}

}  // namespace engine

#include "engine/trail_renderer.h"

#include <cmath>

#include "engine/engine.h"

namespace engine {

void TrailRenderer::Clear() {
  first_ = 0;
  count_ = 0;
  hasHead_ = false;
}

void TrailRenderer::StartEmitting() {
  Clear();
  emitting = true;
}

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

void TrailRenderer::DropOlderThan(double now) {
  while (count_ > 0 && now - At(0).born > time) {
    first_ = (first_ + 1) % kCapacity;
    --count_;
  }
}

void TrailRenderer::Sample(Vec2 position, double now) {
  now_ = now;
  DropOlderThan(now);
  if (!emitting) {
    hasHead_ = false;
    return;
  }
  head_ = position;
  hasHead_ = true;
  if (count_ > 0 && (position - At(count_ - 1).position).Length() < minVertexDistance) return;
  if (count_ == kCapacity) {
    first_ = (first_ + 1) % kCapacity;
    --count_;
  }
  ring_[(first_ + count_) % kCapacity] = {position, now};
  ++count_;
}

void TrailRenderer::BuildGeometry(const Affine2& view, double now, GeometryBuilder& out) const {
  points_.clear();
  widths_.clear();
  colors_.clear();
  const float pixels = std::sqrt(std::fabs(view.Determinant()));
  auto add = [&](Vec2 p, double born) {
    const float t = time > 0 ? Clamp01(static_cast<float>((now - born) / time)) : 1.0f;
    points_.push_back(view.Apply(p));
    widths_.push_back(Lerp(startWidth, endWidth, t) * pixels);
    colors_.push_back(Lerp(startColor, endColor, t));
  };
  // Newest first: the ribbon starts at the object.
  if (hasHead_) add(head_, now);
  for (int i = count_ - 1; i >= 0; --i) {
    if (now - At(i).born > time) continue;
    add(At(i).position, At(i).born);
  }
  AppendRibbon(points_, widths_, colors_, out);
}

void TrailRenderer::DrawWorld(RenderDevice& device, const Affine2& view) {
  geometry_.Clear();
  BuildGeometry(view, now_, geometry_);
  if (geometry_.Empty()) return;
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
  Sample(transform().position().xy(), now_);
}

}  // namespace engine

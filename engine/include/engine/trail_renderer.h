#pragma once
// A ribbon left behind by a moving object (a swung tip): every late frame the object's world
// position is sampled; samples live for `time` seconds of game time, and the ribbon narrows and
// fades from the object (start) to its oldest sample (end). Between samples the ribbon follows a
// smooth curve through them, so a fast swing sampled once a frame still draws an arc. Emitting
// can be stopped and started; a stopped trail keeps fading out what it has. Samples sit in a
// fixed ring, so a trail never allocates after it is made.
//
// Two shapes:
//  - `sweep` 0: a band of `startWidth`..`endWidth` world units around the path (a thrown light);
//  - `sweep` above 0: the band the object's link to its parent sweeps through the air, from the
//    object (a blade's tip) `sweep` of the way towards the parent's origin (the grip) for the
//    newest sample, `sweepEnd` of the way for the oldest, fading out towards the inner edge: a
//    slash.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/line_renderer.h"
#include "engine/math.h"
#include "engine/render_device.h"
#include "engine/render_geometry.h"
#include "engine/world_draw.h"

namespace engine {

class TrailRenderer : public WorldDrawable {
 public:
  static constexpr int kCapacity = 64;
  static constexpr int kSmoothing = 4;  // curve points per gap between samples

  float time = 0.18f;               // seconds a sample lives
  float minVertexDistance = 0.03f;  // world units the object moves before a new sample
  float startWidth = 0.16f, endWidth = 0.0f;
  float sweep = 0, sweepEnd = 0;
  Color startColor = Color::White(), endColor = Color(1, 1, 1, 0);
  BlendMode blend = BlendMode::Additive;
  bool emitting = true;

  // Forgets every sample.
  void Clear();
  // Starts a fresh trail from where the object is next sampled.
  void StartEmitting();
  // Stops adding samples; those already left fade out.
  void StopEmitting();
  int SampleCount() const { return count_; }
  // Sample i, 0 the oldest, in world units, and the game time it was taken at.
  Vec2 SamplePosition(int i) const;
  double SampleTime(int i) const;

  // Samples the object at a game time: where it is, and where its parent's origin is (the far
  // edge of a sweep). OnLateUpdate does it with the object's transform and the engine's clock.
  void Sample(Vec2 position, double now, Vec2 base = {});
  // The trail's triangles in design pixels as of `now`.
  void BuildGeometry(const Affine2& view, double now, GeometryBuilder& out) const;
  void DrawWorld(RenderDevice& device, const Affine2& view) override;

  void OnShown() override;
  void OnLateUpdate() override;

 private:
  struct Point {
    Vec2 position;
    Vec2 base;
    double born = 0;
  };
  const Point& At(int i) const { return ring_[(first_ + i) % kCapacity]; }
  void DropOlderThan(double now);

  std::array<Point, kCapacity> ring_{};
  int first_ = 0, count_ = 0;
  Point head_;  // where the object is now; drawn as the newest end of the ribbon
  bool hasHead_ = false;
  double now_ = 0;
  // Per-draw scratch, kept so that drawing does not allocate once it has grown.
  mutable std::vector<Point> path_;
  mutable std::vector<Vec2> points_;
  mutable std::vector<float> widths_;
  mutable std::vector<Color> colors_;
  mutable GeometryBuilder geometry_;
};

}  // namespace engine

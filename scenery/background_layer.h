#pragma once
// Parallax scenery. A layer is an object (a child of the camera's object, so that it stays in
// view) whose first child holds the layer's picture. Every frame the layer is placed at its
// starting local position minus parallaxFactor times the camera's movement since the start: a
// factor of 0 keeps the layer fixed in the view (the sky), 1 keeps it fixed in the street (the
// road the fighters stand on), values between scroll slower than the street. Before its first
// frame the layer puts a copy of its tile one tile width to its right; each tile then leapfrogs
// the other by two widths whenever the camera gets more than one width away from it, so the view
// is always covered whichever way the camera goes.
//
// Both run in the late per-frame pass, after the camera has followed the hero in that frame, so
// the road never lags the fighters by a frame.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

namespace game {

class BackgroundLayer : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;  // scene content
  float parallaxFactor = 0;         // scene content
  engine::Vec3 offset{0, 0, 0};     // the layer's local position at start
  engine::Vec3 camOffset{0, 0, 0};  // the camera's world position at start

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  bool started_ = false;
};

class LayerObject : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> sr;
  float width = 0;

  void OnStart() override;
  void OnLateUpdate() override;
};

// The world-space right edge of a sprite (its bounds' maximum x).
float SpriteMaxX(const engine::SpriteRenderer& sprite);

}  // namespace game

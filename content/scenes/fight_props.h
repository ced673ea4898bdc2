#pragma once
// Small pieces of the fight scene's content: the camera that follows the hero and markers glued
// to a figure's bones.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {
class SkeletonComponent;
class SpriteRenderer;
}  // namespace engine

namespace game {

// Follows a target object at an offset, eased on game time, so the hero's jolts read as a
// push of the view rather than a jump.
class CameraFollow : public engine::Component {
 public:
  engine::ObjectRef target;
  engine::Vec2 offset{0, 0};
  // Share of the remaining distance covered per second (an exponential ease).
  float followRate = 6;
  // Only this share of the target's own offset from its parent is followed (the jolts).
  float joltShare = 0.35f;

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  engine::Vec2 Goal() const;
};

// Puts its object on a bone of a figure every frame (the hip and head markers).
class BoneFollower : public engine::Component {
 public:
  engine::Ref<engine::SkeletonComponent> anim;
  std::string bone;
  engine::Vec2 offset{0, 0};

  void OnLateUpdate() override;
};

}  // namespace game

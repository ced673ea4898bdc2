/*
 * Both components move their own object in the late update, changing x and y and keeping its z.
 */
#include "content/scenes/fight_props.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/world_draw.h"
#include "skeleton/skeleton_component.h"

namespace game {

engine::Vec2 CameraFollow::Goal() const {
  const engine::GameObject* t = target.get();
  // Without a target the goal is the current position, so the view stays put.
  if (!t) return transform().position().xy();
  engine::Vec2 at = t->transform().position().xy();
  // The jolt is the target's offset from its parent; only a share of it moves the view.
  if (t->parent()) {
    const engine::Vec2 base = t->parent()->transform().position().xy();
    // At a share of 0.35, a target 1 unit off its parent shifts the goal by 0.35.
    at = base + (at - base) * joltShare;
  }
  return at + offset;
}

void CameraFollow::OnStart() {
  const engine::Vec2 goal = Goal();
  transform().SetPosition({goal.x, goal.y, transform().position().z});
}

void CameraFollow::OnLateUpdate() {
  const float dt = engine().deltaTime();
  const engine::Vec2 goal = Goal();
  const engine::Vec3 p = transform().position();
  // The exponential keeps the ease independent of frame rate; at rate 6 and 1/60 second, k is
  // about 0.095.
  const float k = 1.0f - std::exp(-followRate * dt);
  transform().SetPosition({p.x + (goal.x - p.x) * k, p.y + (goal.y - p.y) * k, p.z});
}

void BoneFollower::OnLateUpdate() {
  const engine::SkeletonComponent* figure = anim.get();
  if (!figure) return;
  const engine::Vec3 at = figure->BoneWorldPosition(bone);
  transform().SetPosition({at.x + offset.x, at.y + offset.y, transform().position().z});
}

}  // namespace game

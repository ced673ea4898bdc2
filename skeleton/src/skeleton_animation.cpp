/*
 * Advances the animation state by scaled time, applies it to the skeleton, then rebuilds the world
 * transforms from the new pose.
 */
#include "skeleton/skeleton_animation.h"

namespace engine {

SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> data)
    : skeleton_(data), state_(data) {}

void SkeletonAnimation::Update(float delta) {
  if (!skeleton_.UpdateEnabled()) return;
  state_.Update(delta * skeleton_.TimeScale());
  state_.Apply(skeleton_);
  skeleton_.UpdateWorldTransform();
}

}  // namespace engine

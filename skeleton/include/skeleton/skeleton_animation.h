#pragma once
// A figure as the game holds it: a Skeleton and the AnimationState that drives it, stepped once
// a frame. This is what the scene's skeletal animation component wraps.

#include <memory>

#include "skeleton/animation_state.h"
#include "skeleton/skeleton.h"

namespace engine {

class SkeletonAnimation {
 public:
  explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data);

  Skeleton& GetSkeleton() { return skeleton_; }
  const Skeleton& GetSkeleton() const { return skeleton_; }
  AnimationState& State() { return state_; }
  const AnimationState& State() const { return state_; }

  // One frame of `delta` seconds. With the skeleton's update switch off nothing happens: time
  // stands still and the pose is not rebuilt. Otherwise the state advances by delta times the
  // skeleton's playback rate (the state applies its own rate on top), poses the skeleton and
  // the world transforms are rebuilt.
  void Update(float delta);

 private:
  Skeleton skeleton_;
  AnimationState state_;
};

}  // namespace engine

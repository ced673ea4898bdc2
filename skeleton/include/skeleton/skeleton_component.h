#pragma once
// The scene component of a skeletal figure: owns a SkeletonAnimation built on shared skeleton
// data (each file is read once per engine and shared by every figure that uses it), steps it
// once a frame on game time unless the skeleton's update switch is off, exposes the skeleton
// and its animation state, mirrors the figure, answers bone positions in scene space and turns
// its pose into triangles for the draw pass.
//
// Stepping happens in the late per-frame pass, so a switch or an animation set by per-frame
// work takes effect in the same frame. Nothing is meshed unless the draw pass asks.

#include <memory>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/world_draw.h"
#include "skeleton/skeleton_animation.h"
#include "skeleton/skeleton_mesh.h"

namespace engine {

class Engine;

class SkeletonComponent : public WorldDrawable {
 public:
  // The data of a skeleton resource ("Skeletons/Figure" reads assets/Skeletons/Figure.json),
  // read on first use and shared afterwards. Null (and `error` set) when it cannot be read.
  static std::shared_ptr<const SkeletonData> LoadData(Engine& engine, std::string_view path,
                                                      std::string* error = nullptr);

  SkeletonComponent() = default;
  explicit SkeletonComponent(std::shared_ptr<const SkeletonData> data) { SetData(std::move(data)); }

  // Builds a fresh figure on `data` (null: none; the component then does nothing).
  void SetData(std::shared_ptr<const SkeletonData> data);
  bool HasData() const { return animation_ != nullptr; }

  SkeletonAnimation& animation() { return *animation_; }
  Skeleton& skeleton() { return animation_->GetSkeleton(); }
  const Skeleton& skeleton() const { return animation_->GetSkeleton(); }
  AnimationState& state() { return animation_->State(); }
  const AnimationState& state() const { return animation_->State(); }

  // The per-figure update switch: off, the pose neither advances nor is rebuilt.
  bool updateEnabled() const;
  void SetUpdateEnabled(bool enabled);
  // The figure's own playback rate (separate from the animation state's rate).
  float timeScale() const;
  void SetTimeScale(float scale);

  // Horizontal mirroring of the figure.
  bool mirrored() const;
  void SetMirrored(bool mirrored);

  // Tint multiplied into every vertex (the renderer's "_Color").
  Color color() const;
  void SetColor(Color color);

  // Skeleton space → scene space (the object's transform).
  Affine2 SkeletonToScene() const;
  // The bone's world position in skeleton space; (0, 0) when there is no such bone.
  Vec2 BonePosition(std::string_view bone) const;
  // The bone's position in scene space, z taken from the object; the object's position when
  // there is no such bone.
  Vec3 BoneWorldPosition(std::string_view bone) const;

  // Steps the animation by `delta` seconds now (what the late per-frame pass does each frame).
  void Step(float delta);

  // Appends the posed figure in scene space (the draw pass maps scene space to the screen).
  void AppendMesh(DrawList& list) const;
  // Meshes the posed figure and draws it (the draw pass calls it for shown figures only, so
  // nothing is meshed headless).
  void DrawWorld(RenderDevice& device, const Affine2& view) override;

  void OnLateUpdate() override;

 private:
  std::unique_ptr<SkeletonAnimation> animation_;
  DrawList drawList_;  // keeps its capacity between frames
};

}  // namespace engine

#pragma once
// A dressed figure as the scene holds it: a skeleton component painted through the figure's
// renderer (engine::MeshRenderer on the same object, or one handed over) with the paint roles the
// game hands in, so that the mask, the tint, the accent material and the accent glow show.
// Anything without a renderer draws exactly as a plain skeleton component does.

#include <memory>

#include "engine/handle.h"
#include "engine/mesh_renderer.h"
#include "skeleton/figure_paint.h"
#include "skeleton/skeleton_component.h"

namespace engine {

class FigureComponent : public SkeletonComponent {
 public:
  using SkeletonComponent::SkeletonComponent;

  // The renderer to paint with; without one the first MeshRenderer of this object is used.
  void SetRenderer(MeshRenderer* renderer);
  // Which of the rig's parts take the mask and the accent paint; none until the game sets them.
  void SetPaintRoles(PaintRoles roles);
  const PaintRoles& paintRoles() const { return roles_; }
  MeshRenderer* renderer() const;

  // What the renderer asks for right now (the glow pointer stays valid while the renderer lives).
  FigureLook Look() const;
  // Paints the posed figure in scene space into two lists (drawn normally / additively).
  void Paint(DrawList& base, DrawList& glow);

  void DrawWorld(RenderDevice& device, const Affine2& view) override;

 private:
  const FigurePainter& Painter();

  mutable Ref<MeshRenderer> renderer_;
  PaintRoles roles_;
  std::unique_ptr<FigurePainter> painter_;
  const SkeletonData* painterData_ = nullptr;
  DrawList base_, glow_;
};

}  // namespace engine

/*
 * Draws a skeleton figure in two layers, a base list in the device's current blend mode and then
 * an additive glow list over it. Each paint reads the tints, mask and glow afresh from the mesh
 * renderer. The painter depends on the skeleton data and paint roles alone, so it is built on
 * first use and kept until one of them changes.
 */
#include "skeleton/figure_component.h"

#include <cstddef>
#include <span>
#include <utility>

#include "engine/game_object.h"
#include "engine/render_device.h"
#include "engine/render_types.h"

namespace engine {

void FigureComponent::SetRenderer(MeshRenderer* renderer) {
  renderer_ = Ref<MeshRenderer>(renderer);
}

void FigureComponent::SetPaintRoles(PaintRoles roles) {
  roles_ = std::move(roles);
  // The painter took its accent slots and masked prefix from the old roles; Painter() builds a new
  // one on next use.
  painter_.reset();
}

MeshRenderer* FigureComponent::renderer() const {
  if (MeshRenderer* r = renderer_.get()) return r;
  MeshRenderer* found = gameObject().GetComponent<MeshRenderer>();
  if (found) renderer_ = Ref<MeshRenderer>(found);
  return found;
}

FigureLook FigureComponent::Look() const {
  FigureLook look;
  const MeshRenderer* r = renderer();
  if (!r) return look;
  const MaterialPropertyBlock& block = r->PropertyBlock();
  look.tint = r->Tint();
  look.maskTexture = block.Texture("_MaskTex");
  // A mask texture wins: the colour is looked up only when no texture is named.
  look.useMaskColor = look.maskTexture.empty() && block.TryGetColor("_MaskColor", &look.maskColor);
  look.accentTint = r->AccentTint();
  look.glow = &r->Glow();
  return look;
}

const FigurePainter& FigureComponent::Painter() {
  const SkeletonData* data = &skeleton().Data();
  // The painter's accent flags are indexed by slot, so they fit one data object only.
  if (!painter_ || painterData_ != data) {
    painter_ = std::make_unique<FigurePainter>(*data, roles_);
    painterData_ = data;
  }
  return *painter_;
}

void FigureComponent::Paint(DrawList& base, DrawList& glow) {
  if (!HasData()) return;
  Painter().Paint(skeleton(), Look(), base, glow, SkeletonToScene());
}

namespace {
void DrawLayer(RenderDevice& device, const DrawList& list, const Affine2& view) {
  const auto* vertices = reinterpret_cast<const Vertex*>(list.vertices.data());
  for (const DrawBatch& batch : list.batches) {
    // Indices count from the batch's own first vertex, hence the offset vertex span.
    device.DrawMesh(batch.texture,
                    std::span<const Vertex>(vertices + batch.firstVertex,
                                            static_cast<size_t>(batch.vertexCount)),
                    std::span<const int>(list.indices.data() + batch.firstIndex,
                                         static_cast<size_t>(batch.indexCount)),
                    view);
  }
}
}  // namespace

void FigureComponent::DrawWorld(RenderDevice& device, const Affine2& view) {
  if (!HasData()) return;
  // Paint appends, so last frame's meshes must go first.
  base_.Clear();
  glow_.Clear();
  Paint(base_, glow_);
  DrawLayer(device, base_, view);
  if (glow_.batches.empty()) return;
  const BlendMode before = device.CurrentBlendMode();
  device.SetBlendMode(BlendMode::Additive);
  DrawLayer(device, glow_, view);
  device.SetBlendMode(before);
}

}  // namespace engine

/*
 * Turns a posed skeleton into textured triangle batches. The constructor works out once which
 * slots are accents and how bright the brightest masked part is. Paint then walks the slots in
 * order, picks a colour and texture for each visible attachment, moves its points into the scene
 * and appends them to the base list. Accent pictures are appended a second time to the glow list,
 * cut into strips so that the glow can change from base to tip. The bones' world transforms must
 * be up to date before Paint runs.
 */
#include "skeleton/figure_paint.h"

#include <algorithm>

namespace engine {

namespace {

float Luminance(const Color& c) {
  // The weights add up to 1, so white gives 1; alpha plays no part.
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Opens a batch for `texture` unless the last one already uses it.
DrawBatch& BatchFor(DrawList& list, std::string_view texture) {
  // Only the last batch is looked at, which keeps the draw order: textures A, B, A make three
  // batches, not two.
  if (list.batches.empty() || list.batches.back().texture != texture) {
    list.batches.push_back({texture, static_cast<int>(list.vertices.size()), 0,
                            static_cast<int>(list.indices.size()), 0});
  }
  return list.batches.back();
}

// The mask picture is laid over each part in its bone's own space: one world unit covers the
// picture once, so a pattern keeps to its limb as the limb moves.
Vec2 MaskUv(Vec2 p) {
  // Bone-space x from -0.2 to 0.8 spans u from 0 to 1, and y from 0.5 down to -0.5 spans v; points
  // outside take the picture's edge.
  return {Clamp01(0.2f + p.x), Clamp01(0.5f - p.y)};
}

}  // namespace

FigurePainter::FigurePainter(const SkeletonData& data, const PaintRoles& roles)
    : accentSlot_(data.slots.size(), 0), maskedPrefix_(roles.maskedPrefix) {
  for (const std::string& name : roles.accentSlots) {
    const int s = data.FindSlot(name);
    // A role naming a slot this skeleton lacks is passed over.
    if (s >= 0) accentSlot_[static_cast<size_t>(s)] = 1;
  }
  float brightest = 0;
  for (const auto& skin : data.skins) {
    for (size_t s = 0; s < data.slots.size(); ++s) {
      for (size_t n = 0; n < data.attachmentNames.size(); ++n) {
        const AttachmentData* a = skin->Find(static_cast<int>(s), static_cast<int>(n));
        if (a && IsMasked(*a)) brightest = std::max(brightest, Luminance(a->color));
      }
    }
    break;  // the default skin sets the scale
  }
  // With no masked part, or only black ones, the member keeps its initial value and the division
  // in Paint avoids a zero found here.
  if (brightest > 0) maskedLuminance_ = brightest;
}

bool FigurePainter::IsMasked(const AttachmentData& attachment) const {
  return !maskedPrefix_.empty() && std::string_view(attachment.name).starts_with(maskedPrefix_);
}

void FigurePainter::Paint(const Skeleton& skeleton, const FigureLook& look, DrawList& base,
                          DrawList& glow, const Affine2& transform) const {
  const auto bones = skeleton.Bones();
  const Color tint = skeleton.GetColor() * look.tint;
  const bool glowing = look.glow && look.glow->Active();
  for (const Slot& slot : skeleton.Slots()) {
    const AttachmentData* a = slot.Attachment();
    if (!a || a->triangles.empty()) continue;
    const bool accent = IsAccentSlot(slot.Index());
    const bool masked = IsMasked(*a) && (!look.maskTexture.empty() || look.useMaskColor);
    Color c = tint * slot.color * a->color;
    std::string_view texture = a->texture;
    if (masked) {
      // A masked part keeps its shade (far limbs darker) and takes the mask's picture or colour.
      const float shade = std::min(1.0f, Luminance(a->color) / maskedLuminance_);
      const Color k{shade, shade, shade, a->color.a};
      c = tint * slot.color * k * (look.maskTexture.empty() ? look.maskColor : Color::White());
      if (!look.maskTexture.empty()) texture = look.maskTexture;
    } else if (accent) {
      c = c * look.accentTint;
    }
    // Skipping here drops the part's glow as well.
    if (c.a <= 0) continue;
    const Affine2 m = transform * bones[slot.BoneIndex()].World();

    DrawBatch& batch = BatchFor(base, texture);
    // Indices are relative to the batch, so a second quad in the same batch starts at 4.
    const int first = batch.vertexCount;
    const size_t n = a->positions.size();
    for (size_t i = 0; i < n; ++i) {
      const Vec2 p = m.Apply(a->positions[i]);
      const Vec2 uv = masked && !look.maskTexture.empty() ? MaskUv(a->positions[i]) : a->uvs[i];
      base.vertices.push_back({p.x, p.y, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    for (uint16_t t : a->triangles) base.indices.push_back(first + t);
    batch.vertexCount += static_cast<int>(n);
    batch.indexCount += static_cast<int>(a->triangles.size());

    // The glow: the accent picture again in strips from its base (bottom) to its tip (top).
    if (!glowing || !accent || a->type != AttachmentType::Region || n != 4) continue;
    DrawBatch& g = BatchFor(glow, texture);
    const int gfirst = g.vertexCount;
    const Vec2 bl = a->positions[0], br = a->positions[1], tr = a->positions[2],
               tl = a->positions[3];
    const Vec2 ubl = a->uvs[0], ubr = a->uvs[1], utr = a->uvs[2], utl = a->uvs[3];
    for (int k = 0; k <= kGlowStrips; ++k) {
      const float s = static_cast<float>(k) / kGlowStrips;
      // There is one more row of points than there are strips, so the last row reuses the last
      // strip's index.
      const Color gc = look.glow->At(s, std::min(k, kGlowStrips - 1));
      const Vec2 left = m.Apply(bl + (tl - bl) * s), right = m.Apply(br + (tr - br) * s);
      const Vec2 uleft = ubl + (utl - ubl) * s, uright = ubr + (utr - ubr) * s;
      const float alpha = tint.a * slot.color.a;
      glow.vertices.push_back({left.x, left.y, gc.r, gc.g, gc.b, alpha, uleft.x, uleft.y});
      glow.vertices.push_back({right.x, right.y, gc.r, gc.g, gc.b, alpha, uright.x, uright.y});
    }
    for (int k = 0; k < kGlowStrips; ++k) {
      // Each row holds a left and a right point: strip 1 starts at gfirst + 2 and joins points 2,
      // 3, 5 and 2, 5, 4.
      const int v = gfirst + k * 2;
      glow.indices.insert(glow.indices.end(), {v, v + 1, v + 3, v, v + 3, v + 2});
    }
    g.vertexCount += (kGlowStrips + 1) * 2;
    g.indexCount += kGlowStrips * 6;
  }
}

}  // namespace engine

#pragma once
// How a figure's renderer paints its posed skeleton: the figure's tint, a mask picture or colour
// painted over the masked parts, the accent tint and the glow over the accent parts.
//
// The roles are data the game hands in, by the rig's own names: attachments whose name starts
// with the masked prefix take the mask (its picture replaces their colour, keeping their shade),
// and the accent slots take the accent tint and the glow. Everything else is drawn as
// AppendSkeletonMesh draws it; with no roles the painter only tints.
//
// Paint fills two lists: `base` is drawn normally, `glow` additively over it (each accent picture
// again, cut into strips along its length and coloured by the glow). Both keep their capacity, so
// painting does not allocate once they have grown.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/sprite_effect.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_mesh.h"

namespace engine {

struct PaintRoles {
  std::vector<std::string> accentSlots;  // slot names; a name the rig lacks is skipped
  std::string maskedPrefix;              // attachment name prefix; empty: nothing is masked
};

struct FigureLook {
  Color tint = Color::White();
  // Picture painted over the masked parts (a texture resource path); empty for none.
  std::string_view maskTexture;
  // Colour of the masked parts when there is no picture; used only when `useMaskColor` is set.
  Color maskColor = Color::White();
  bool useMaskColor = false;
  Color accentTint = Color::White();
  const StripGlow* glow = nullptr;
};

class FigurePainter {
 public:
  static constexpr int kGlowStrips = 10;

  FigurePainter(const SkeletonData& data, const PaintRoles& roles);

  bool IsAccentSlot(int slot) const {
    return slot >= 0 && slot < static_cast<int>(accentSlot_.size()) && accentSlot_[slot];
  }
  bool IsMasked(const AttachmentData& attachment) const;

  void Paint(const Skeleton& skeleton, const FigureLook& look, DrawList& base, DrawList& glow,
             const Affine2& transform = Affine2{}) const;

 private:
  std::vector<uint8_t> accentSlot_;
  std::string maskedPrefix_;
  float maskedLuminance_ = 1;  // the brightest masked colour of the rig, for the shade of the rest
};

}  // namespace engine

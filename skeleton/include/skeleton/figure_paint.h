#pragma once
// How a fighter's renderer paints its posed skeleton: the figure's tint, the character skin
// painted over the outfit, the weapon's material colour and the glow of its level effect.
//
// Roles come from the rig's own naming: an attachment whose name starts with "Cloth/" is part
// of the outfit (a character skin's mask picture replaces its colour, keeping its shade), and the
// five weapon slots ("Weapon", "Inner/OuterLeft/RightHandWeapon") carry the weapon. Everything
// else is drawn as AppendSkeletonMesh draws it.
//
// Paint fills two lists: `base` is drawn normally, `glow` additively over it (each weapon picture
// again, cut into strips along its length and coloured by the glow). Both keep their capacity, so
// painting does not allocate once they have grown.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/sprite_effect.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_mesh.h"

namespace engine {

struct FigureLook {
  Color tint = Color::White();
  // Picture painted over the outfit ("Textures/skin3"); empty for none.
  std::string_view maskTexture;
  // Outfit colour when there is no picture; used only when `useMaskColor` is set.
  Color maskColor = Color::White();
  bool useMaskColor = false;
  Color weaponTint = Color::White();
  const WeaponGlow* glow = nullptr;
};

class FigurePainter {
 public:
  static constexpr int kGlowStrips = 10;

  explicit FigurePainter(const SkeletonData& data);

  bool IsWeaponSlot(int slot) const {
    return slot >= 0 && slot < static_cast<int>(weaponSlot_.size()) && weaponSlot_[slot];
  }
  static bool IsCloth(const AttachmentData& attachment);

  void Paint(const Skeleton& skeleton, const FigureLook& look, DrawList& base, DrawList& glow,
             const Affine2& transform = Affine2{}) const;

 private:
  std::vector<uint8_t> weaponSlot_;
  float clothLuminance_ = 1;  // the brightest outfit colour of the rig, for the shade of the rest
};

}  // namespace engine

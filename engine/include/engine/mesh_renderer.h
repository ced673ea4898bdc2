#pragma once
// The drawing surface of a figure (a skeleton's mesh): its material, the per-renderer property
// block that overrides the material for this renderer alone, and the draw-time glow a sprite
// effect writes into it. The component that owns the mesh (the skeleton component) reads all of
// this when it draws; nothing here draws by itself.
//
// Properties the figures use:
//   "_Color"   Color   tint of the whole figure
//   "_MaskTex" texture picture resource path painted over the masked parts
//   "_MaskColor" Color colour of the masked parts when there is no mask picture

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/sprite_effect.h"

namespace engine {

// How a renderer draws the accent parts of its figure (the parts its painter's roles name).
struct Material {
  std::string name;
  Color accentTint = Color::White();  // multiplies the accent pictures
};

// Per-renderer overrides, by property name. Copied in and out like Unity's property blocks:
// get it, change it, set it back.
class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view name, Color color);
  void SetTexture(std::string_view name, std::string_view texture);
  // False (and *out untouched) when the block does not hold the property.
  bool TryGetColor(std::string_view name, Color* out) const;
  bool TryGetTexture(std::string_view name, std::string* out) const;
  // The texture, or empty when the block does not hold it (no copy).
  std::string_view Texture(std::string_view name) const;
  void Remove(std::string_view name);
  void Clear();
  bool Empty() const { return colors_.empty() && textures_.empty(); }
  bool operator==(const MaterialPropertyBlock&) const = default;

 private:
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, std::string>> textures_;
};

class MeshRenderer : public Component {
 public:
  // The material shared with other renderers (may be null: plain drawing).
  std::shared_ptr<const Material> sharedMaterial;
  // Drawing order among the world's renderers, lower first.
  int sortingOrder = 0;

  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  const MaterialPropertyBlock& PropertyBlock() const { return block_; }

  // The figure's tint: "_Color" of the property block, white without one.
  Color Tint() const;
  Color AccentTint() const { return sharedMaterial ? sharedMaterial->accentTint : Color::White(); }

  // The glow of the sprite effect that targets this renderer this frame (none by default).
  const StripGlow& Glow() const { return glow_; }
  void SetGlow(const StripGlow& glow, SlotId owner) {
    glow_ = glow;
    glowOwner_ = owner;
  }
  // Clears the glow if `owner` set it last.
  void ClearGlow(SlotId owner) {
    if (glowOwner_ == owner) {
      glow_ = {};
      glowOwner_ = {};
    }
  }

 private:
  MaterialPropertyBlock block_;
  StripGlow glow_;
  SlotId glowOwner_;
};

}  // namespace engine

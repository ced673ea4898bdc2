#pragma once
// Draw-time effects on a figure's weapon: a shine that sweeps along the blade now and then, a
// gold finish that glows and glints, and crackling lightning. An effect is a component with an
// enabled switch and a target renderer; while enabled it writes its glow, computed from game
// time, into the target every frame, and the target's owner adds that glow over the weapon
// pictures when it draws (additively, so the glow follows the pictures' shapes).
//
// The glow is pure arithmetic of time (EvaluateGlow), so it can be checked without drawing.

#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {

class MeshRenderer;

// A glow along a weapon, s running from the grip (0) to the tip (1).
struct WeaponGlow {
  Color color = Color::Clear();  // rgb of the everywhere glow; its strength is `base`
  float base = 0;
  Color bandColor = Color::White();  // a moving highlight
  float band = 0;                    // its strength; 0 for none
  float bandCenter = 0;              // where it is along the weapon (may be outside 0..1)
  float bandWidth = 0.2f;            // half width, along the weapon
  Color sparkColor = Color::White();
  float sparks = 0;        // strength of flickering stretches; 0 for none
  uint32_t sparkSeed = 0;  // changes many times a second while sparks flicker

  bool Active() const { return base > 0 || band > 0 || sparks > 0; }
  // Additive colour at s on strip `strip` of `strips` (rgb premultiplied by strength, a = 1).
  Color At(float s, int strip) const;
};

enum class SpriteEffectKind { Shine, Gold, Lightning };

// The glow of an effect at a time in seconds.
WeaponGlow EvaluateGlow(SpriteEffectKind kind, double time);

class SpriteEffect : public Component {
 public:
  SpriteEffectKind kind = SpriteEffectKind::Shine;

  // The renderer that receives the glow. Changing it takes the glow off the old one.
  void SetTarget(MeshRenderer* renderer);
  MeshRenderer* Target() const;

  void OnLateUpdate() override;
  void OnHidden() override;

 private:
  Ref<MeshRenderer> target_;
};

}  // namespace engine

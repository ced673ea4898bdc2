#pragma once
// Draw-time glows on the accent parts of a figure. An effect is a component with an enabled
// switch, a target renderer and a glow curve the game hands in; while enabled it writes the
// curve's glow at the current game time into the target every frame, and the target's owner adds
// that glow over the accent pictures when it draws (additively, so the glow follows the
// pictures' shapes).
//
// A curve is pure arithmetic of time, so it can be checked without drawing.

#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {

class MeshRenderer;

// A glow along a part, s running from its base (0) to its tip (1), in strips across it.
struct StripGlow {
  Color color = Color::Clear();  // rgb of the everywhere glow; its strength is `base`
  float base = 0;
  Color bandColor = Color::White();  // a moving highlight
  float band = 0;                    // its strength; 0 for none
  float bandCenter = 0;              // where it is along the part (may be outside 0..1)
  float bandWidth = 0.2f;            // half width, along the part
  Color sparkColor = Color::White();
  float sparks = 0;        // strength of flickering stretches; 0 for none
  uint32_t sparkSeed = 0;  // changes many times a second while sparks flicker

  bool Active() const { return base > 0 || band > 0 || sparks > 0; }
  // Additive colour at s on strip `strip` of `strips` (rgb premultiplied by strength, a = 1).
  Color At(float s, int strip) const;
};

// The glow of an effect at a time in seconds.
using GlowCurve = StripGlow (*)(double time);

class SpriteEffect : public Component {
 public:
  // Null: the effect writes nothing.
  GlowCurve curve = nullptr;

  // The renderer that receives the glow. Changing it takes the glow off the old one.
  void SetTarget(MeshRenderer* renderer);
  MeshRenderer* Target() const;

  void OnLateUpdate() override;
  void OnHidden() override;

 private:
  Ref<MeshRenderer> target_;
};

}  // namespace engine

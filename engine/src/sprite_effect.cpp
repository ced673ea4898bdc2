/*
 * Computes a glow colour for strips of a mesh and keeps it applied to a target renderer. While a
 * curve is set, each late update evaluates it at the engine's time and hands the result to the
 * target under this effect's id. The same id clears the glow when the effect is hidden or
 * retargeted.
 */
#include "engine/sprite_effect.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/mesh_renderer.h"

namespace engine {

namespace {

// A well-mixed 32-bit hash, so that neighbouring strips flicker independently.
uint32_t Mix(uint32_t a, uint32_t b) {
  uint32_t x = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  x ^= x >> 15;
  x *= 0x2C1B3C6Du;
  x ^= x >> 12;
  x *= 0x297A2D39u;
  x ^= x >> 15;
  return x;
}

}  // namespace

Color StripGlow::At(float s, int strip) const {
  float r = color.r * base, gr = color.g * base, b = color.b * base;
  if (band > 0 && bandWidth > 0) {
    const float d = std::fabs(s - bandCenter) / bandWidth;
    if (d < 1) {
      // Falls off as a parabola from the band's centre: half a width away it keeps 0.75 of its
      // strength, and at the full width nothing.
      const float k = band * (1 - d * d);
      r += bandColor.r * k;
      gr += bandColor.g * k;
      b += bandColor.b * k;
    }
  }
  if (sparks > 0) {
    // Keeps 24 bits, which a float holds exactly, so h stays below 1. The same seed and strip give
    // the same spark.
    const float h = static_cast<float>(Mix(sparkSeed, static_cast<uint32_t>(strip)) >> 8) /
                    static_cast<float>(1u << 24);
    if (h > 0.62f) {
      // Rescales the part above the threshold to start at 0: h = 0.81 gives half of sparks.
      const float k = sparks * (h - 0.62f) / 0.38f;
      r += sparkColor.r * k;
      gr += sparkColor.g * k;
      b += sparkColor.b * k;
    }
  }
  return {std::min(r, 1.0f), std::min(gr, 1.0f), std::min(b, 1.0f), 1};
}

void SpriteEffect::SetTarget(MeshRenderer* renderer) {
  MeshRenderer* old = target_.get();
  // Setting the same renderer again leaves its glow in place.
  if (old && old != renderer) old->ClearGlow(id());
  target_ = Ref<MeshRenderer>(renderer);
}

MeshRenderer* SpriteEffect::Target() const {
  return target_.get();
}

void SpriteEffect::OnLateUpdate() {
  if (!curve) return;
  if (MeshRenderer* r = target_.get()) r->SetGlow(curve(engine().time()), id());
}

void SpriteEffect::OnHidden() {
  if (MeshRenderer* r = target_.get()) r->ClearGlow(id());
}

}  // namespace engine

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

float Smooth(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}

// A band that sweeps from below the grip to beyond the tip during the first `sweep` seconds of
// every `period`.
void Sweep(WeaponGlow& g, double time, double period, double sweep, float strength) {
  const double phase = std::fmod(time, period);
  if (phase < 0 || phase >= sweep) return;
  const float u = static_cast<float>(phase / sweep);
  g.bandCenter = -0.3f + 1.6f * Smooth(u);
  g.band = strength * std::sqrt(std::sin(kPi * u));
}

}  // namespace

Color WeaponGlow::At(float s, int strip) const {
  float r = color.r * base, gr = color.g * base, b = color.b * base;
  if (band > 0 && bandWidth > 0) {
    const float d = std::fabs(s - bandCenter) / bandWidth;
    if (d < 1) {
      const float k = band * (1 - d * d);
      r += bandColor.r * k;
      gr += bandColor.g * k;
      b += bandColor.b * k;
    }
  }
  if (sparks > 0) {
    const float h = static_cast<float>(Mix(sparkSeed, static_cast<uint32_t>(strip)) >> 8) /
                    static_cast<float>(1u << 24);
    if (h > 0.62f) {
      const float k = sparks * (h - 0.62f) / 0.38f;
      r += sparkColor.r * k;
      gr += sparkColor.g * k;
      b += sparkColor.b * k;
    }
  }
  return {std::min(r, 1.0f), std::min(gr, 1.0f), std::min(b, 1.0f), 1};
}

WeaponGlow EvaluateGlow(SpriteEffectKind kind, double time) {
  WeaponGlow g;
  const auto t = static_cast<float>(time);
  switch (kind) {
    case SpriteEffectKind::Shine:
      g.bandColor = {1, 1, 1, 1};
      g.bandWidth = 0.18f;
      Sweep(g, time, 2.6, 0.5, 0.85f);
      break;
    case SpriteEffectKind::Gold:
      g.color = {1.0f, 0.74f, 0.24f, 1};
      g.base = 0.14f + 0.1f * (0.5f + 0.5f * std::sin(2 * kPi * 0.9f * t));
      g.bandColor = {1.0f, 0.95f, 0.75f, 1};
      g.bandWidth = 0.2f;
      Sweep(g, time, 1.7, 0.45, 0.95f);
      break;
    case SpriteEffectKind::Lightning: {
      g.color = {0.35f, 0.75f, 1.0f, 1};
      g.base = 0.22f + 0.12f * std::sin(2 * kPi * 3.1f * t) * std::sin(2 * kPi * 1.3f * t);
      g.sparkColor = {0.75f, 0.95f, 1.0f, 1};
      g.sparks = 0.9f;
      g.sparkSeed = static_cast<uint32_t>(std::floor(time * 24.0));
      // a flash over the whole weapon, now and then
      if (std::fmod(time, 1.1) < 0.07) {
        g.bandColor = {0.8f, 0.95f, 1.0f, 1};
        g.bandCenter = 0.5f;
        g.bandWidth = 1.2f;
        g.band = 0.8f;
      }
      break;
    }
  }
  return g;
}

void SpriteEffect::SetTarget(MeshRenderer* renderer) {
  MeshRenderer* old = target_.get();
  if (old && old != renderer) old->ClearGlow(id());
  target_ = Ref<MeshRenderer>(renderer);
}

MeshRenderer* SpriteEffect::Target() const {
  return target_.get();
}

void SpriteEffect::OnLateUpdate() {
  if (MeshRenderer* r = target_.get()) r->SetGlow(EvaluateGlow(kind, engine().time()), id());
}

void SpriteEffect::OnHidden() {
  if (MeshRenderer* r = target_.get()) r->ClearGlow(id());
}

}  // namespace engine

/*
 * Computes weapon glows purely from the time passed in: each curve fills a fresh glow and keeps no
 * state between calls. Shine and gold share the sweeping band, lightning adds sparks and flashes,
 * and GlowCurveOf picks the function for an effect.
 */
#include "content/figures/weapon_glow.h"

#include <cmath>

#include "engine/math.h"

namespace game {

namespace {

float Smooth(float t) {
  t = engine::Clamp01(t);
  return t * t * (3 - 2 * t);
}

// A band that sweeps from below the grip to beyond the tip during the first `sweep` seconds of
// every `period`.
void Sweep(engine::StripGlow& g, double time, double period, double sweep, float strength) {
  // For the shine at time 5.45 the phase is 0.25 of a 0.5 second sweep, so u is 0.5, the band sits
  // at 0.5 and has its full strength of 0.85. Outside the sweep the band fields are left as they
  // were.
  const double phase = std::fmod(time, period);
  if (phase < 0 || phase >= sweep) return;
  const float u = static_cast<float>(phase / sweep);
  g.bandCenter = -0.3f + 1.6f * Smooth(u);
  g.band = strength * std::sqrt(std::sin(engine::kPi * u));
}

}  // namespace

engine::StripGlow ShineGlow(double time) {
  engine::StripGlow g;
  g.bandColor = {1, 1, 1, 1};
  g.bandWidth = 0.18f;
  Sweep(g, time, 2.6, 0.5, 0.85f);
  return g;
}

engine::StripGlow GoldGlow(double time) {
  engine::StripGlow g;
  const auto t = static_cast<float>(time);
  g.color = {1.0f, 0.74f, 0.24f, 1};
  // Pulses between 0.14 and 0.24, 0.9 times a second.
  g.base = 0.14f + 0.1f * (0.5f + 0.5f * std::sin(2 * engine::kPi * 0.9f * t));
  g.bandColor = {1.0f, 0.95f, 0.75f, 1};
  g.bandWidth = 0.2f;
  Sweep(g, time, 1.7, 0.45, 0.95f);
  return g;
}

engine::StripGlow LightningGlow(double time) {
  engine::StripGlow g;
  const auto t = static_cast<float>(time);
  g.color = {0.35f, 0.75f, 1.0f, 1};
  g.base =
      0.22f + 0.12f * std::sin(2 * engine::kPi * 3.1f * t) * std::sin(2 * engine::kPi * 1.3f * t);
  g.sparkColor = {0.75f, 0.95f, 1.0f, 1};
  g.sparks = 0.9f;
  // The seed changes 24 times a second, so the sparks' pattern does not depend on the frame rate.
  g.sparkSeed = static_cast<uint32_t>(std::floor(time * 24.0));
  // a flash over the whole weapon, now and then
  if (std::fmod(time, 1.1) < 0.07) {
    g.bandColor = {0.8f, 0.95f, 1.0f, 1};
    g.bandCenter = 0.5f;
    g.bandWidth = 1.2f;
    g.band = 0.8f;
  }
  return g;
}

engine::GlowCurve GlowCurveOf(WeaponEffect effect) {
  switch (effect) {
    case WeaponEffect::Shine:
      return &ShineGlow;
    case WeaponEffect::Gold:
      return &GoldGlow;
    case WeaponEffect::Lightning:
      return &LightningGlow;
  }
  return nullptr;
}

}  // namespace game

#pragma once
// Building blocks the game's sounds and music are synthesised from: a seeded noise source,
// oscillators, filters, envelopes, a small room and a few buffer helpers. Everything is plain
// per-sample code at the clips' rate, cheap enough to build every effect at start-up and to
// stream the soundtrack on the audio thread (no allocation after construction).

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace game::dsp {

inline constexpr float kRate = 44100.0f;
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 2.0f * kPi;

inline float MidiToHz(float note) {
  return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

// Noise is part of each sound's recipe: seeded, so a clip comes out the same at every start.
class Rng {
 public:
  explicit Rng(uint32_t seed = 1) : state_(seed * 2654435761u + 0x9e3779b9u) {
    if (state_ == 0) state_ = 1;
  }
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  float Uniform() { return (Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float Bipolar() { return Uniform() * 2.0f - 1.0f; }               // [-1, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
  int Int(int lo, int hi) {  // [lo, hi)
    return hi <= lo ? lo : lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo));
  }
  bool Chance(float p) { return Uniform() < p; }

 private:
  uint32_t state_;
};

// tan(x) for 0 <= x < 1.5 (Padé), enough for filter coefficients up to 0.47 of the rate.
inline float FastTan(float x) {
  const float x2 = x * x;
  return x * (135135.0f - x2 * (17325.0f - x2 * (378.0f - x2))) /
         (135135.0f - x2 * (62370.0f - x2 * (3150.0f - 28.0f * x2)));
}

// Smooth saturation that never leaves (-1, 1).
inline float SoftClip(float x) {
  if (x > 3.0f) return 1.0f - 1e-6f;
  if (x < -3.0f) return -1.0f + 1e-6f;
  const float x2 = x * x;
  return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// Zero-delay-feedback state-variable filter: low, band and high pass from one state.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  // q 0.5 (soft) .. 20 (ringing).
  void Set(float cutoffHz, float q) {
    const float fc =
        cutoffHz < 10.0f ? 10.0f : (cutoffHz > 0.47f * kRate ? 0.47f * kRate : cutoffHz);
    g_ = FastTan(kPi * fc / kRate);
    k_ = 1.0f / (q < 0.3f ? 0.3f : q);
    a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
  }
  Out Process(float x) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
  }
  float Low(float x) { return Process(x).low; }
  float Band(float x) { return Process(x).band; }
  float High(float x) { return Process(x).high; }
  void Reset() { ic1_ = ic2_ = 0.0f; }

 private:
  float g_ = 0.1f, k_ = 1.0f, a1_ = 0, a2_ = 0, a3_ = 0;
  float ic1_ = 0, ic2_ = 0;
};

class OnePole {
 public:
  void Set(float cutoffHz) { a_ = 1.0f - std::exp(-kTwoPi * cutoffHz / kRate); }
  float Low(float x) { return y_ += a_ * (x - y_); }
  float High(float x) { return x - Low(x); }
  void Reset() { y_ = 0; }

 private:
  float a_ = 0.1f, y_ = 0;
};

// Phase accumulator with band-limited saw and pulse (polyBLEP), sine and triangle.
class Osc {
 public:
  void Reset(float phase = 0) { phase_ = phase; }
  float Sine(float hz) {
    const float y = std::sin(kTwoPi * phase_);
    Step(hz);
    return y;
  }
  float Saw(float hz) {
    const float dt = hz / kRate;
    const float y = 2.0f * phase_ - 1.0f - Blep(phase_, dt);
    Step(hz);
    return y;
  }
  float Pulse(float hz, float width = 0.5f) {
    const float dt = hz / kRate;
    float p2 = phase_ + 1.0f - width;
    p2 -= static_cast<float>(static_cast<int>(p2));
    const float y = (phase_ < width ? 1.0f : -1.0f) + Blep(phase_, dt) - Blep(p2, dt);
    Step(hz);
    return y;
  }
  float Triangle(float hz) {
    const float y = phase_ < 0.5f ? 4.0f * phase_ - 1.0f : 3.0f - 4.0f * phase_;
    Step(hz);
    return y;
  }
  float Phase() const { return phase_; }

 private:
  static float Blep(float t, float dt) {
    if (dt <= 0) return 0;
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
      t = (t - 1.0f) / dt;
      return t * t + t + t + 1.0f;
    }
    return 0;
  }
  void Step(float hz) {
    phase_ += hz / kRate;
    phase_ -= static_cast<float>(static_cast<int>(phase_));
    if (phase_ < 0) phase_ += 1.0f;
  }
  float phase_ = 0;
};

// Exponential glide from `from` to `to` with time constant `tau` seconds.
struct Glide {
  float from = 0, to = 0, tau = 0.1f;
  float At(float t) const { return to + (from - to) * std::exp(-t / tau); }
};

// Fast attack then exponential decay; 0 before the start.
inline float AttackDecay(float t, float attack, float decayTau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decayTau);
}

// A smooth swell: rises for `rise` of the duration's share, falls for the rest (0..1 shape).
inline float Swell(float t, float duration, float rise) {
  if (t < 0 || t > duration) return 0;
  const float x = t / duration;
  if (x < rise) {
    const float u = x / rise;
    return u * u * (3.0f - 2.0f * u);
  }
  const float u = (x - rise) / (1.0f - rise);
  return (1.0f - u) * (1.0f - u);
}

// ---- buffer helpers (effects are mono float buffers at kRate) ----------------------------------

inline int Frames(float seconds) {
  return static_cast<int>(seconds * kRate + 0.5f);
}

// Scales the buffer so its largest magnitude is `peak`; silence stays silence.
void Normalize(std::span<float> buffer, float peak);
// Drives the buffer into SoftClip and restores its level: rounder, louder transients.
void Saturate(std::span<float> buffer, float drive);
// Short linear fades so a clip never starts or ends on a step.
void FadeEdges(std::span<float> buffer, float fadeInSeconds, float fadeOutSeconds);
// A small room (parallel combs into allpasses), mixed in with `wet`; `size` 0..1.
void AddRoom(std::span<float> buffer, float wet, float size, float damping = 0.4f);
float Peak(std::span<const float> buffer);
float Rms(std::span<const float> buffer);

}  // namespace game::dsp

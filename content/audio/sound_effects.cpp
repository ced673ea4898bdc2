/*
 * Synthesises the sound effects from code: recipes mix tones, filtered noise, resonant modes and a
 * formant voice into one buffer. A plan function picks its variant's numbers and stores a closure;
 * the samples appear when RenderEffect allocates a zeroed buffer and runs that closure. The layer
 * helpers add to what the buffer holds, so layers can overlap, while saturation and room come last
 * because they work on the whole mix. Fixed seeds make a sound the same on every run. The sound
 * bank renders plans on several threads, so a recipe must keep its changing state in locals.
 */
#include "content/audio/sound_effects.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/audio/sound_synth.h"

namespace game {

namespace {

using namespace dsp;

// Per-sample multiplier that decays by 1/e in `tau` seconds.
float DecayMul(float tau) {
  // After tau * kRate multiplications the product is 1/e. A tau of 0 or less gives 0, so an
  // envelope falls silent after its first sample instead of dividing by zero.
  return tau <= 0 ? 0.0f : std::exp(-1.0f / (tau * kRate));
}

// Exponential path through three values: from → peak over [0, peakAt], peak → to after it, each
// leg a glide with time constant `tau` (a plain glide when peakAt is 0).
struct Contour {
  // The rising leg works with the ratio peak / from, so both must be above zero. With peakAt 0
  // that leg is skipped and `from` has no effect.
  float from = 1000, peak = 1000, to = 1000;
  float peakAt = 0;
  float tau = 0.05f;
  float At(float t) const {
    if (t < peakAt) {
      const float u = t / peakAt;
      // Smoothstep in the exponent: halfway from 250 to 420 the value is their geometric mean,
      // about 324, which suits the way pitch is heard.
      return from * std::pow(peak / from, u * u * (3.0f - 2.0f * u));
    }
    // From 4200 to 500 with tau 0.03 the value is about 1861 after 30 ms.
    return to + (peak - to) * std::exp(-(t - peakAt) / tau);
  }
};

// ---- layers ---------------------------------------------------------------------------------

// A tone: sine with optional phase modulation (FM), or a triangle/saw/pulse, gliding in pitch.
struct Tone {
  enum class Wave { kSine, kTriangle, kSaw, kPulse };
  // Times are in seconds and frequencies in Hz. Recipes set the fields with designated
  // initialisers, which must follow the declaration order, so a moved field breaks them.
  float start = 0;
  float length = 0.5f;
  Glide freq{440, 440, 1};
  float attack = 0.002f;
  float decay = 0.2f;
  float release = 0.01f;
  float gain = 1;
  Wave wave = Wave::kSine;
  float fmRatio = 0, fmIndex = 0, fmDecay = 0.2f;  // modulator = ratio × carrier
  float vibratoHz = 0, vibratoDepth = 0, vibratoDelay = 0;
};

// Adds the tone to b sample by sample, with pitch glide, FM depth and amplitude each kept as a
// running product instead of an exp call per sample. The part past the end of the buffer is
// dropped.
void AddTone(std::span<float> b, const Tone& t) {
  const int s0 = Frames(t.start);
  const int total = Frames(t.length);
  const int n = std::min(static_cast<int>(b.size()) - s0, total);
  if (n <= 0) return;
  const float dMul = DecayMul(t.decay), gMul = DecayMul(t.freq.tau), mMul = DecayMul(t.fmDecay);
  const int attack = std::max(1, Frames(t.attack));
  const int release = std::max(1, Frames(t.release));
  float env = 1, glide = 1, modEnv = 1;
  float phase = 0, modPhase = 0;
  Osc osc;
  for (int i = 0; i < n; ++i) {
    float f = t.freq.to + (t.freq.from - t.freq.to) * glide;
    glide *= gMul;
    if (t.vibratoDepth > 0) {
      const float time = static_cast<float>(i) / kRate;
      // Vibrato fades in over a quarter of a second once the delay has passed: with a delay of
      // 0.25 it is at half depth at 0.375 s and full at 0.5 s.
      const float depth = t.vibratoDepth * std::clamp((time - t.vibratoDelay) * 4.0f, 0.0f, 1.0f);
      f *= 1.0f + depth * std::sin(kTwoPi * t.vibratoHz * time);
    }
    float y = 0;
    switch (t.wave) {
      case Tone::Wave::kSine: {
        // The modulator bends the phase, so the pitch stays centred on f. Its depth decays from
        // the first sample, attack included, which makes the start of a note the brightest part.
        const float pm = t.fmIndex > 0 ? t.fmIndex * modEnv * std::sin(kTwoPi * modPhase) : 0.0f;
        y = std::sin(kTwoPi * phase + pm);
        phase += f / kRate;
        // Wrapping to 0..1 keeps the float phase precise over long tones.
        phase -= std::floor(phase);
        modPhase += f * t.fmRatio / kRate;
        modPhase -= std::floor(modPhase);
        modEnv *= mMul;
        break;
      }
      case Tone::Wave::kTriangle:
        y = osc.Triangle(f);
        break;
      case Tone::Wave::kSaw:
        y = osc.Saw(f);
        break;
      case Tone::Wave::kPulse:
        y = osc.Pulse(f, 0.35f);
        break;
    }
    float a;
    if (i < attack) {
      a = static_cast<float>(i) / attack;
    } else {
      // The decay starts only when the attack is over, so the peak is full gain whatever the
      // attack length.
      a = env;
      env *= dMul;
    }
    // Counted from the requested length, not from n: a tone cut short by the buffer end gets no
    // fade here. The slow loop relies on that.
    if (i > total - release) a *= static_cast<float>(total - i) / release;
    b[s0 + i] += y * a * t.gain;
  }
}

// Filtered noise with an attack/decay or swell envelope and a cutoff contour.
struct Noise {
  enum class Filter { kLow, kBand, kHigh };
  float start = 0;
  float length = 0.2f;
  float attack = 0.001f;
  float decay = 0.05f;
  float swellRise = 0;  // > 0: a swell over the whole length instead of attack/decay
  float gain = 1;
  Filter filter = Filter::kBand;
  Contour cutoff;
  float q = 1;
  float crushHz = 0;  // > 0: sample-and-hold grit
  int period = 0;     // > 0: the noise repeats every `period` frames (for loops)
  uint32_t seed = 1;
};

// Random samples pass through the optional sample-and-hold, then the filter, then the envelope.
// Without a swell there is no release: what the decay has left at `length` is cut off, so 0.03 s
// with a decay of 0.005 s ends at about e^-6, or 0.25 %.
void AddNoise(std::span<float> b, const Noise& L) {
  const int s0 = Frames(L.start);
  const int n = std::min(static_cast<int>(b.size()) - s0, Frames(L.length));
  if (n <= 0) return;
  Rng rng(L.seed);
  Svf svf;
  const float dMul = DecayMul(L.decay);
  const int attack = std::max(1, Frames(L.attack));
  float env = 1, held = 0, hold = 1;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The contour needs pow or exp, so the filter is retuned only every 16 frames. Frame 0 is
    // included, which sets the filter before its first sample.
    if ((i & 15) == 0) svf.Set(L.cutoff.At(t), L.q);
    // Restarting the generator replays the same random values each period. The filter and envelope
    // are not reset, so they run on across the restart.
    if (L.period > 0 && i % L.period == 0) rng = Rng(L.seed);
    float x = rng.Bipolar();
    if (L.crushHz > 0) {
      // hold starts at 1, so frame 0 takes a value at once. After that a new one is taken crushHz
      // times a second and repeated in between, which gives the stepped sound.
      hold += L.crushHz / kRate;
      if (hold >= 1) {
        hold -= 1;
        held = x;
      }
      x = held;
    }
    const Svf::Out o = svf.Process(x);
    // The band output is divided by q so that a narrower band changes the colour and not the peak
    // level.
    float y = L.filter == Noise::Filter::kLow
                  ? o.low
                  : (L.filter == Noise::Filter::kHigh ? o.high : o.band / L.q);
    float a;
    if (L.swellRise > 0) {
      a = Swell(t, L.length, L.swellRise);
    } else if (i < attack) {
      a = static_cast<float>(i) / attack;
    } else {
      a = env;
      env *= dMul;
    }
    b[s0 + i] += y * a * L.gain;
  }
}

// Damped resonant modes: metal, wood, a struck plate.
struct Mode {
  // AddModes multiplies hz by its scale, so a table may hold real frequencies (with a scale near
  // 1) or bare ratios (with a base pitch such as 520).
  float hz, tau, gain;
};

// Each mode runs its own two-term recurrence, so a sample costs two multiplications instead of a
// sine and an exp. There is no attack: a mode is struck, not faded in.
void AddModes(std::span<float> b, float start, std::span<const Mode> modes, float scale = 1.0f,
              float gain = 1.0f) {
  const int s0 = Frames(start);
  for (const Mode& m : modes) {
    const float hz = m.hz * scale;
    // Modes near or above half the sample rate would fold back to false low pitches, so they are
    // skipped; a large scale can push them there.
    if (hz >= 0.45f * kRate) continue;
    // After seven time constants a mode is at e^-7, about 0.1 % of its start, and the rest is not
    // computed. A start past the buffer gives a negative n and the loop does not run.
    const int n = std::min(static_cast<int>(b.size()) - s0, Frames(m.tau * 7.0f));
    // A decaying sine by rotation: y[k] = 2 r cos(w) y[k-1] - r² y[k-2].
    const float w = kTwoPi * hz / kRate;
    const float r = DecayMul(m.tau);
    const float c = 2.0f * r * std::cos(w), r2 = r * r;
    // These start values give y[k] = r^k sin((k+1)w), scaled by the gains: a low mode begins near
    // zero and swings up to about its gain.
    float y1 = std::sin(w) * m.gain * gain, y2 = 0;
    for (int i = 0; i < n; ++i) {
      b[s0 + i] += y1;
      const float y = c * y1 - r2 * y2;
      y2 = y1;
      y1 = y;
    }
  }
}

// The flesh of a blow: a pitch-dropping thump, a dull smack and a short crack.
void AddBody(std::span<float> b, float start, float pitch, float weight, float gain,
             uint32_t seed) {
  // Weight lengthens the thump and the smack but not the crack. Pitch 68 with weight 0.85 drops
  // from about 218 Hz to 68 Hz with a decay of 64 ms.
  AddTone(b, {.start = start,
              .length = 0.35f * weight + 0.1f,
              .freq = {pitch * 3.2f, pitch, 0.022f},
              .attack = 0.0008f,
              .decay = 0.075f * weight,
              .gain = 1.0f * gain});
  AddNoise(b, {.start = start,
               .length = 0.2f,
               .attack = 0.0005f,
               .decay = 0.022f * weight,
               .gain = 1.1f * gain,
               .filter = Noise::Filter::kLow,
               .cutoff = {.from = 4200, .peak = 4200, .to = 500, .tau = 0.03f},
               .q = 0.8f,
               .seed = seed});
  // The crack takes another seed so its noise is not a copy of the smack's, which starts at the
  // same moment.
  AddNoise(b, {.start = start,
               .length = 0.03f,
               .attack = 0.0003f,
               .decay = 0.005f,
               .gain = 0.9f * gain,
               .filter = Noise::Filter::kBand,
               .cutoff = {.from = 2600, .peak = 2600, .to = 2600},
               .q = 1.2f,
               .seed = seed + 7});
}

// A sung-through-the-teeth voice: a glottal buzz through four formant band-passes, with a pitch
// arc, vibrato, breath, growl and rasp.
struct Vowel {
  // Formant centres in Hz, lowest first; AddVoice glides from one set to another and multiplies
  // all four by formantScale.
  float f1, f2, f3, f4;
};
constexpr Vowel kAh{730, 1090, 2440, 3400};
constexpr Vowel kAw{570, 840, 2410, 3300};
constexpr Vowel kOo{300, 870, 2240, 3200};
constexpr Vowel kEh{530, 1840, 2480, 3500};
constexpr Vowel kEe{270, 2290, 3010, 3700};
constexpr Vowel kAe{660, 1720, 2410, 3400};
constexpr Vowel kUh{520, 1190, 2390, 3300};

struct VoiceLine {
  float start = 0;
  float length = 0.4f;
  float pitchStart = 180, pitchPeak = 240, pitchEnd = 130, peakAt = 0.25f;  // peakAt: share
  float vibratoHz = 6, vibratoDepth = 0.015f, jitter = 0.02f;
  Vowel from = kAh, to = kUh;
  float formantScale = 1;
  float breath = 0.12f;
  // growl is the depth: at 0.55 the source swings between 0.45 and full level, growlHz times a
  // second.
  float growlHz = 0, growl = 0;  // amplitude roughness
  float sub = 0;                 // subharmonic an octave down
  float rasp = 1;                // saturation of the source
  float attack = 0.02f, release = 0.1f;
  float gain = 1;
  uint32_t seed = 1;
};

// Roughens and saturates a buzz, adds breath noise and sends the sum through four parallel
// band-passes tuned to the vowel. Pitch arc, vowel glide and release are measured on n, so a voice
// that does not fit the buffer still completes them there, unlike a tone.
void AddVoice(std::span<float> b, const VoiceLine& v) {
  const int s0 = Frames(v.start);
  const int n = std::min(static_cast<int>(b.size()) - s0, Frames(v.length));
  if (n <= 0) return;
  Rng rng(v.seed);
  Osc glottis, subOsc;
  std::array<Svf, 4> formants;
  static constexpr std::array<float, 4> kBandwidth = {90, 110, 170, 250};
  static constexpr std::array<float, 4> kLevel = {1.0f, 0.7f, 0.35f, 0.2f};
  OnePole tilt;
  tilt.Set(2500);
  Svf breathFilter;
  breathFilter.Set(2200 * v.formantScale, 0.8f);
  float jitter = 0, jitterTarget = 0;
  std::array<float, 4> formantGain{};
  const int attack = std::max(1, Frames(v.attack));
  const int release = std::max(1, Frames(v.release));
  const float peakFrame = v.peakAt * n;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float x = static_cast<float>(i) / n;
    if ((i & 15) == 0) {
      const float m = x * x * (3.0f - 2.0f * x);
      const float fs[4] = {
          v.from.f1 + (v.to.f1 - v.from.f1) * m, v.from.f2 + (v.to.f2 - v.from.f2) * m,
          v.from.f3 + (v.to.f3 - v.from.f3) * m, v.from.f4 + (v.to.f4 - v.from.f4) * m};
      for (int k = 0; k < 4; ++k) {
        const float f = fs[k] * v.formantScale;
        // q is centre over bandwidth: 730 Hz with 90 Hz gives about 8.1, and the gain of 90 / 730
        // undoes that peak.
        formants[k].Set(f, f / kBandwidth[k]);
        // The band-pass peaks at q; scale it back to its formant's level.
        formantGain[k] = kLevel[k] * kBandwidth[k] / f;
      }
      if ((i & 255) == 0) jitterTarget = rng.Bipolar() * v.jitter;
    }
    // Covers about 40 % of the way to the target in the 256 frames between targets, so the pitch
    // drifts instead of stepping.
    jitter += (jitterTarget - jitter) * 0.002f;
    float pitch;
    if (i < peakFrame) {
      // A quarter sine levels off at the peak, where the next leg starts flat too, so the arc has
      // no corner. With peakAt 0 this branch never runs and nothing is divided by zero.
      const float u = i / peakFrame;
      pitch = v.pitchStart + (v.pitchPeak - v.pitchStart) * std::sin(u * kPi * 0.5f);
    } else {
      const float u = (i - peakFrame) / std::max(1.0f, n - peakFrame);
      pitch = v.pitchPeak + (v.pitchEnd - v.pitchPeak) * u * u * (3.0f - 2.0f * u);
    }
    pitch *= 1.0f + jitter + v.vibratoDepth * std::sin(kTwoPi * v.vibratoHz * t);

    float src = glottis.Saw(pitch) * 0.8f;
    // Half of the pitch that already carries jitter and vibrato, so the subharmonic moves with the
    // main buzz.
    if (v.sub > 0) src += v.sub * subOsc.Pulse(pitch * 0.5f, 0.3f);
    src = tilt.Low(src) * 1.6f;
    // Growl draws from the same generator as the breath, so switching it on also changes the
    // breath noise. The small random phase roughens the tremor.
    if (v.growl > 0)
      src *=
          1.0f - v.growl * (0.5f + 0.5f * std::sin(kTwoPi * v.growlHz * t + rng.Bipolar() * 0.3f));
    src = SoftClip(src * v.rasp);
    // Breath joins after the clipper, so a higher rasp does not distort it.
    const float breath = breathFilter.Band(rng.Bipolar()) * v.breath;
    const float excitation = src + breath * 3.0f;

    float y = 0;
    for (int k = 0; k < 4; ++k) y += formants[k].Band(excitation) * formantGain[k];
    float a = 1;
    if (i < attack) a = static_cast<float>(i) / attack;
    if (i > n - release) a *= static_cast<float>(n - i) / release;
    b[s0 + i] += y * a * v.gain;
  }
}

// The order matches EffectPlan's fields, with loop off. The closure outlives the recipe function
// that made it, so recipes capture by value.
EffectPlan Plan(std::string name, float seconds, float peak,
                std::function<void(std::span<float>)> render) {
  return {std::move(name), Frames(seconds), peak, false, std::move(render)};
}

std::string Numbered(const char* stem, int i) {
  return std::string(stem) + std::to_string(i);
}

// ---- recipes -------------------------------------------------------------------------------

EffectPlan Swing(int i) {
  // The draws below are taken in order from a seed that depends on i alone: adding or swapping one
  // changes the later values of each swing.
  Rng r(100 + i);
  const float length = 0.19f + 0.035f * i;
  const float top = r.Range(2100, 3300);
  const float q = r.Range(1.4f, 2.6f);
  const float rise = r.Range(0.45f, 0.62f);
  const bool doubled = i == 3;  // a spin: two passes
  return Plan(Numbered("swing", i), length + 0.05f, 0.55f, [=](std::span<float> b) {
    const int passes = doubled ? 2 : 1;
    for (int p = 0; p < passes; ++p) {
      // Swing 3 is 0.295 s long: its passes last about 0.162 s and the second starts at 0.133 s,
      // so they overlap a little and end with the swing.
      const float start = p * length * 0.45f;
      const float len = doubled ? length * 0.55f : length;
      // Main whoosh: the cutoff is highest at len * rise, the share that also shapes the swell, so
      // brightness and loudness move together. The second pass is a quarter quieter.
      AddNoise(
          b,
          {.start = start,
           .length = len,
           .swellRise = rise,
           .gain = 1.0f - 0.25f * p,
           .filter = Noise::Filter::kBand,
           .cutoff = {.from = 380, .peak = top, .to = 650, .peakAt = len * rise, .tau = len * 0.3f},
           .q = q,
           .seed = 11u + i * 3 + p});
      AddNoise(
          b,
          {.start = start,
           .length = len,
           .swellRise = rise + 0.05f,
           .gain = 0.12f,
           .filter = Noise::Filter::kBand,
           .cutoff = {.from = 3500, .peak = 6500, .to = 4000, .peakAt = len * rise, .tau = 0.05f},
           .q = 1.0f,
           .seed = 21u + i * 3 + p});
      AddNoise(b,
               {.start = start,
                .length = len,
                .swellRise = rise,
                .gain = 0.5f,
                .filter = Noise::Filter::kLow,
                .cutoff = {.from = 250, .peak = 420, .to = 250, .peakAt = len * rise, .tau = 0.05f},
                .q = 0.9f,
                .seed = 31u + i * 3 + p});
    }
  });
}

// Each weapon's four hits differ in how they are made, not only in pitch: which layers sound,
// how heavy the body is and how the blow is timed.

EffectPlan UnarmedHit(int i) {
  struct Variant {
    float pitch, weight, slap, muffle;
  };
  // A jab, a hook, an open-hand slap, a blow to the body.
  static constexpr Variant kVariants[] = {{68, 0.85f, 0.5f, 1.0f},
                                          {52, 1.3f, 0.3f, 1.0f},
                                          {80, 0.6f, 1.4f, 1.0f},
                                          {46, 1.2f, 0.1f, 0.35f}};
  const Variant v = kVariants[i % 4];
  return Plan(Numbered("hitUnarmed", i), 0.45f, 0.95f, [=](std::span<float> b) {
    AddBody(b, 0, v.pitch, v.weight, 1.0f, 40u + i);
    AddNoise(b, {.length = 0.05f,
                 .attack = 0.0004f,
                 .decay = 0.01f,
                 .gain = v.slap,
                 .filter = Noise::Filter::kHigh,
                 .cutoff = {.from = 1800, .peak = 1800, .to = 1800},
                 .q = 0.7f,
                 .seed = 50u + i});
    if (v.muffle < 1) {
      // Through cloth and flesh: the highs die at once.
      Svf lp;
      lp.Set(900, 0.7f);
      // At 0.35, the value for the blow to the body, this mixes 0.35 of the dry signal with 0.65 *
      // 1.6 = 1.04 of the low-passed one, so the low end keeps its force.
      for (float& s : b) s = s * v.muffle + lp.Low(s) * (1.0f - v.muffle) * 1.6f;
    }
    // Saturation comes before the room, so the reflections are added to the driven blow and not
    // clipped with it. The other hits keep this order.
    Saturate(b, 2.2f);
    AddRoom(b, 0.1f, 0.3f);
  });
}

EffectPlan ClawHit(int i) {
  struct Variant {
    int rakes;
    float top, spacing, body;
  };
  // Three rakes, two slow deep ones, four quick bright ones, rakes over a heavy blow.
  static constexpr Variant kVariants[] = {{3, 6500, 0.022f, 0.75f},
                                          {2, 4200, 0.04f, 0.6f},
                                          {4, 8000, 0.014f, 0.4f},
                                          {3, 5500, 0.026f, 1.3f}};
  const Variant v = kVariants[i % 4];
  return Plan(Numbered("hitClaw", i), 0.4f, 0.9f, [=](std::span<float> b) {
    Rng jitter(310 + i);
    for (int k = 0; k < v.rakes; ++k) {
      // The random delay of up to 5 ms is smaller than the tightest spacing of 14 ms, so the rakes
      // stay in order.
      const float start = k * v.spacing + jitter.Range(0, 0.005f);
      AddNoise(b, {.start = start,
                   .length = 0.09f,
                   .attack = 0.002f,
                   .decay = 0.028f,
                   .gain = 0.9f - 0.12f * k,
                   .filter = Noise::Filter::kBand,
                   .cutoff = {.from = v.top, .peak = v.top, .to = v.top * 0.35f, .tau = 0.03f},
                   .q = 3.5f,
                   .seed = 60u + i * 5 + k});
    }
    AddNoise(b, {.start = 0.01f,
                 .length = 0.15f,
                 .attack = 0.003f,
                 .decay = 0.05f,
                 .gain = 0.5f,
                 .filter = Noise::Filter::kBand,
                 .cutoff = {.from = 1400, .peak = 1400, .to = 800, .tau = 0.05f},
                 .q = 1.2f,
                 .seed = 70u + i});
    // A heavier body is also deeper and longer: 1.3 gives about 60 Hz and weight 1.02, 0.4 gives
    // about 72 Hz and 0.66.
    AddBody(b, 0.004f, 78 - 14 * v.body, 0.5f + 0.4f * v.body, v.body, 80u + i);
    Saturate(b, 1.6f);
    AddRoom(b, 0.1f, 0.3f);
  });
}

EffectPlan DaggerHit(int i) {
  struct Variant {
    float tip, slice, stabs, squelch;
  };
  // A stab, a slice, a quick double stab, a deep stab that sinks in.
  static constexpr Variant kVariants[] = {{1.0f, 0.3f, 1, 0.45f},
                                          {1.25f, 1.0f, 1, 0.15f},
                                          {1.1f, 0.3f, 2, 0.3f},
                                          {0.72f, 0.2f, 1, 1.1f}};
  const Variant v = kVariants[i % 4];
  return Plan(Numbered("hitDagger", i), 0.4f, 0.9f, [=](std::span<float> b) {
    static constexpr Mode kTip[] = {
        {3100, 0.045f, 0.5f}, {4870, 0.032f, 0.35f}, {6930, 0.022f, 0.25f}, {9050, 0.015f, 0.15f}};
    // stabs is stored as a float like its neighbours, hence the cast. The second stab comes 75 ms
    // later at 0.8 of the strength.
    for (int s = 0; s < static_cast<int>(v.stabs); ++s) {
      const float at = s * 0.075f;
      const float g = s == 0 ? 1.0f : 0.8f;
      AddModes(b, at, kTip, v.tip, 0.6f * g);
      // slice turns a tick into a cut: at 0.2 the noise lasts 74 ms with a decay of 22 ms, at 1 it
      // lasts 170 ms with a decay of 62 ms.
      AddNoise(b, {.start = at,
                   .length = 0.05f + 0.12f * v.slice,
                   .attack = 0.0005f,
                   .decay = 0.012f + 0.05f * v.slice,
                   .gain = 0.7f * g,
                   .filter = Noise::Filter::kBand,
                   .cutoff = {.from = 4200 * v.tip,
                              .peak = 4200 * v.tip,
                              .to = 2000,
                              .tau = 0.02f + 0.06f * v.slice},
                   .q = 1.3f,
                   .seed = 90u + i * 3 + s});
      AddBody(b, at + 0.003f, 92 * v.tip, 0.6f, 0.7f * g, 100u + i * 3 + s);
    }
    // Sounds once per hit, not once per stab. The cutoff rises to 1000 Hz in 30 ms and sinks
    // again, which gives the wet colour.
    AddNoise(b, {.start = 0.012f,
                 .length = 0.16f,
                 .attack = 0.004f,
                 .decay = 0.05f,
                 .gain = 0.45f * v.squelch,
                 .filter = Noise::Filter::kBand,
                 .cutoff = {.from = 600, .peak = 1000, .to = 500, .peakAt = 0.03f, .tau = 0.05f},
                 .q = 3.0f,
                 .seed = 95u + i});
    Saturate(b, 1.5f);
    AddRoom(b, 0.1f, 0.3f);
  });
}

EffectPlan SwordHit(int i) {
  struct Variant {
    float ring, ringGain, sweep, body;
  };
  // A slash, a heavy cleave, a ringing edge, a long drawing cut.
  static constexpr Variant kVariants[] = {{1300, 0.55f, 0.05f, 0.95f},
                                          {900, 0.3f, 0.04f, 1.5f},
                                          {1650, 1.1f, 0.025f, 0.6f},
                                          {1200, 0.35f, 0.14f, 0.7f}};
  const Variant v = kVariants[i % 4];
  return Plan(Numbered("hitSword", i), 0.75f, 0.92f, [=](std::span<float> b) {
    AddNoise(b, {.length = 0.1f + 2 * v.sweep,
                 .attack = 0.001f,
                 .decay = v.sweep,
                 .gain = 0.8f,
                 .filter = Noise::Filter::kBand,
                 .cutoff = {.from = 5200, .peak = 5200, .to = 1200, .tau = v.sweep * 0.8f},
                 .q = 1.1f,
                 .seed = 110u + i});
    static constexpr Mode kBlade[] = {{1.0f, 0.16f, 0.3f},   {2.32f, 0.12f, 0.2f},
                                      {4.25f, 0.08f, 0.14f}, {6.63f, 0.05f, 0.08f},
                                      {9.38f, 0.03f, 0.04f}, {1.004f, 0.15f, 0.2f}};
    // The blade table holds ratios and ring is the base pitch. Ratios 1 and 1.004 lie 5.2 Hz apart
    // at 1300 Hz, which makes the ring beat.
    AddModes(b, 0.002f, kBlade, v.ring, v.ringGain);
    AddBody(b, 0.005f, 70 - 10 * v.body, 0.5f + 0.4f * v.body, v.body, 120u + i);
    Saturate(b, 1.5f);
    AddRoom(b, 0.14f, 0.45f);
  });
}

EffectPlan AxeHit(int i) {
  struct Variant {
    float pitch, crunch, wood, split;
  };
  // A chop, a chop that cracks wood, a deep thud, a splitting blow.
  static constexpr Variant kVariants[] = {{48, 0.9f, 1.0f, 0.08f},
                                          {54, 0.7f, 1.45f, 0.06f},
                                          {40, 0.35f, 0.8f, 0.05f},
                                          {46, 1.2f, 1.1f, 0.2f}};
  const Variant v = kVariants[i % 4];
  return Plan(Numbered("hitAxe", i), 0.6f, 0.95f, [=](std::span<float> b) {
    AddBody(b, 0, v.pitch, 1.6f, 1.25f, 130u + i);
    AddNoise(b, {.length = 0.2f + 2 * v.split,
                 .attack = 0.001f,
                 .decay = v.split,
                 .gain = v.crunch,
                 .filter = Noise::Filter::kLow,
                 .cutoff = {.from = 2800, .peak = 2800, .to = 500, .tau = 0.06f},
                 .q = 1.0f,
                 .crushHz = 4500,
                 .seed = 140u + i});
    static constexpr Mode kWood[] = {
        {190, 0.08f, 0.4f}, {430, 0.06f, 0.3f}, {710, 0.05f, 0.25f}, {1080, 0.04f, 0.15f}};
    // wood raises pitch and level together: 1.45 moves 190 Hz to about 276 Hz and lifts the gain
    // from 0.8 to 1.16.
    AddModes(b, 0.002f, kWood, v.wood, 0.8f * v.wood);
    Saturate(b, 3.0f);
    AddRoom(b, 0.12f, 0.4f);
  });
}

EffectPlan PolearmHit(int i) {
  struct Variant {
    float lead, shaft, tip, body;
  };
  // A thrust, a sweeping blow with the shaft, a spear-point jab, a butt-end knock.
  static constexpr Variant kVariants[] = {{0.05f, 0.7f, 0.5f, 1.0f},
                                          {0.09f, 1.2f, 0.15f, 1.2f},
                                          {0.035f, 0.3f, 1.2f, 0.6f},
                                          {0.02f, 1.4f, 0.0f, 0.8f}};
  const Variant v = kVariants[i % 4];
  return Plan(Numbered("hitPolearm", i), 0.6f, 0.92f, [=](std::span<float> b) {
    // The weapon is heard before it lands: this swell runs up to the blow, and the layers after it
    // start at v.lead or just behind, 20 to 90 ms into the clip.
    AddNoise(b, {.length = v.lead + 0.01f,
                 .swellRise = 0.85f,
                 .gain = 0.5f,
                 .filter = Noise::Filter::kBand,
                 .cutoff = {.from = 700, .peak = 2600, .to = 2600, .peakAt = v.lead, .tau = 0.05f},
                 .q = 1.8f,
                 .seed = 150u + i});
    AddBody(b, v.lead, 70, 1.1f, v.body, 160u + i);
    static constexpr Mode kShaft[] = {
        {340, 0.07f, 0.35f}, {780, 0.055f, 0.28f}, {1320, 0.04f, 0.2f}, {2050, 0.03f, 0.12f}};
    AddModes(b, v.lead + 0.001f, kShaft, 1.0f, v.shaft);
    static constexpr Mode kTip[] = {{2800, 0.03f, 0.25f}, {4400, 0.02f, 0.15f}};
    if (v.tip > 0) AddModes(b, v.lead, kTip, 1.0f, v.tip);
    Saturate(b, 2.0f);
    AddRoom(b, 0.12f, 0.4f);
  });
}

EffectPlan ThugScream(int i) {
  static constexpr std::array<std::array<Vowel, 2>, 4> kVowels = {
      {{kAh, kUh}, {kEh, kAh}, {kAw, kUh}, {kAe, kUh}}};
  Rng r(800 + i);
  // Drawn now rather than in the closure, because the plan has to know its length before anything
  // is rendered.
  const float length = r.Range(0.38f, 0.55f);
  VoiceLine v;
  v.length = length;
  v.pitchStart = r.Range(165, 200);
  v.pitchPeak = r.Range(225, 275);
  v.pitchEnd = r.Range(115, 140);
  v.peakAt = r.Range(0.18f, 0.3f);
  v.from = kVowels[i % 4][0];
  v.to = kVowels[i % 4][1];
  v.rasp = 1.8f;
  v.breath = 0.14f;
  v.growlHz = 70;
  v.growl = 0.2f;
  v.attack = 0.012f;
  v.release = 0.14f;
  v.seed = 810u + i;
  return Plan(Numbered("screamThug", i), length + 0.15f, 0.8f, [=](std::span<float> b) {
    AddVoice(b, v);
    AddRoom(b, 0.1f, 0.35f);
  });
}

EffectPlan BruteScream(int i) {
  static constexpr std::array<std::array<Vowel, 2>, 4> kVowels = {
      {{kAw, kAh}, {kAh, kAw}, {kUh, kAh}, {kAw, kUh}}};
  Rng r(900 + i);
  // A roar, a long bellow, a short bark, a groan.
  static constexpr float kLengths[] = {0.62f, 0.78f, 0.42f, 0.7f};
  const float length = kLengths[i % 4];
  VoiceLine v;
  v.length = length;
  v.pitchStart = r.Range(80, 95);
  v.pitchPeak = r.Range(105, 125);
  v.pitchEnd = r.Range(62, 72);
  v.peakAt = r.Range(0.25f, 0.35f);
  v.from = kVowels[i % 4][0];
  v.to = kVowels[i % 4][1];
  // Below 1 it lowers all formants, like a larger throat: 730 Hz becomes about 613 Hz. The pitch
  // is not touched.
  v.formantScale = 0.84f;
  v.growlHz = r.Range(32, 42);
  // At 0.8 the source drops to a fifth of its level in each growl cycle, against 0.45 for the
  // other three.
  v.growl = i == 3 ? 0.8f : 0.55f;  // the groan rattles
  v.sub = 0.45f;
  v.rasp = 3.0f;
  v.breath = 0.1f;
  v.vibratoDepth = 0.02f;
  v.vibratoHz = 4.5f;
  v.attack = 0.03f;
  v.release = 0.2f;
  v.seed = 910u + i;
  return Plan(Numbered("screamBrute", i), length + 0.2f, 0.85f, [=](std::span<float> b) {
    AddVoice(b, v);
    Saturate(b, 1.5f);
    AddRoom(b, 0.14f, 0.5f);
  });
}

EffectPlan BlinkerScream(int i) {
  static constexpr std::array<std::array<Vowel, 2>, 4> kVowels = {
      {{kAe, kAh}, {kEh, kAe}, {kAh, kEh}, {kAe, kEh}}};
  Rng r(1000 + i);
  const float length = r.Range(0.28f, 0.4f);
  VoiceLine v;
  v.length = length;
  v.pitchStart = r.Range(400, 460);
  v.pitchPeak = r.Range(680, 800);
  v.pitchEnd = r.Range(330, 380);
  v.peakAt = r.Range(0.22f, 0.35f);
  v.from = kVowels[i % 4][0];
  v.to = kVowels[i % 4][1];
  v.formantScale = 1.3f;
  v.rasp = 2.6f;
  v.breath = 0.3f;
  v.vibratoHz = 9;
  v.vibratoDepth = 0.03f;
  v.attack = 0.01f;
  v.release = 0.1f;
  v.seed = 1010u + i;
  const float zap = r.Range(2600, 3600);
  return Plan(Numbered("screamBlinker", i), length + 0.2f, 0.8f, [=](std::span<float> b) {
    AddVoice(b, v);
    // The blink itself: a bright falling chirp.
    AddTone(b, {.start = 0.03f,
                .length = 0.2f,
                .freq = {zap, 500, 0.07f},
                .attack = 0.004f,
                .decay = 0.06f,
                .gain = 0.08f,
                .fmRatio = 1.5f,
                .fmIndex = 3.0f,
                .fmDecay = 0.12f});
    AddRoom(b, 0.18f, 0.5f);
  });
}

}  // namespace

// Swing gives its double pass to index 3, so the count must not fall below four if the spin is to
// stay.
std::vector<EffectPlan> SwingPlans() {
  std::vector<EffectPlan> plans;
  for (int i = 0; i < 5; ++i) plans.push_back(Swing(i));
  return plans;
}

// Each call gives the four variants of one weapon; a value outside the cases adds nothing, so the
// result would be empty.
std::vector<EffectPlan> HitPlans(WeaponSound weapon) {
  std::vector<EffectPlan> plans;
  for (int i = 0; i < 4; ++i) {
    switch (weapon) {
      case WeaponSound::kUnarmed:
        plans.push_back(UnarmedHit(i));
        break;
      case WeaponSound::kClaw:
        plans.push_back(ClawHit(i));
        break;
      case WeaponSound::kDagger:
        plans.push_back(DaggerHit(i));
        break;
      case WeaponSound::kSword:
        plans.push_back(SwordHit(i));
        break;
      case WeaponSound::kAxe:
        plans.push_back(AxeHit(i));
        break;
      case WeaponSound::kPolearm:
        plans.push_back(PolearmHit(i));
        break;
    }
  }
  return plans;
}

std::vector<EffectPlan> ScreamPlans(EnemyVoice voice) {
  std::vector<EffectPlan> plans;
  for (int i = 0; i < 4; ++i) {
    switch (voice) {
      case EnemyVoice::kThug:
        plans.push_back(ThugScream(i));
        break;
      case EnemyVoice::kBrute:
        plans.push_back(BruteScream(i));
        break;
      case EnemyVoice::kBlinker:
        plans.push_back(BlinkerScream(i));
        break;
    }
  }
  return plans;
}

EffectPlan BlockPlan() {
  return Plan("shieldBlock", 1.5f, 0.85f, [](std::span<float> b) {
    AddBody(b, 0, 95, 0.8f, 0.8f, 170);
    AddNoise(b, {.length = 0.06f,
                 .attack = 0.0003f,
                 .decay = 0.012f,
                 .gain = 0.9f,
                 .filter = Noise::Filter::kBand,
                 .cutoff = {.from = 3200, .peak = 3200, .to = 2000, .tau = 0.02f},
                 .q = 0.8f,
                 .seed = 171});
    // A struck round plate, each mode doubled a hair apart so the ring shimmers.
    static constexpr Mode kPlate[] = {
        {1.00f, 0.5f, 0.35f},  {1.003f, 0.47f, 0.25f}, {1.59f, 0.38f, 0.3f},
        {2.14f, 0.3f, 0.25f},  {2.30f, 0.27f, 0.22f},  {2.65f, 0.22f, 0.2f},
        {2.92f, 0.19f, 0.18f}, {3.16f, 0.16f, 0.15f},  {3.50f, 0.14f, 0.12f},
        {4.15f, 0.11f, 0.1f},  {5.33f, 0.07f, 0.08f},  {5.34f, 0.06f, 0.06f}};
    // The ratios are scaled by 520 Hz: the first two modes lie at 520 and 521.56 Hz and beat about
    // 1.6 times a second.
    AddModes(b, 0.001f, kPlate, 520, 0.6f);
    Saturate(b, 1.3f);
    AddRoom(b, 0.2f, 0.6f);
  });
}

EffectPlan LightningPlan() {
  return Plan("lightning", 2.5f, 0.95f, [](std::span<float> b) {
    // The crack and its crackle.
    AddNoise(b, {.length = 0.2f,
                 .attack = 0.0002f,
                 .decay = 0.025f,
                 .gain = 1.2f,
                 .filter = Noise::Filter::kHigh,
                 .cutoff = {.from = 1500, .peak = 1500, .to = 1500},
                 .q = 0.7f,
                 .seed = 180});
    Rng r(181);
    float t = 0.01f;
    // Stops after 40 sparks or half a second, whichever comes first. Below 0.5 s the factor 1 -
    // 1.6 t stays above 0.2, so no gain turns negative.
    for (int k = 0; k < 40 && t < 0.5f; ++k) {
      // Three values are drawn inside the braces, where evaluation runs left to right, so the
      // order of the draws is fixed.
      AddNoise(b, {.start = t,
                   .length = 0.03f,
                   .attack = 0.0002f,
                   .decay = r.Range(0.002f, 0.006f),
                   .gain = r.Range(0.3f, 0.9f) * (1.0f - t * 1.6f),
                   .filter = Noise::Filter::kBand,
                   .cutoff = {.from = r.Range(2000, 7000), .peak = 4000, .to = 4000},
                   .q = 1.0f,
                   .seed = 200u + k});
      // The gaps widen as the crackle dies: the factor is about 1 at the start, 2 at 0.25 s and
      // nearly 3 at the end.
      t += r.Range(0.004f, 0.025f) * (1.0f + t * 4.0f);
    }
    // The bolt's electric zap.
    AddTone(b, {.length = 0.6f,
                .freq = {1900, 130, 0.12f},
                .attack = 0.001f,
                .decay = 0.18f,
                .gain = 0.35f,
                .fmRatio = 0.51f,
                .fmIndex = 6.0f,
                .fmDecay = 0.3f});
    AddTone(b, {.length = 0.5f,
                .freq = {62, 55, 0.2f},
                .attack = 0.005f,
                .decay = 0.22f,
                .gain = 0.16f,
                .wave = Tone::Wave::kSaw});
    // Thunder: a close boom and a rolling tail.
    AddNoise(b, {.start = 0.02f,
                 .length = 1.6f,
                 .attack = 0.03f,
                 .decay = 0.45f,
                 .gain = 3.2f,
                 .filter = Noise::Filter::kLow,
                 .cutoff = {.from = 900, .peak = 900, .to = 110, .tau = 0.35f},
                 .q = 0.8f,
                 .seed = 190});
    AddNoise(b, {.start = 0.2f,
                 .length = 2.3f,
                 .swellRise = 0.22f,
                 .gain = 3.6f,
                 .filter = Noise::Filter::kLow,
                 .cutoff = {.from = 260, .peak = 260, .to = 140, .tau = 0.8f},
                 .q = 0.9f,
                 .crushHz = 900,
                 .seed = 191});
    AddTone(b, {.start = 0.01f,
                .length = 0.9f,
                .freq = {85, 36, 0.25f},
                .attack = 0.004f,
                .decay = 0.35f,
                .gain = 0.8f});
    Saturate(b, 2.0f);
    AddRoom(b, 0.22f, 0.9f);
  });
}

EffectPlan SlowStartPlan() {
  return Plan("slowStart", 1.4f, 0.75f, [](std::span<float> b) {
    // The sinking pitch carries the slowdown: 720 Hz has come down to about 319 Hz after 0.35 s,
    // and the FM brightness fades along with it.
    AddTone(b, {.length = 1.3f,
                .freq = {720, 85, 0.35f},
                .attack = 0.02f,
                .decay = 0.5f,
                .release = 0.2f,
                .gain = 0.55f,
                .fmRatio = 2.0f,
                .fmIndex = 2.5f,
                .fmDecay = 0.6f});
    AddTone(b, {.start = 0.04f,
                .length = 1.1f,
                .freq = {115, 38, 0.3f},
                .attack = 0.01f,
                .decay = 0.45f,
                .release = 0.2f,
                .gain = 0.9f});
    AddNoise(b, {.length = 1.2f,
                 .swellRise = 0.12f,
                 .gain = 0.5f,
                 .filter = Noise::Filter::kBand,
                 .cutoff = {.from = 6500, .peak = 6500, .to = 450, .tau = 0.35f},
                 .q = 1.3f,
                 .seed = 210});
    AddRoom(b, 0.3f, 0.9f);
  });
}

// 2.4 s that repeat without a seam: every tone is a whole number of cycles long, the noise
// repeats with the loop, and it is rendered twice over with the second pass kept, so tails of
// the end run into the start.
EffectPlan SlowLoopPlan() {
  constexpr float kLoop = 2.4f;
  EffectPlan plan = Plan("slowLoop", kLoop, 0.6f, [kLoop](std::span<float> out) {
    const int n = static_cast<int>(out.size());
    std::vector<float> twice(static_cast<size_t>(n) * 2, 0.0f);
    std::span<float> b(twice);
    // Drone on A: 55, 55 + 1/2.4 (a slow beat), 82.5 and 110 Hz, all whole cycles per loop.
    const float drone[][2] = {
        {132 / kLoop, 0.5f}, {133 / kLoop, 0.4f}, {198 / kLoop, 0.18f}, {264 / kLoop, 0.14f}};
    for (const auto& d : drone) {
      // The tone is asked for 0.1 s more than the buffer holds, so its release lies outside and
      // the level stays constant. A decay of 1e9 s makes the multiplier 1, and the modulator at
      // twice the pitch also completes whole cycles.
      AddTone(b, {.length = 2 * kLoop + 0.1f,
                  .freq = {d[0], d[0], 1},
                  .attack = 0.0001f,
                  .decay = 1e9f,
                  .release = 0.0001f,
                  .gain = d[1],
                  .fmRatio = 2.0f,
                  .fmIndex = 0.3f,
                  .fmDecay = 1e9f});
    }
    // A slow heartbeat, twice per loop.
    for (int k = 0; k < 4; ++k) {
      // Beats at 0, 1.2, 2.4 and 3.6 s fall on the same two places in both passes. A softer thud
      // follows each after 0.22 s.
      const float at = k * kLoop * 0.5f;
      AddTone(b, {.start = at,
                  .length = 0.4f,
                  .freq = {72, 44, 0.05f},
                  .attack = 0.003f,
                  .decay = 0.09f,
                  .gain = 1.0f});
      AddTone(b, {.start = at + 0.22f,
                  .length = 0.35f,
                  .freq = {66, 42, 0.05f},
                  .attack = 0.003f,
                  .decay = 0.08f,
                  .gain = 0.65f});
    }
    // A clock ticking in slowed time.
    for (int k = 0; k < 8; ++k) {
      static constexpr Mode kTick[] = {{1800, 0.018f, 0.2f}, {2750, 0.012f, 0.12f}};
      // Ticks at 0.3, 0.9, 1.5 s and so on, four per loop; an even number, so the high and low
      // ticks still alternate across the seam.
      AddModes(b, k * kLoop * 0.25f + 0.6f * 0.5f, kTick, k % 2 ? 0.8f : 1.0f, 0.5f);
    }
    // With a period of n the second pass hears the same noise as the first, so the filter state at
    // the end of the loop fits its start.
    AddNoise(b, {.length = 2 * kLoop,
                 .attack = 0.0001f,
                 .decay = 1e9f,
                 .gain = 0.25f,
                 .filter = Noise::Filter::kBand,
                 .cutoff = {.from = 420, .peak = 420, .to = 420},
                 .q = 0.9f,
                 .period = n,
                 .seed = 220});
    std::copy(twice.begin() + n, twice.end(), out.begin());
  });
  // Makes RenderEffect leave out the fade, which would dip at each turn of the loop.
  plan.loop = true;
  return plan;
}

EffectPlan SlowEndPlan() {
  return Plan("slowEnd", 1.5f, 0.75f, [](std::span<float> b) {
    AddTone(b, {.length = 0.75f,
                .freq = {90, 650, 0.25f},
                .attack = 0.15f,
                .decay = 0.35f,
                .release = 0.1f,
                .gain = 0.5f,
                .fmRatio = 2.0f,
                .fmIndex = 1.8f,
                .fmDecay = 0.5f});
    // The cutoff reaches 5000 Hz at 0.6 s, just after the thump at 0.55 s and the bell at 0.56 s,
    // so the sweep runs into them.
    AddNoise(b, {.length = 0.7f,
                 .swellRise = 0.75f,
                 .gain = 0.55f,
                 .filter = Noise::Filter::kBand,
                 .cutoff = {.from = 400, .peak = 5000, .to = 5000, .peakAt = 0.6f, .tau = 0.1f},
                 .q = 1.4f,
                 .seed = 230});
    AddTone(b, {.start = 0.55f,
                .length = 0.5f,
                .freq = {95, 45, 0.08f},
                .attack = 0.003f,
                .decay = 0.2f,
                .gain = 0.6f});
    AddTone(b, {.start = 0.56f,
                .length = 0.5f,
                .freq = {2400, 2400, 1},
                .attack = 0.002f,
                .decay = 0.18f,
                .gain = 0.12f,
                .fmRatio = 1.41f,
                .fmIndex = 1.5f,
                .fmDecay = 0.15f});
    AddRoom(b, 0.3f, 0.8f);
  });
}

// A note of a brassy FM voice.
void Brass(std::span<float> b, float start, float length, float midi, float gain) {
  // A note starts 1.5 % flat and slides up with a time constant of 20 ms. The decay is 1.5 times
  // the length, so the level is still about half at the end and the release closes it. Vibrato
  // waits 0.25 s, so the short notes of the call have none.
  AddTone(b, {.start = start,
              .length = length,
              .freq = {MidiToHz(midi) * 0.985f, MidiToHz(midi), 0.02f},
              .attack = 0.012f,
              .decay = length * 1.5f,
              .release = 0.06f,
              .gain = gain,
              .fmRatio = 1.0f,
              .fmIndex = 2.6f,
              .fmDecay = 0.25f,
              .vibratoHz = 5.5f,
              .vibratoDepth = 0.006f,
              .vibratoDelay = 0.25f});
}

EffectPlan StartJinglePlan() {
  return Plan("startJingle", 2.0f, 0.8f, [](std::span<float> b) {
    // Low drum, a snare roll and a call up to a held fifth: the fight is on.
    AddTone(
        b,
        {.length = 0.5f, .freq = {150, 55, 0.03f}, .attack = 0.001f, .decay = 0.2f, .gain = 1.0f});
    // Strokes start from 0.12 s to 0.32 s with gains from 0.2 to 0.7, and the last ends at 0.38 s,
    // just before the downbeat at 0.4 s.
    for (int k = 0; k < 6; ++k) {
      AddNoise(b, {.start = 0.12f + k * 0.04f,
                   .length = 0.06f,
                   .attack = 0.0005f,
                   .decay = 0.02f,
                   .gain = 0.2f + 0.1f * k,
                   .filter = Noise::Filter::kBand,
                   .cutoff = {.from = 2500, .peak = 2500, .to = 2500},
                   .q = 0.8f,
                   .seed = 240u + k});
    }
    Brass(b, 0.0f, 0.14f, 62, 0.45f);   // D4
    Brass(b, 0.14f, 0.14f, 69, 0.45f);  // A4
    Brass(b, 0.28f, 0.12f, 72, 0.45f);  // C5
    Brass(b, 0.40f, 1.5f, 74, 0.45f);   // D5, held
    Brass(b, 0.40f, 1.5f, 81, 0.3f);    // A5
    Brass(b, 0.40f, 1.5f, 62, 0.3f);    // D4
    AddTone(b, {.start = 0.4f,
                .length = 0.7f,
                .freq = {140, 50, 0.03f},
                .attack = 0.001f,
                .decay = 0.25f,
                .gain = 1.0f});
    AddNoise(b, {.start = 0.4f,
                 .length = 1.5f,
                 .attack = 0.001f,
                 .decay = 0.45f,
                 .gain = 0.35f,
                 .filter = Noise::Filter::kHigh,
                 .cutoff = {.from = 5000, .peak = 5000, .to = 5000},
                 .q = 0.7f,
                 .seed = 250});
    AddRoom(b, 0.25f, 0.7f);
  });
}

EffectPlan EndJinglePlan() {
  return Plan("endJingle", 3.0f, 0.8f, [](std::span<float> b) {
    // A falling line onto a low minor chord and a soft gong: the run is over.
    auto piano = [&](float start, float length, float midi, float gain) {
      AddTone(b, {.start = start,
                  .length = length,
                  .freq = {MidiToHz(midi), MidiToHz(midi), 1},
                  .attack = 0.004f,
                  .decay = 0.6f,
                  .release = 0.15f,
                  .gain = gain,
                  .fmRatio = 1.0f,
                  .fmIndex = 1.3f,
                  .fmDecay = 0.3f});
    };
    // Notes come every 0.3 s but the first three last 0.45 s, so each fades out, over its 0.15 s
    // release, under the next.
    piano(0.0f, 0.45f, 69, 0.5f);                                                     // A4
    piano(0.3f, 0.45f, 67, 0.5f);                                                     // G4
    piano(0.6f, 0.45f, 65, 0.5f);                                                     // F4
    piano(0.9f, 0.6f, 64, 0.5f);                                                      // E4
    for (float note : {50.0f, 62.0f, 65.0f, 69.0f}) piano(1.35f, 1.6f, note, 0.32f);  // D minor
    static constexpr Mode kGong[] = {{1.0f, 1.3f, 0.3f},
                                     {1.52f, 1.0f, 0.2f},
                                     {2.31f, 0.8f, 0.15f},
                                     {3.17f, 0.6f, 0.1f},
                                     {4.08f, 0.4f, 0.07f}};
    // The lowest mode needs far longer than the 1.65 s left in the buffer; it is still at about 28
    // % when RenderEffect's closing fade ends it.
    AddModes(b, 1.35f, kGong, 110, 0.5f);
    AddTone(b, {.start = 1.35f,
                .length = 0.8f,
                .freq = {90, 45, 0.05f},
                .attack = 0.004f,
                .decay = 0.3f,
                .gain = 0.5f});
    AddRoom(b, 0.3f, 0.8f);
  });
}

EffectPlan ButtonPlan() {
  return Plan("button", 0.07f, 0.5f, [](std::span<float> b) {
    AddTone(b, {.length = 0.06f,
                .freq = {2300, 1600, 0.01f},
                .attack = 0.0005f,
                .decay = 0.012f,
                .gain = 0.8f});
    AddNoise(b, {.length = 0.01f,
                 .attack = 0.0002f,
                 .decay = 0.002f,
                 .gain = 0.5f,
                 .filter = Noise::Filter::kBand,
                 .cutoff = {.from = 4000, .peak = 4000, .to = 4000},
                 .q = 2.0f,
                 .seed = 260});
  });
}

EffectPlan ScrollPlan() {
  return Plan("scroll", 0.05f, 0.4f, [](std::span<float> b) {
    AddTone(b, {.length = 0.045f,
                .freq = {1300, 1050, 0.008f},
                .attack = 0.0005f,
                .decay = 0.007f,
                .gain = 0.6f});
    AddNoise(b, {.length = 0.008f,
                 .attack = 0.0002f,
                 .decay = 0.0015f,
                 .gain = 0.35f,
                 .filter = Noise::Filter::kBand,
                 .cutoff = {.from = 2600, .peak = 2600, .to = 2600},
                 .q = 2.0f,
                 .seed = 270});
  });
}

EffectPlan GruntPlan() {
  VoiceLine v;
  v.length = 0.24f;
  v.pitchStart = 150;
  // Below the start, so the pitch falls in both legs: 150 to 138 Hz over the first 15 %, then down
  // to 100 Hz.
  v.pitchPeak = 138;
  v.pitchEnd = 100;
  v.peakAt = 0.15f;
  v.from = kUh;
  v.to = kUh;
  v.breath = 0.35f;
  v.rasp = 1.6f;
  v.attack = 0.008f;
  v.release = 0.09f;
  v.seed = 280;
  return Plan("grunt", 0.34f, 0.75f, [v](std::span<float> b) {
    AddVoice(b, v);
    AddRoom(b, 0.08f, 0.3f);
  });
}

std::vector<float> RenderEffect(const EffectPlan& plan) {
  // A negative frame count would become a huge size when cast, so it is raised to 0 first.
  std::vector<float> samples(static_cast<size_t>(std::max(plan.frames, 0)), 0.0f);
  // A plan without a renderer gives silence; calling an empty std::function would throw.
  if (plan.render) plan.render(samples);
  // Gains in a recipe set only the balance between layers and how hard the saturation is driven;
  // the final level comes from peak * kEffectsLevel.
  Normalize(samples, plan.peak * kEffectsLevel);
  if (!plan.loop) {
    // At most 30 ms and at most a tenth of the sound: the 0.07 s button gets about 7 ms, the 1.5 s
    // block 30 ms.
    FadeEdges(samples, 0.0f, std::min(0.03f, 0.1f * plan.frames / kRate));
  }
  return samples;
}

}  // namespace game

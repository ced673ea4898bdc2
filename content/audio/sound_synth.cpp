/*
 * Measures and reshapes whole sound buffers in place, from level and drive to edge fades and echo.
 * Normalize and Saturate both work from the measured Peak, and no function keeps state between
 * calls. A buffer never grows, so AddRoom's tail stops at the last sample.
 */
#include "content/audio/sound_synth.h"

#include <algorithm>
#include <array>

namespace game::dsp {

float Peak(std::span<const float> buffer) {
  float peak = 0;
  for (float x : buffer) peak = std::max(peak, std::fabs(x));
  return peak;
}

float Rms(std::span<const float> buffer) {
  if (buffer.empty()) return 0;
  double sum = 0;
  for (float x : buffer) sum += static_cast<double>(x) * x;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(buffer.size())));
}

void Normalize(std::span<float> buffer, float peak) {
  const float current = Peak(buffer);
  if (current <= 1e-9f) return;
  const float k = peak / current;
  for (float& x : buffer) x *= k;
}

// The peak is first scaled to exactly `drive`, so quiet and loud clips bend alike. With drive 3
// the peak reaches SoftClip's 1.0 and a sample at half the peak comes out at about 0.93 of it.
void Saturate(std::span<float> buffer, float drive) {
  const float before = Peak(buffer);
  if (before <= 1e-9f || drive <= 0) return;
  const float in = drive / before;
  for (float& x : buffer) x = SoftClip(x * in);
  Normalize(buffer, before);
}

// A fade longer than the clip is cut to its length, and overlapping fades multiply. A zero-length
// fade skips its loop, so nothing divides by zero.
void FadeEdges(std::span<float> buffer, float fadeInSeconds, float fadeOutSeconds) {
  const int n = static_cast<int>(buffer.size());
  const int in = std::min(n, Frames(fadeInSeconds));
  const int out = std::min(n, Frames(fadeOutSeconds));
  for (int i = 0; i < in; ++i) buffer[i] *= static_cast<float>(i) / in;
  for (int i = 0; i < out; ++i) buffer[n - 1 - i] *= static_cast<float>(i) / out;
}

void AddRoom(std::span<float> buffer, float wet, float size, float damping) {
  if (buffer.empty() || wet <= 0) return;
  size = std::clamp(size, 0.0f, 1.0f);
  static constexpr std::array<int, 4> kCombs = {1116, 1188, 1277, 1356};
  static constexpr std::array<int, 2> kAllpasses = {556, 441};
  const float scale = 0.45f + 0.55f * size;
  // Runs from 0.68 to 0.94; staying below 1 is what makes the echoes die away.
  const float feedback = 0.68f + 0.26f * size;

  struct Comb {
    std::vector<float> line;
    size_t at = 0;
    float store = 0;
  };
  std::array<Comb, 4> combs;
  for (size_t c = 0; c < combs.size(); ++c) {
    combs[c].line.assign(static_cast<size_t>(kCombs[c] * scale), 0.0f);
  }
  struct Allpass {
    std::vector<float> line;
    size_t at = 0;
  };
  std::array<Allpass, 2> allpasses;
  for (size_t a = 0; a < allpasses.size(); ++a) {
    allpasses[a].line.assign(static_cast<size_t>(kAllpasses[a] * scale), 0.0f);
  }

  for (float& sample : buffer) {
    const float in = sample * 0.25f;
    float acc = 0;
    for (Comb& c : combs) {
      const float out = c.line[c.at];
      // Low-pass inside the loop: each pass round loses more treble, faster with higher damping.
      c.store = out * (1.0f - damping) + c.store * damping;
      c.line[c.at] = in + c.store * feedback;
      if (++c.at == c.line.size()) c.at = 0;
      acc += out;
    }
    for (Allpass& a : allpasses) {
      const float delayed = a.line[a.at];
      const float out = delayed - acc;
      a.line[a.at] = acc + delayed * 0.5f;
      if (++a.at == a.line.size()) a.at = 0;
      acc = out;
    }
    sample += acc * wet;
  }
}

}  // namespace game::dsp

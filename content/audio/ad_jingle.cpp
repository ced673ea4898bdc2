/*
 * Synthesises the ad's looping arpeggio sample by sample, or returns a clip with just its length
 * when nothing can be heard.
 */
#include "content/audio/ad_jingle.h"

#include <cmath>
#include <vector>

#include "engine/audio_source.h"

namespace game {

engine::ClipRef AdJingleClip(engine::Engine& engine) {
  constexpr double kSeconds = 2.0;
  if (engine::AudioSource::NullDevice(engine))
    return engine::AudioClip::LengthOnly("AdJingle", kSeconds);
  // C major climbing and falling back, eight plucked notes of a quarter second.
  const double notes[] = {523.25, 659.25, 783.99, 1046.5, 783.99, 659.25, 783.99, 1046.5};
  constexpr int kRate = engine::kAudioClipRate;
  const int noteFrames = static_cast<int>(kRate * kSeconds / 8);
  std::vector<float> samples(static_cast<size_t>(noteFrames) * 8);
  constexpr double kTwoPi = 6.283185307179586;
  for (int n = 0; n < 8; ++n) {
    for (int i = 0; i < noteFrames; ++i) {
      // Time restarts with each note, so its sines begin at zero.
      const double t = static_cast<double>(i) / kRate;
      // A 6 ms ramp avoids a click at the start. By the end of the quarter second the decay has
      // fallen to about 0.11.
      const double attack = std::min(1.0, t / 0.006);
      const double envelope = attack * std::exp(-t * 9.0);
      const double f = notes[n];
      const double tone = std::sin(kTwoPi * f * t) + 0.35 * std::sin(kTwoPi * 2 * f * t) +
                          0.12 * std::sin(kTwoPi * 3 * f * t);
      // The three partials sum to at most 1.47, so 0.22 keeps the peak below 0.33.
      samples[static_cast<size_t>(n * noteFrames + i)] = static_cast<float>(0.22 * envelope * tone);
    }
  }
  return engine::AudioClip::FromFloat("AdJingle", std::move(samples), 1);
}

}  // namespace game

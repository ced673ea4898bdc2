/*
 * Builds audio clips in four forms: float samples, 16-bit samples, a factory that opens streams,
 * or a bare length with no sound. Each factory method checks the channel count and fixes the
 * length in frames, one frame being one sample per channel. RenderClip turns any of the forms into
 * interleaved floats at the clip's own channel count, going through OpenStream for streamed clips.
 */
#include "engine/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

int CheckedChannels(int channels) {
  if (channels != 1 && channels != 2) {
    throw std::invalid_argument("audio clip channels must be 1 or 2");
  }
  return channels;
}

}  // namespace

ClipRef AudioClip::FromFloat(std::string name, std::vector<float> samples, int channels) {
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->kind_ = Kind::kFloat;
  // Throws on a bad count before the division below, so zero channels never divides.
  clip->channels_ = CheckedChannels(channels);
  clip->frames_ = static_cast<int64_t>(samples.size()) / channels;
  // Drops a trailing partial frame: 5 stereo samples give 2 frames and keep 4 samples.
  samples.resize(static_cast<size_t>(clip->frames_) * channels);
  clip->floats_ = std::move(samples);
  return clip;
}

ClipRef AudioClip::FromInt16(std::string name, std::vector<int16_t> samples, int channels) {
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->kind_ = Kind::kInt16;
  clip->channels_ = CheckedChannels(channels);
  clip->frames_ = static_cast<int64_t>(samples.size()) / channels;
  samples.resize(static_cast<size_t>(clip->frames_) * channels);
  clip->int16s_ = std::move(samples);
  return clip;
}

ClipRef AudioClip::Streamed(std::string name, int channels, int64_t frames, StreamFactory factory) {
  // Refused here because OpenStream calls the factory without checking it.
  if (!factory) throw std::invalid_argument("a streamed audio clip needs a stream factory");
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->kind_ = Kind::kStreamed;
  clip->channels_ = CheckedChannels(channels);
  clip->frames_ = std::max<int64_t>(frames, 0);
  clip->factory_ = std::move(factory);
  return clip;
}

ClipRef AudioClip::LengthOnly(std::string name, double seconds, int channels) {
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->kind_ = Kind::kLengthOnly;
  clip->channels_ = CheckedChannels(channels);
  // Zero, negative and NaN lengths all fail the comparison and give an empty clip.
  clip->frames_ = seconds > 0 ? static_cast<int64_t>(std::llround(seconds * kAudioClipRate)) : 0;
  return clip;
}

std::unique_ptr<ClipStream> AudioClip::OpenStream() const {
  if (kind_ != Kind::kStreamed) return nullptr;
  return factory_();
}

// Counts sample data only, so streamed and length-only clips report 0.
size_t AudioClip::MemoryBytes() const {
  return floats_.size() * sizeof(float) + int16s_.size() * sizeof(int16_t);
}

std::vector<float> RenderClip(const AudioClip& clip, int64_t maxFrames) {
  int64_t frames = clip.Frames();
  // A negative maxFrames means the whole clip.
  if (maxFrames >= 0) frames = std::min(frames, maxFrames);
  const int ch = clip.Channels();
  std::vector<float> out(static_cast<size_t>(frames) * ch, 0.0f);
  switch (clip.GetKind()) {
    case AudioClip::Kind::kFloat:
      std::copy_n(clip.FloatSamples(), out.size(), out.begin());
      break;
    case AudioClip::Kind::kInt16: {
      const int16_t* s = clip.Int16Samples();
      // Maps -32768 to exactly -1 and 32767 to just under 1.
      for (size_t i = 0; i < out.size(); ++i) out[i] = s[i] / 32768.0f;
      break;
    }
    case AudioClip::Kind::kStreamed: {
      auto stream = clip.OpenStream();
      int64_t done = 0;
      while (done < frames) {
        // Asks in blocks of at most 4096 frames: 10000 frames go as 4096, 4096 and 1808.
        const int want = static_cast<int>(std::min<int64_t>(frames - done, 4096));
        const int got = stream->Render(out.data() + done * ch, want);
        done += got;
        // A short read means the stream has ended; the rest of the output stays at its initial
        // silence.
        if (got < want) break;
      }
      break;
    }
    case AudioClip::Kind::kLengthOnly:
      break;
  }
  return out;
}

}  // namespace engine

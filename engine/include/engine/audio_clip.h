#pragma once
// Sound clips as the audio sources play them: a PCM buffer held in memory, a generator that
// synthesises its samples while it plays (the soundtrack, so that long pieces cost no memory),
// or only a length (headless runs, where nothing is heard but "is it still playing" must hold).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Every clip is at this rate; the mixer resamples only for pitch and for the output device.
inline constexpr int kAudioClipRate = 44100;

// Synthesises the samples of one playing copy of a streamed clip. It is created on the main
// thread when a source starts the clip and from then on used only by the audio thread, so Render
// and Rewind must neither allocate, lock nor block.
class ClipStream {
 public:
  virtual ~ClipStream() = default;
  // Writes up to `frames` interleaved frames (the clip's channel count) to `out` and returns how
  // many it wrote; fewer than asked means the clip has ended.
  virtual int Render(float* out, int frames) = 0;
  // Goes back to the first frame, so a looping source continues without a gap.
  virtual void Rewind() = 0;
};

class AudioClip;
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  enum class Kind { kFloat, kInt16, kStreamed, kLengthOnly };
  using StreamFactory = std::function<std::unique_ptr<ClipStream>()>;

  // Interleaved samples; channels is 1 or 2. Float samples are expected within [-1, 1].
  static ClipRef FromFloat(std::string name, std::vector<float> samples, int channels);
  static ClipRef FromInt16(std::string name, std::vector<int16_t> samples, int channels);
  // `frames` is the exact number of frames the factory's streams render before they end.
  static ClipRef Streamed(std::string name, int channels, int64_t frames, StreamFactory factory);
  // A clip that knows its length but holds no sound: it plays as silence.
  static ClipRef LengthOnly(std::string name, double seconds, int channels = 1);

  const std::string& Name() const { return name_; }
  Kind GetKind() const { return kind_; }
  int Channels() const { return channels_; }
  int64_t Frames() const { return frames_; }
  double LengthSeconds() const { return static_cast<double>(frames_) / kAudioClipRate; }
  bool HasSound() const { return kind_ != Kind::kLengthOnly; }

  // Null unless the clip is of that kind.
  const float* FloatSamples() const { return kind_ == Kind::kFloat ? floats_.data() : nullptr; }
  const int16_t* Int16Samples() const { return kind_ == Kind::kInt16 ? int16s_.data() : nullptr; }
  // A new stream positioned at the first frame; null unless the clip is streamed.
  std::unique_ptr<ClipStream> OpenStream() const;

  // Bytes of sample memory the clip keeps (streamed and length-only clips keep none).
  size_t MemoryBytes() const;

 private:
  AudioClip() = default;
  std::string name_;
  Kind kind_ = Kind::kLengthOnly;
  int channels_ = 1;
  int64_t frames_ = 0;
  std::vector<float> floats_;
  std::vector<int16_t> int16s_;
  StreamFactory factory_;
};

// Renders a whole clip (or its first `maxFrames` frames) into interleaved floats at the clip's
// channel count, the way a source playing it at pitch 1 would read it. For tools and tests.
std::vector<float> RenderClip(const AudioClip& clip, int64_t maxFrames = -1);

}  // namespace engine

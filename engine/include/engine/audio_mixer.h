#pragma once
// The mixing core of the SDL device. SDL2_mixer cannot change a channel's playback rate, so the
// SDL device registers one hook with it and this mixer renders every source into that hook:
// each playing source is a voice read at a fractional position and resampled by its pitch.
//
// Threads: the AudioDevice calls run on the main thread; Render runs on the audio thread. They
// share nothing but a single-producer single-consumer command ring and a few atomics, so neither
// side ever waits for the other. The main thread owns every clip and stream a voice reads and
// frees one only after the audio thread has confirmed (through a command sequence number or a
// voice's finished token) that it no longer reads it; the audio thread never allocates or frees.
//
// Nothing here needs an audio device: tests drive Render directly.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/audio_device.h"

namespace engine {

struct AudioMixerConfig {
  int outputRate = kAudioClipRate;
  // Sounds heard at once; a Play beyond that takes over the voice started longest ago.
  int voices = 32;
  // Commands the main thread can queue between two audio callbacks before it holds the rest
  // back for the next Advance (rounded up to a power of two).
  int commandCapacity = 1024;
  // The master bus holds the mix under this peak (linear; 0.891 is -1 dBFS) with a look-ahead
  // limiter, so sounds that pile up never clip.
  float ceiling = 0.891251f;
  // How far ahead the limiter looks (its gain ramps down over this time before a peak; 0: no
  // look-ahead and no delay) and how fast its gain comes back afterwards, in seconds.
  float limiterLookAhead = 0.0015f;
  float limiterRelease = 0.08f;
};

// A stereo look-ahead peak limiter: the output is the input delayed by the look-ahead, times a
// gain that never lets a sample exceed the ceiling. The gain is the smallest gain any frame in
// the look-ahead window needs, released exponentially and smoothed by a moving average as long
// as the window, so it ramps down before a peak instead of jumping (no click), and since every
// frame of the average window holds a gain at or below the one the peak needs, the peak itself
// lands under the ceiling. A last clamp catches rounding. Never allocates after construction.
class PeakLimiter {
 public:
  PeakLimiter(int sampleRate, float ceiling, float lookAheadSeconds, float releaseSeconds);
  // In place, interleaved stereo.
  void Process(float* frames, int count);
  // Frames between a sample going in and coming out.
  int Latency() const { return length_; }
  float ceiling() const { return ceiling_; }

 private:
  float ceiling_;
  float release_;
  int length_;
  std::vector<float> delay_;   // stereo frames, ring of length_
  std::vector<float> needed_;  // gain each of the last length_ + 1 frames needs
  std::vector<float> smooth_;  // released gains of the last length_ frames
  int at_ = 0;                 // in delay_ and smooth_
  int held_ = 0;               // in needed_
  float released_ = 1;
  double sum_ = 0;  // of smooth_
  int sinceResum_ = 0;
};

// Adds the interleaved stereo frames of `window`, read from the fractional position `pos` in
// steps of `step` frames (cubic interpolation), into the interleaved stereo `out`, for at most
// `frames` output frames and only while `pos` < `limit`. The window must hold the frames
// floor(pos) - 1 .. floor(pos) + 2 for every position read. `gain` moves towards `targetGain` by
// at most `gainStep` per frame (declicks volume changes). Returns the frames written; `pos` and
// `gain` are left where the next call continues.
int MixResampled(const float* window, double& pos, double step, double limit, float& gain,
                 float targetGain, float gainStep, float* out, int frames);

class AudioMixer : public AudioDevice {
 public:
  explicit AudioMixer(AudioMixerConfig config = {});
  // The audio thread must no longer call Render.
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Main thread.
  AudioSourceId CreateSource() override;
  void DestroySource(AudioSourceId id) override;
  void SetClip(AudioSourceId id, ClipRef clip) override;
  void Play(AudioSourceId id) override;
  void Stop(AudioSourceId id) override;
  void SetLoop(AudioSourceId id, bool loop) override;
  void SetVolume(AudioSourceId id, float volume) override;
  void SetPitch(AudioSourceId id, float pitch) override;
  bool IsPlaying(AudioSourceId id) const override;
  void Advance(double seconds) override;
  const char* BackendName() const override { return "mixer"; }
  void SetMasterGain(float gain) override;

  // Voices whose sound the audio thread has not yet reported finished.
  int BusyVoices() const;
  // Commands waiting on the main thread because the ring was full.
  size_t HeldBackCommands() const { return heldBack_.size(); }
  // Clips and streams kept until the audio thread confirms it is done with them.
  size_t RetiredResources() const { return retired_.size(); }

  // Audio thread: overwrites `out` with `frames` interleaved stereo frames at the output rate.
  void Render(float* out, int frames);

  int OutputRate() const { return config_.outputRate; }

 private:
  // Frames of source a voice keeps ahead of its read position.
  static constexpr int kWindowFrames = 512;

  struct Command {
    enum class Type : uint8_t { kStart, kStop, kParams };
    Type type = Type::kStart;
    bool loop = false;
    uint16_t voice = 0;
    uint32_t token = 0;
    uint64_t seq = 0;
    const AudioClip* clip = nullptr;
    ClipStream* stream = nullptr;
    float volume = 1;
    float pitch = 1;
  };

  // Audio-thread state of a voice.
  struct Voice {
    uint32_t token = 0;
    bool active = false;
    bool loop = false;
    bool ended = false;  // the source has no more frames; the window holds its tail
    const AudioClip* clip = nullptr;
    ClipStream* stream = nullptr;
    float volume = 1;
    float pitch = 1;
    float gain = 0;
    int64_t readFrame = 0;  // next frame of a buffered clip to copy into the window
    double pos = 0;         // read position in the window, in frames
    int filled = 0;         // frames held in the window
    int endFrame = 0;       // window frame where the sound ends, once `ended`
    float* window = nullptr;
  };

  // Main-thread state.
  struct Source {
    ClipRef clip;
    bool loop = false;
    float volume = 1;
    float pitch = 1;
    int voice = -1;
    uint32_t token = 0;
  };
  struct VoiceOwner {
    AudioSourceId source = 0;
    uint32_t token = 0;
    uint64_t startOrder = 0;
    ClipRef clip;
    std::unique_ptr<ClipStream> stream;
  };
  struct Retired {
    uint64_t seq = 0;
    ClipRef clip;
    std::unique_ptr<ClipStream> stream;
  };

  Source* Find(AudioSourceId id);
  const Source* Find(AudioSourceId id) const;
  bool OwnsLiveVoice(const Source& s) const;
  int PickVoice();
  void ReleaseVoice(int voice, uint64_t seq);
  uint64_t Send(Command c);
  void FlushHeldBack();
  void SendParams(const Source& s);

  void DrainCommands();
  void Apply(const Command& c);
  void MixVoice(int index, float* out, int frames);
  void Refill(Voice& v);
  int ReadSource(Voice& v, float* dst, int frames);
  void Finish(int index);

  AudioMixerConfig config_;
  float gainStep_ = 0;
  PeakLimiter limiter_;
  // Written by the main thread, read by the audio thread once per block.
  std::atomic<float> sharedMasterGain_{1};

  // Command ring: written by the main thread, read by the audio thread.
  std::vector<Command> ring_;
  size_t ringMask_ = 0;
  std::atomic<uint64_t> ringHead_{0};
  std::atomic<uint64_t> ringTail_{0};
  // Sequence number of the last command the audio thread has applied.
  std::atomic<uint64_t> appliedSeq_{0};
  // Token of the last sound each voice played to its end.
  std::unique_ptr<std::atomic<uint32_t>[]> finished_;

  // Audio thread only.
  std::vector<Voice> voices_;
  std::vector<float> windows_;
  std::vector<float> scratch_;

  // Main thread only.
  std::unordered_map<AudioSourceId, Source> sources_;
  std::vector<VoiceOwner> owners_;
  std::deque<Command> heldBack_;
  std::vector<Retired> retired_;
  AudioSourceId nextSource_ = 1;
  uint32_t nextToken_ = 1;
  uint64_t nextSeq_ = 0;
  uint64_t startOrder_ = 0;
};

}  // namespace engine

#pragma once
// The audio device as the engine's AudioSource component sees it: sources that hold a clip and
// play it with a loop flag, a volume and a pitch. Two implementations are chosen at start-up:
// SDL2_mixer with our own mixer behind it (pitch is a playback rate, which SDL2_mixer lacks),
// and a null device for headless runs and tests that opens nothing and plays "by the clock".
//
// All calls are made on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_clip.h"

namespace engine {

// 0 is never a source.
using AudioSourceId = uint32_t;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual AudioSourceId CreateSource() = 0;
  // Stops the source's sound; the id answers as a stopped source from then on.
  virtual void DestroySource(AudioSourceId id) = 0;
  // Setting a clip stops what the source was playing; null clears it.
  virtual void SetClip(AudioSourceId id, ClipRef clip) = 0;
  // Starts the clip from its first frame (restarts it when it is already playing). Without a
  // clip nothing plays.
  virtual void Play(AudioSourceId id) = 0;
  virtual void Stop(AudioSourceId id) = 0;
  // Takes effect at once, also on a sound already playing.
  virtual void SetLoop(AudioSourceId id, bool loop) = 0;
  // 0..1, clamped.
  virtual void SetVolume(AudioSourceId id, float volume) = 0;
  // Playback rate: 1 plays as recorded, 0.7 lower and slower, 0 freezes the sound where it is
  // (it stays playing and goes on when the pitch rises again). Clamped to [0, 4].
  virtual void SetPitch(AudioSourceId id, float pitch) = 0;
  // True from Play until the clip has played out (never for a looping one) or Stop.
  virtual bool IsPlaying(AudioSourceId id) const = 0;

  // Once per frame with the frame's unscaled seconds: the null device moves its sources on by
  // that much, the SDL device hands queued work to the audio thread and frees what it is done
  // with. Never blocks.
  virtual void Advance(double seconds) = 0;

  virtual const char* BackendName() const = 0;
  // The whole mix is multiplied by this before the master bus holds it under its ceiling (1
  // leaves it as it is). Devices without a mix of their own only remember it.
  virtual void SetMasterGain(float gain) { masterGain_ = gain; }
  float masterGain() const { return masterGain_; }

 protected:
  float masterGain_ = 1;
};

// What a null device has been asked to play, for tests.
struct AudioPlayRecord {
  double time = 0;  // device clock (sum of Advance calls) at Play
  AudioSourceId source = 0;
  std::string clip;
  float pitch = 1;
  float volume = 1;
  bool loop = false;
};

// Plays nothing and opens nothing. A playing source's position moves on by seconds × pitch at
// every Advance and the source stops when the position reaches the clip's length, so "is
// playing" behaves as with a real device on the engine's fixed clock.
class NullAudioDevice final : public AudioDevice {
 public:
  struct SourceView {
    ClipRef clip;
    bool loop = false;
    float volume = 1;
    float pitch = 1;
    bool playing = false;
    double position = 0;  // seconds into the clip
  };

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
  const char* BackendName() const override { return "null"; }

  // The plays are kept for tests, but a headless session may run for days: the history holds
  // the latest plays, at least kHistoryLimit of them, and forgets older ones.
  static constexpr size_t kHistoryLimit = 1024;

  double Now() const { return now_; }
  const std::vector<AudioPlayRecord>& History() const { return history_; }
  void ClearHistory() { history_.clear(); }
  // Null for an unknown or destroyed source.
  const SourceView* Inspect(AudioSourceId id) const;

 private:
  struct Slot {
    AudioSourceId id = 0;
    SourceView view;
  };
  Slot* Find(AudioSourceId id);
  const Slot* Find(AudioSourceId id) const;

  std::vector<Slot> slots_;
  AudioSourceId nextId_ = 1;
  double now_ = 0;
  std::vector<AudioPlayRecord> history_;
};

enum class AudioBackend { kNull, kSdl };

// The SDL device, or null with `error` set when the audio subsystem or the device cannot be
// opened. It initialises SDL's audio subsystem itself.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string* error);

// The device start-up asks for; when the SDL device fails it falls back to the null device and
// `error` says why (the caller logs it).
std::unique_ptr<AudioDevice> CreateAudioDevice(AudioBackend backend, std::string* error);

}  // namespace engine

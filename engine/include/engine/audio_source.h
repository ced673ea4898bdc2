#pragma once
// A sound source on a scene object, over the engine's audio device: a clip, Play, Stop, loop,
// volume, pitch and "is it playing". Values set before the source first reaches the device are
// kept and handed over then. Destroying the component stops its sound.
//
// The device belongs to the engine: a null device (plays by the clock, heard by nobody) until
// the executable installs the SDL one. It is moved on once per frame, after drawing.

#include <memory>

#include "engine/audio_clip.h"
#include "engine/audio_device.h"
#include "engine/component.h"

namespace engine {

class Engine;

class AudioSource : public Component {
 public:
  // The engine's device, a null device when none was installed.
  static AudioDevice& Device(Engine& engine);
  // Replaces the engine's device (before any source plays; sources made earlier are re-made).
  static void InstallDevice(Engine& engine, std::unique_ptr<AudioDevice> device);
  // The null device when that is what the engine uses, else nullptr (tests read its history).
  static NullAudioDevice* NullDevice(Engine& engine);
  // The gain of the whole mix (AudioDevice::SetMasterGain), kept for a device installed later.
  static void SetMasterGain(Engine& engine, float gain);

  void SetClip(ClipRef clip);
  const ClipRef& clip() const { return clip_; }
  // Starts the clip from its start (restarts it when playing).
  void Play();
  void Stop();
  bool isPlaying() const;

  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  float volume() const { return volume_; }
  void SetVolume(float volume);
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);

  AudioSourceId sourceId() const { return id_; }

  void OnDestroyed() override;

 private:
  AudioSourceId Ensure();
  ClipRef clip_;
  bool loop_ = false;
  float volume_ = 1;
  float pitch_ = 1;
  AudioSourceId id_ = 0;
  unsigned deviceGeneration_ = 0;
};

}  // namespace engine

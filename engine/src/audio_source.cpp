/*
 * Keeps a source's clip, loop, volume and pitch on the engine side and passes them to whichever
 * device is installed. Each engine has one device, a silent one until another is installed, and
 * every installation raises a generation number. A source whose stored generation differs holds an
 * id from an earlier device, so Ensure creates a new one and sends the stored settings again
 * before the id is used.
 */
#include "engine/audio_source.h"

#include "engine/engine.h"

namespace engine {

namespace {

// The engine's device and the frame hook that moves it on.
struct AudioOutput {
  std::unique_ptr<AudioDevice> device;
  unsigned generation = 0;  // changes with every installed device
  int hook = 0;
  float masterGain = 1;
};

AudioOutput& Output(Engine& engine) {
  AudioOutput& out = engine.Globals<AudioOutput>();
  if (!out.device) {
    out.device = std::make_unique<NullAudioDevice>();
    ++out.generation;
  }
  if (out.hook == 0) {
    // After drawing: the frame's sounds were started during its work, and a source asked
    // "is it playing" in the next frame sees them moved on by exactly one frame.
    out.hook = engine.AddFrameHook(FramePhase::Draw, [&engine] {
      // Looked up on each call, so a device installed later is the one that gets advanced.
      AudioOutput& o = engine.Globals<AudioOutput>();
      if (o.device) o.device->Advance(engine.unscaledDeltaTime());
    });
  }
  return out;
}

}  // namespace

AudioDevice& AudioSource::Device(Engine& engine) {
  return *Output(engine).device;
}

void AudioSource::InstallDevice(Engine& engine, std::unique_ptr<AudioDevice> device) {
  if (!device) return;
  AudioOutput& out = Output(engine);
  out.device = std::move(device);
  // The gain is stored outside the device, so a replacement starts at the level last set.
  out.device->SetMasterGain(out.masterGain);
  ++out.generation;
}

void AudioSource::SetMasterGain(Engine& engine, float gain) {
  AudioOutput& out = Output(engine);
  out.masterGain = gain;
  out.device->SetMasterGain(gain);
}

NullAudioDevice* AudioSource::NullDevice(Engine& engine) {
  return dynamic_cast<NullAudioDevice*>(&Device(engine));
}

AudioSourceId AudioSource::Ensure() {
  AudioOutput& out = Output(engine());
  // Id 0 means no source was created yet. If the generation went from 1 to 2, a source that stored
  // 1 falls through and gets a new id.
  if (id_ != 0 && deviceGeneration_ == out.generation) return id_;
  id_ = out.device->CreateSource();
  deviceGeneration_ = out.generation;
  out.device->SetLoop(id_, loop_);
  out.device->SetVolume(id_, volume_);
  out.device->SetPitch(id_, pitch_);
  if (clip_) out.device->SetClip(id_, clip_);
  return id_;
}

void AudioSource::SetClip(ClipRef clip) {
  clip_ = std::move(clip);
  AudioSourceId id = Ensure();
  Device(engine()).SetClip(id, clip_);
}

void AudioSource::Play() {
  AudioSourceId id = Ensure();
  Device(engine()).Play(id);
}

void AudioSource::Stop() {
  // A source that never reached a device has nothing to stop, so none is created for it.
  if (id_ == 0) return;
  AudioSourceId id = Ensure();
  Device(engine()).Stop(id);
}

bool AudioSource::isPlaying() const {
  if (id_ == 0) return false;
  AudioOutput& out = Output(engine());
  // Devices number their own sources, so an old id could belong to a different source on the new
  // device.
  if (deviceGeneration_ != out.generation) return false;
  return out.device->IsPlaying(id_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  // Before the first Ensure the value is only stored; Ensure sends it when the source is created.
  if (id_ != 0) Device(engine()).SetLoop(Ensure(), loop_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
  if (id_ != 0) Device(engine()).SetVolume(Ensure(), volume_);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = pitch < 0 ? 0 : (pitch > 4 ? 4 : pitch);
  if (id_ != 0) Device(engine()).SetPitch(Ensure(), pitch_);
}

void AudioSource::OnDestroyed() {
  if (id_ == 0) return;
  AudioOutput& out = Output(engine());
  // An id from a replaced device must not be destroyed on the current one.
  if (deviceGeneration_ == out.generation) out.device->DestroySource(id_);
  id_ = 0;
}

}  // namespace engine

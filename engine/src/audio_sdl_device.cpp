// The real audio device: SDL2_mixer owns the output, and the one hook registered with it hands
// every callback to our mixer, which does the resampling SDL2_mixer cannot.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio_device.h"
#include "engine/audio_mixer.h"

namespace engine {

namespace {

class SdlAudioDevice final : public AudioMixer {
 public:
  SdlAudioDevice(AudioMixerConfig config, Uint16 format)
      : AudioMixer(config), format_(format), convert_(format == AUDIO_F32SYS ? 0 : 4096 * 2) {}

  ~SdlAudioDevice() override {
    // The hook must be gone and the device closed before the mixer it renders into.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // The SDL audio driver that plays the mix (pulseaudio, alsa, pipewire, ...).
  const char* BackendName() const override {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver ? driver : "sdl";
  }

  void Start() { Mix_HookMusic(&SdlAudioDevice::Hook, this); }

 private:
  static void SDLCALL Hook(void* self, Uint8* stream, int bytes) {
    static_cast<SdlAudioDevice*>(self)->Fill(stream, bytes);
  }

  void Fill(Uint8* stream, int bytes) {
    if (format_ == AUDIO_F32SYS) {
      Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * 2));
      return;
    }
    // 16-bit output: render in pieces through a buffer made once at start-up.
    auto* out = reinterpret_cast<Sint16*>(stream);
    int frames = bytes / static_cast<int>(sizeof(Sint16) * 2);
    const int chunk = static_cast<int>(convert_.size() / 2);
    while (frames > 0) {
      const int n = std::min(frames, chunk);
      Render(convert_.data(), n);
      for (int i = 0; i < n * 2; ++i) {
        out[i] = static_cast<Sint16>(std::clamp(convert_[i], -1.0f, 1.0f) * 32767.0f);
      }
      out += n * 2;
      frames -= n;
    }
  }

  Uint16 format_;
  std::vector<float> convert_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string* error) {
  auto fail = [error](const std::string& what) -> std::unique_ptr<AudioDevice> {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio init failed");
  // Ask for float stereo at the clips' rate and let SDL convert for the hardware; 1024 frames is
  // about 23 ms, short enough for hits to land on the blow.
  if (Mix_OpenAudioDevice(kAudioClipRate, AUDIO_F32SYS, 2, 1024, nullptr, 0) != 0) {
    auto result = fail("could not open the audio device");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return result;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || channels != 2 ||
      (format != AUDIO_F32SYS && format != AUDIO_S16SYS)) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (error) *error = "the audio device offers no float or 16-bit stereo output";
    return nullptr;
  }
  AudioMixerConfig config;
  config.outputRate = rate;
  auto device = std::make_unique<SdlAudioDevice>(config, format);
  device->Start();
  return device;
}

std::unique_ptr<AudioDevice> CreateAudioDevice(AudioBackend backend, std::string* error) {
  if (backend == AudioBackend::kSdl) {
    if (auto device = OpenSdlAudioDevice(error)) return device;
  }
  return std::make_unique<NullAudioDevice>();
}

}  // namespace engine

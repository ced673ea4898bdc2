// What the game's audio costs: building the effect bank at start-up, synthesising the
// soundtrack while it plays, and mixing sources on the audio thread.

#include <benchmark/benchmark.h>

#include <vector>

#include "content/audio/music_pieces.h"
#include "content/audio/sound_bank.h"
#include "engine/audio_mixer.h"

namespace {

void BM_BuildEffectBank(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    game::SoundBank bank = game::BuildSoundBank({.lengthsOnly = false, .threads = threads});
    benchmark::DoNotOptimize(bank.swingClips.data());
  }
  state.SetLabel(threads == 0 ? "all cores (up to 8)" : "threads: " + std::to_string(threads));
}
BENCHMARK(BM_BuildEffectBank)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_BuildBankLengthsOnly(benchmark::State& state) {
  for (auto _ : state) {
    game::SoundBank bank = game::BuildSoundBank({.lengthsOnly = true});
    benchmark::DoNotOptimize(bank.swingClips.data());
  }
}
BENCHMARK(BM_BuildBankLengthsOnly)->Unit(benchmark::kMillisecond);

// One second of a soundtrack piece, as the audio thread renders it in 1024-frame callbacks;
// the piece starts over when it ends so every part of it is measured.
void BM_MusicOneSecond(benchmark::State& state) {
  const engine::ClipRef clip = game::MakeSoundtrackClip(static_cast<int>(state.range(0)));
  auto stream = clip->OpenStream();
  std::vector<float> block(1024 * 2);
  for (auto _ : state) {
    int frames = 0;
    while (frames < engine::kAudioClipRate) {
      const int got = stream->Render(block.data(), 1024);
      frames += got;
      if (got < 1024) stream->Rewind();
    }
    benchmark::DoNotOptimize(block.data());
  }
  state.SetLabel(clip->Name());
}
BENCHMARK(BM_MusicOneSecond)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// One 1024-frame callback mixing 24 effects at slowed-time pitch over the soundtrack.
void BM_MixerCallback(benchmark::State& state) {
  engine::AudioMixer mixer;
  const game::SoundBank bank = game::BuildSoundBank();
  const auto effects = bank.Effects();
  std::vector<engine::AudioSourceId> ids;
  for (int i = 0; i < 24; ++i) {
    ids.push_back(mixer.CreateSource());
    mixer.SetClip(ids.back(), effects[static_cast<size_t>(i) % effects.size()]);
    mixer.SetLoop(ids.back(), true);
    mixer.SetPitch(ids.back(), 0.7f);
    mixer.Play(ids.back());
  }
  const auto music = mixer.CreateSource();
  mixer.SetClip(music, bank.soundtrackList[5]);
  mixer.SetVolume(music, 0.2f);
  mixer.Play(music);
  std::vector<float> out(1024 * 2);
  for (auto _ : state) {
    mixer.Render(out.data(), 1024);
    mixer.Advance(0);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixerCallback)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

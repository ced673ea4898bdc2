// Writes every synthesised sound effect and each soundtrack piece to WAV files, so a person can
// listen to them:  sound_export OUT_DIR [--no-music]

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/audio/music_pieces.h"
#include "content/audio/sound_bank.h"
#include "engine/audio_wav.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR [--no-music]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  // The flag counts only as the second argument. Other text there, or no second argument, leaves
  // the soundtrack in the export.
  const bool music = !(argc > 2 && std::string(argv[2]) == "--no-music");
  // The error_code overload does not throw when the directory cannot be made, so the run carries
  // on to the writes, whose failures decide the exit status.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);

  const auto start = std::chrono::steady_clock::now();
  const game::SoundBank bank = game::BuildSoundBank();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("built the sound bank in %.1f ms\n", ms);

  int failures = 0;
  // A clip that cannot be written is reported and counted, then the loops go on, so one bad file
  // does not cost the listener the rest.
  auto write = [&](const engine::ClipRef& clip) {
    std::string error;
    const std::string path = (dir / (clip->Name() + ".wav")).string();
    if (!engine::WriteWavFile(path, *clip, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ++failures;
      return;
    }
    std::printf("%-24s %6.2f s\n", clip->Name().c_str(), clip->LengthSeconds());
  };
  for (const engine::ClipRef& clip : bank.Effects()) write(clip);
  if (music) {
    for (const engine::ClipRef& clip : bank.soundtrackList) write(clip);
  }
  return failures == 0 ? 0 : 1;
}

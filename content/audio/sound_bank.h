#pragma once
// Every clip the audio manager plays, built in one go at start-up: the synthesised effects (as
// PCM buffers) and the soundtrack (streamed). Headless runs ask for lengths only: each clip then
// knows how long it lasts but holds no sound, and nothing is synthesised.

#include <vector>

#include "combat/audio_clips.h"
#include "engine/audio_clip.h"

namespace game {

struct SoundBank : AudioClips {
  // Every effect clip (not the soundtrack), for tools and tests.
  std::vector<engine::ClipRef> Effects() const;
};

struct SoundBankOptions {
  bool lengthsOnly = false;
  // Effects are synthesised on this many threads (0: as many as the machine has, at most 8).
  int threads = 0;
};

SoundBank BuildSoundBank(const SoundBankOptions& options = {});

}  // namespace game

#pragma once
// 16-bit PCM WAV files, for our own tools that let people listen to what the game synthesises.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio_clip.h"

namespace engine {

// Interleaved float samples (clamped to [-1, 1]) as a complete 16-bit WAV file.
std::vector<uint8_t> EncodeWav(const std::vector<float>& interleaved, int channels,
                               int rate = kAudioClipRate);

// Renders the clip (a streamed one is synthesised in full) and writes it; false with `error`
// set when the file cannot be written.
bool WriteWavFile(const std::string& path, const AudioClip& clip, std::string* error);

}  // namespace engine

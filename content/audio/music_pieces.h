#pragma once
// The soundtrack: nine pieces. The first three are calm menu pieces; from the third on they are
// also what the fight plays, each faster and harder than the one before, since the fight's
// speed picks higher pieces as it rises.

#include <memory>

#include "content/audio/music_sequencer.h"
#include "engine/audio_clip.h"

namespace game {

inline constexpr int kSoundtrackPieces = 9;

// The style of piece `index` (0 .. kSoundtrackPieces - 1).
MusicStyle SoundtrackStyle(int index);
std::shared_ptr<const Song> ComposeSoundtrackPiece(int index);
// A streamed clip of the piece; its length is known without synthesising a sample.
engine::ClipRef MakeSoundtrackClip(int index);

}  // namespace game

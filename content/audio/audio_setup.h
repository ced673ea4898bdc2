#pragma once
// The audio manager as scene content: its object with the six sources, every clip list filled
// from the game's sound bank. Each scene that needs sound may add it; the first copy stays for
// the whole process and later ones remove themselves.

#include "content/audio/sound_bank.h"

namespace engine {
class Engine;
}

namespace game {

class AudioManager;

// The sound bank of this engine, built on first use: lengths only while the engine plays through
// the null audio device (headless, nothing is heard, nothing is synthesised), real sound
// otherwise.
const SoundBank& GameSoundBank(engine::Engine& engine);
// Starts building that bank on other threads now, so that opening the window and the audio
// device overlaps the synthesis; GameSoundBank then waits for it. `heard` says whether real
// sound is wanted (a window: the device may still be opening) or lengths only (headless).
void PrepareGameSoundBank(engine::Engine& engine, bool heard);

// Creates the "AudioManager" object with its sources and clips from `bank`; returns the live
// manager (an earlier one when there already is one: the new copy removes itself).
AudioManager* AddAudioManager(engine::Engine& engine, const SoundBank& bank);
AudioManager* AddAudioManager(engine::Engine& engine);

}  // namespace game

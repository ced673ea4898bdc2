#pragma once
// The desktop video ad's own sound: a bright two-second arpeggio that loops while the "video"
// plays. Headless (the null audio device) it is a silent clip of the same length.

#include "engine/audio_clip.h"
#include "engine/engine.h"

namespace game {

engine::ClipRef AdJingleClip(engine::Engine& engine);

}  // namespace game

#pragma once
// The clips the game plays, defined once: the sound bank builds the set at start-up and the audio
// manager plays from it. A new sound is a field here and its plan in the sound bank's table
// (content/audio/sound_bank.cpp).

#include <vector>

#include "engine/audio_clip.h"

namespace game {

struct AudioClips {
  engine::ClipRef buttonClip, scrollClip;
  engine::ClipRef startingClip, endingClip;
  engine::ClipRef shieldClip, lightningClip;
  engine::ClipRef slowClip, slowContinuedClip, slowEnd;
  std::vector<engine::ClipRef> unarmedHitClips, clawHitClips, daggerHitClips, swordHitClips,
      axeHitClips, polearmHitClips;
  std::vector<engine::ClipRef> thugScreamClips, blinkerScreamClips, bruteScreamClips;
  std::vector<engine::ClipRef> swingClips;
  // The first three play in the menus, higher indices as the fight's speed rises.
  std::vector<engine::ClipRef> soundtrackList;
  // For scene content that puts a grunt on the swing source (the grunt sound replays whatever
  // that source holds).
  engine::ClipRef gruntClip;
};

}  // namespace game

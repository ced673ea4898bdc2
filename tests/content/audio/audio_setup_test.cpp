// The audio manager as the scenes bring it: every list filled from the sound bank.

#include <gtest/gtest.h>

#include "combat/audio_manager.h"
#include "content/audio/audio_setup.h"
#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "support/quiet_engine.h"

namespace game {
namespace {

// Builds one manager in a headless engine, checks what it was filled with, then adds a second one
// to the same engine and steps two frames. The order matters: the later checks compare against the
// manager and the bank that the first call left behind.
TEST(AudioSetup, TheManagerGetsEverySourceAndEveryListFromTheBank) {
  engine::Engine e(testsupport::QuietOptions());
  AudioManager* audio = AddAudioManager(e);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(AudioManager::instance(), audio);
  for (const auto* source :
       {&audio->audioSource, &audio->hitSource, &audio->swingSource, &audio->effect1Source,
        &audio->effect2Source, &audio->soundtrackSource})
    EXPECT_TRUE(*source);
  for (const auto* clip : {&audio->buttonClip, &audio->scrollClip, &audio->startingClip,
                           &audio->endingClip, &audio->shieldClip, &audio->lightningClip,
                           &audio->slowClip, &audio->slowContinuedClip, &audio->slowEnd})
    ASSERT_TRUE(*clip);
  for (const auto* list : {&audio->unarmedHitClips, &audio->clawHitClips, &audio->daggerHitClips,
                           &audio->swordHitClips, &audio->axeHitClips, &audio->polearmHitClips,
                           &audio->thugScreamClips, &audio->blinkerScreamClips,
                           &audio->bruteScreamClips, &audio->swingClips}) {
    // Fatal, unlike the length check below, because the sword list is indexed at 0 further down.
    ASSERT_GE(list->size(), 2u);
    for (const auto& clip : *list) EXPECT_GT(clip->LengthSeconds(), 0.0);
  }
  // Pieces count from 0, so drawing piece 8 needs at least 9 entries.
  EXPECT_GE(audio->soundtrackList.size(), 9u) << "the top speed draws pieces 6 to 8";
  // Headless: the null device plays lengths, nothing was synthesised.
  EXPECT_FALSE(audio->swordHitClips[0]->HasSound());
  EXPECT_FALSE(audio->soundtrackList[0]->HasSound());
  EXPECT_GT(audio->soundtrackList[0]->LengthSeconds(), 20.0);

  // Another scene's copy removes itself and the bank is not built twice.
  const SoundBank* bank = &GameSoundBank(e);
  // The call hands back the manager already in place, not the newly added copy.
  EXPECT_EQ(AddAudioManager(e, *bank), audio);
  e.Step(1.0f / 60);
  EXPECT_EQ(AudioManager::instance(), audio);
  // Comparing addresses shows it is the same bank object, which a rebuilt bank with equal contents
  // would not prove.
  EXPECT_EQ(&GameSoundBank(e), bank);
  e.Step(1.0f / 60);
  // Nothing in the test starts the music; two frames are enough for the manager to do it.
  EXPECT_TRUE(audio->soundtrackSource->isPlaying());
}

}  // namespace
}  // namespace game

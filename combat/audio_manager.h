#pragma once
// Plays every sound of the game: swings, hits, screams and special-move effects in the fight,
// the interface clicks, and an endless soundtrack whose piece follows the wave director's speed.
// Keeps the sound and music switches ("soundOn", "musicOn") in the preference store. One
// instance for the whole process: it survives scene changes and a later copy removes itself.

#include <string>
#include <vector>

#include "combat/audio_clips.h"
#include "engine/audio_clip.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/handle.h"

namespace engine {
class AudioSource;
}

namespace game {

// The clips (combat/audio_clips.h) are the manager's own fields, filled from the sound bank.
class AudioManager : public engine::Component, public AudioClips {
 public:
  static AudioManager* instance() { return engine::Engine::Current().Instance<AudioManager>(); }

  // Soundtrack volume with music on.
  static constexpr float musicVolume = 0.2f;

  bool soundOn = true;
  bool musicOn = true;

  // ---- scene content -------------------------------------------------------------------------
  engine::Ref<engine::AudioSource> audioSource;  // own source, for interface sounds
  engine::Ref<engine::AudioSource> hitSource;
  engine::Ref<engine::AudioSource> swingSource;
  engine::Ref<engine::AudioSource> effect1Source;
  engine::Ref<engine::AudioSource> effect2Source;
  engine::Ref<engine::AudioSource> soundtrackSource;

  // ---- operations ----------------------------------------------------------------------------
  bool toggleSound();
  bool toggleMusic();
  void playButtonSound();
  void playScrollSound();
  void PlaySwing();
  void playSwingSound(int weaponType);
  void playHitSound();
  void playGotHitSound();
  void PlayThugScream(engine::AudioSource* source);
  void PlayBlinkerScream(engine::AudioSource* source);
  void PlayBruteScream(engine::AudioSource* source);
  void playBlock();
  void playLightning();
  void startSlow();
  void endSlow();
  void playStarting();
  void playEnding();
  void playGruntSound();

  // The hit list of the equipped weapon.
  const std::vector<engine::ClipRef>& HitClipsFor(int subCategory, const std::string& itemId) const;
  // The index range [lo, hi) the next soundtrack piece is drawn from: from the wave director's
  // speed while one is live, the menu pieces otherwise; kept inside the list.
  void SoundtrackRange(int& lo, int& hi) const;

  void OnCreated() override;
  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  void PlayRandom(engine::AudioSource* source, const std::vector<engine::ClipRef>& clips);
  void PlayOn(engine::AudioSource* source, const engine::ClipRef& clip);
  bool duplicate_ = false;
};

}  // namespace game

/*
 * Turns calls from the fight and the interface into clips played on a small set of shared audio
 * sources. Play requests check the sound switch, then go through PlayOn, or through PlayRandom
 * where a list offers variants; both skip a missing source. OnUpdate handles what needs polling:
 * pitch under slowed time and starting the next soundtrack piece once the last one stops. Both
 * switches are loaded in OnCreated and written back at each toggle.
 */
#include "combat/audio_manager.h"

#include <algorithm>

#include "combat/npc_manager.h"
#include "engine/audio_source.h"
#include "engine/game_object.h"
#include "foundation/setup_manager.h"

namespace game {

namespace {

// Pieces the soundtrack draws from at one speed (and in the menus).
constexpr int kSoundtrackWindow = 3;

}  // namespace

// A second manager marks itself as a duplicate and returns before registering, so the live
// instance and its sources stay in place.
void AudioManager::OnCreated() {
  AudioManager* current = engine().Instance<AudioManager>();
  if (current && current != this) {
    duplicate_ = true;
    engine().Destroy(gameObject());
    return;
  }
  if (!gameObject().parent()) gameObject().KeepAcrossSceneLoads();
  engine().SetInstance(this);
  if (auto* own = gameObject().GetComponent<engine::AudioSource>()) audioSource = own;
  engine::PrefStore& prefs = engine().prefs();
  // With no saved value the default of 1 means on; any stored number other than 1 counts as off.
  soundOn = prefs.GetInt("soundOn", 1) == 1;
  musicOn = prefs.GetInt("musicOn", 1) == 1;
  if (engine::AudioSource* music = soundtrackSource.get())
    music->SetVolume(musicOn ? musicVolume : 0.0f);
}

void AudioManager::OnDestroyed() {
  // A duplicate must skip this, since the registered instance is another object that is still in
  // use.
  if (!duplicate_) engine().ClearInstance(this);
}

void AudioManager::OnUpdate() {
  if (soundOn) {
    // Hits and swings drop in pitch along with slowed time; the other sources keep theirs.
    const float pitch = engine().timeScale();
    if (engine::AudioSource* s = hitSource.get()) s->SetPitch(pitch);
    if (engine::AudioSource* s = swingSource.get()) s->SetPitch(pitch);
  }
  engine::AudioSource* music = soundtrackSource.get();
  // A piece muted by toggleMusic still counts as playing, so nothing new starts over it.
  if (!musicOn || !music || music->isPlaying() || soundtrackList.empty()) return;
  int lo = 0, hi = 0;
  SoundtrackRange(lo, hi);
  const int index = engine().random().Range(lo, hi);
  music->SetClip(soundtrackList[static_cast<size_t>(index)]);
  music->Play();
}

void AudioManager::SoundtrackRange(int& lo, int& hi) const {
  // Only a live director counts: once the fight scene is gone its instance answers none.
  if (const NpcManager* director = NpcManager::instance()) {
    // A speed of 1.5 gives 3 to 6 after truncation, so pieces 3, 4 or 5 can be drawn.
    lo = static_cast<int>(director->speed + 2.0f);
    hi = static_cast<int>(director->speed + 5.0f);
  } else {
    lo = 0;
    hi = kSoundtrackWindow;
  }
  // A speed beyond what the list covers keeps drawing from its last pieces.
  const int count = static_cast<int>(soundtrackList.size());
  // Shifts the window up without narrowing it: -2 to 1 becomes 0 to 3.
  if (lo < 0) {
    hi -= lo;
    lo = 0;
  }
  // Slides the window back to the end of the list: with 9 pieces, 8 to 11 becomes 6 to 9.
  if (hi > count) {
    const int width = hi - lo;
    hi = count;
    lo = std::max(0, count - width);
  }
  if (lo >= hi) lo = std::max(0, hi - 1);
}

// Only later play calls are affected; a sound already under way runs on.
bool AudioManager::toggleSound() {
  soundOn = !soundOn;
  engine().prefs().SetInt("soundOn", soundOn ? 1 : 0);
  return soundOn;
}

bool AudioManager::toggleMusic() {
  musicOn = !musicOn;
  // Off silences the piece at once without stopping it; on brings it back where it is.
  if (engine::AudioSource* music = soundtrackSource.get())
    music->SetVolume(musicOn ? musicVolume : 0.0f);
  engine().prefs().SetInt("musicOn", musicOn ? 1 : 0);
  return musicOn;
}

void AudioManager::PlayOn(engine::AudioSource* source, const engine::ClipRef& clip) {
  if (!source || !clip) return;
  source->SetClip(clip);
  source->Play();
}

void AudioManager::PlayRandom(engine::AudioSource* source,
                              const std::vector<engine::ClipRef>& clips) {
  if (!source || clips.empty()) return;
  // The upper bound is exclusive, so three clips give an index from 0 to 2.
  const int index = engine().random().Range(0, static_cast<int>(clips.size()));
  PlayOn(source, clips[static_cast<size_t>(index)]);
}

void AudioManager::playButtonSound() {
  if (soundOn) PlayOn(audioSource.get(), buttonClip);
}

void AudioManager::playScrollSound() {
  if (soundOn) PlayOn(audioSource.get(), scrollClip);
}

void AudioManager::PlaySwing() {
  if (soundOn) PlayRandom(swingSource.get(), swingClips);
}

void AudioManager::playSwingSound(int) {
  PlaySwing();
}

// Returns a reference to one of the manager's own lists, so nothing is copied; an unknown category
// falls back to the unarmed hits.
const std::vector<engine::ClipRef>& AudioManager::HitClipsFor(int subCategory,
                                                              const std::string& itemId) const {
  switch (subCategory) {
    case 0:
      return itemId == "fist1" ? unarmedHitClips : clawHitClips;
    case 1:
      return daggerHitClips;
    case 2:
      return swordHitClips;
    case 3:
      return axeHitClips;
    case 4:
      return polearmHitClips;
    default:
      return unarmedHitClips;
  }
}

void AudioManager::playHitSound() {
  if (!soundOn) return;
  // The equipped item is looked up only once the item data is known to hold a first category with
  // items; otherwise the blow sounds unarmed.
  const auto& data = SetupManager::S().data;
  if (!data || data->itemCategories.empty() || data->itemCategories.front().items.empty()) {
    PlayRandom(hitSource.get(), unarmedHitClips);
    return;
  }
  const SetupManager::Item& weapon = EquippedItemOf(0);
  PlayRandom(hitSource.get(), HitClipsFor(weapon.subCategory, weapon.id));
}

// Blow and scream use separate sources so that neither cuts the other off.
void AudioManager::playGotHitSound() {
  if (!soundOn) return;
  PlayRandom(hitSource.get(), unarmedHitClips);
  PlayRandom(swingSource.get(), thugScreamClips);
}

void AudioManager::PlayThugScream(engine::AudioSource* source) {
  if (soundOn) PlayRandom(source, thugScreamClips);
}

void AudioManager::PlayBlinkerScream(engine::AudioSource* source) {
  if (soundOn) PlayRandom(source, blinkerScreamClips);
}

void AudioManager::PlayBruteScream(engine::AudioSource* source) {
  if (soundOn) PlayRandom(source, bruteScreamClips);
}

void AudioManager::playBlock() {
  if (soundOn) PlayOn(effect1Source.get(), shieldClip);
}

void AudioManager::playLightning() {
  if (soundOn) PlayOn(effect1Source.get(), lightningClip);
}

void AudioManager::startSlow() {
  if (!soundOn) return;
  // The loop has a source to itself, so a block or lightning sound on the first effect source
  // leaves it running.
  if (engine::AudioSource* loop = effect2Source.get(); loop && slowContinuedClip) {
    loop->SetClip(slowContinuedClip);
    loop->SetLoop(true);
    loop->Play();
  }
  PlayOn(effect1Source.get(), slowClip);
}

void AudioManager::endSlow() {
  // The loop stops even when sound was switched off while it ran, or it would never end.
  if (engine::AudioSource* loop = effect2Source.get()) {
    loop->SetLoop(false);
    loop->Stop();
  }
  if (soundOn) PlayOn(effect1Source.get(), slowEnd);
}

void AudioManager::playStarting() {
  if (soundOn) PlayOn(effect1Source.get(), startingClip);
}

void AudioManager::playEnding() {
  if (soundOn) PlayOn(effect1Source.get(), endingClip);
}

void AudioManager::playGruntSound() {
  if (!soundOn) return;
  if (engine::AudioSource* s = swingSource.get()) s->Play();
}

}  // namespace game

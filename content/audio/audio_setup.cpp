/*
 * Builds one sound bank per engine and fills the audio manager from it. PrepareGameSoundBank may
 * start the work early, and GameSoundBank later collects that result or builds the bank itself.
 * AddAudioManager then creates the sources, copies the clips in and routes button clicks to the
 * live manager.
 */
#include "content/audio/audio_setup.h"

#include <future>

#include <memory>

#include "combat/audio_manager.h"
#include "content/audio/sound_effects.h"
#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui_button.h"

namespace game {

namespace {

struct SoundBankHolder {
  std::unique_ptr<SoundBank> bank;
  std::future<SoundBank> building;  // started early by PrepareGameSoundBank
};

void FillAudioManager(engine::Engine& e, const SoundBank& bank) {
  engine::GameObject& object = e.CreateObject("AudioManager");
  object.AddComponent<engine::AudioSource>();
  AudioManager& audio = object.AddComponent<AudioManager>();
  auto source = [&](const char* name) {
    return &e.CreateObject(name, &object).AddComponent<engine::AudioSource>();
  };
  audio.hitSource = source("HitSource");
  audio.swingSource = source("SwingSource");
  audio.effect1Source = source("Effect1Source");
  audio.effect2Source = source("Effect2Source");
  audio.soundtrackSource = source("SoundtrackSource");
  // The grunt replays whatever the swing source holds; until the first swing that is a grunt.
  if (bank.gruntClip) audio.swingSource->SetClip(bank.gruntClip);

  // Assigns just the AudioClips part, so the sources set above stay in place.
  static_cast<AudioClips&>(audio) = bank;
}

}  // namespace

const SoundBank& GameSoundBank(engine::Engine& engine) {
  auto& holder = engine.Globals<SoundBankHolder>();
  if (!holder.bank) {
    if (holder.building.valid()) {
      // Waits if the build is still running. get() empties the future, and from then on the stored
      // bank answers.
      holder.bank = std::make_unique<SoundBank>(holder.building.get());
    } else {
      SoundBankOptions options;
      options.lengthsOnly = engine::AudioSource::NullDevice(engine) != nullptr;
      holder.bank = std::make_unique<SoundBank>(BuildSoundBank(options));
    }
  }
  return *holder.bank;
}

void PrepareGameSoundBank(engine::Engine& engine, bool heard) {
  auto& holder = engine.Globals<SoundBankHolder>();
  // A bank that is finished or under way is kept, even if `heard` differs this time.
  if (holder.bank || holder.building.valid()) return;
  SoundBankOptions options;
  options.lengthsOnly = !heard;
  // The options are captured by value because the local is gone before the task ends. The future
  // must be stored, since dropping one from std::async blocks until the work is done.
  holder.building = std::async(std::launch::async, [options] { return BuildSoundBank(options); });
}

AudioManager* AddAudioManager(engine::Engine& engine) {
  // Returning here also avoids building a bank that no new manager needs.
  if (AudioManager* existing = AudioManager::instance()) return existing;
  return AddAudioManager(engine, GameSoundBank(engine));
}

AudioManager* AddAudioManager(engine::Engine& e, const SoundBank& bank) {
  engine::AudioSource::SetMasterGain(e, kMixGain);
  {
    engine::World::CreationBatch batch(e.world());
    FillAudioManager(e, bank);
  }
  // Every button of every screen clicks through the one audio manager, while there is one.
  engine::Button::SetClickSoundHook(e, [](engine::Button&) {
    // The manager is looked up on each click, so the hook holds no pointer that could outlive it.
    if (AudioManager* audio = AudioManager::instance()) audio->playButtonSound();
  });
  return AudioManager::instance();
}

}  // namespace game

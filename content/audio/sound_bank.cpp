/*
 * Fills the effect slots of a bank from two tables that pair a plan function with a member of
 * AudioClips. BuildSoundBank turns the table rows into jobs, lets a few threads work through them
 * with one shared counter, and then adds the soundtrack on the calling thread. SoundBank::Effects
 * walks the same tables, so a sound added there is both built and listed.
 */
#include "content/audio/sound_bank.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "content/audio/music_pieces.h"
#include "content/audio/sound_effects.h"

namespace game {

namespace {

// Every effect clip of the set and the plan that synthesises it: one row per sound.
struct Single {
  EffectPlan (*plan)();
  // A pointer to member, not to a clip, so one constant table serves any bank through bank.*clip.
  engine::ClipRef AudioClips::*clip;
};
constexpr Single kSingles[] = {
    {ButtonPlan, &AudioClips::buttonClip},        {ScrollPlan, &AudioClips::scrollClip},
    {StartJinglePlan, &AudioClips::startingClip}, {EndJinglePlan, &AudioClips::endingClip},
    {BlockPlan, &AudioClips::shieldClip},         {LightningPlan, &AudioClips::lightningClip},
    {SlowStartPlan, &AudioClips::slowClip},       {SlowLoopPlan, &AudioClips::slowContinuedClip},
    {SlowEndPlan, &AudioClips::slowEnd},          {GruntPlan, &AudioClips::gruntClip},
};

// Every list of variants (one played at random) and the plans of its variants.
struct List {
  std::vector<EffectPlan> (*plans)();
  std::vector<engine::ClipRef> AudioClips::*clips;
};
constexpr List kLists[] = {
    {[] { return HitPlans(WeaponSound::kUnarmed); }, &AudioClips::unarmedHitClips},
    {[] { return HitPlans(WeaponSound::kClaw); }, &AudioClips::clawHitClips},
    {[] { return HitPlans(WeaponSound::kDagger); }, &AudioClips::daggerHitClips},
    {[] { return HitPlans(WeaponSound::kSword); }, &AudioClips::swordHitClips},
    {[] { return HitPlans(WeaponSound::kAxe); }, &AudioClips::axeHitClips},
    {[] { return HitPlans(WeaponSound::kPolearm); }, &AudioClips::polearmHitClips},
    {[] { return ScreamPlans(EnemyVoice::kThug); }, &AudioClips::thugScreamClips},
    {[] { return ScreamPlans(EnemyVoice::kBlinker); }, &AudioClips::blinkerScreamClips},
    {[] { return ScreamPlans(EnemyVoice::kBrute); }, &AudioClips::bruteScreamClips},
    {SwingPlans, &AudioClips::swingClips},
};

// A bank slot and the plan that fills it.
struct Job {
  EffectPlan plan;
  // Points into the bank under construction, so the slot must not move until the job has run.
  engine::ClipRef* slot;
};

engine::ClipRef Build(const EffectPlan& plan, bool lengthsOnly) {
  if (lengthsOnly) {
    return engine::AudioClip::LengthOnly(plan.name,
                                         static_cast<double>(plan.frames) / engine::kAudioClipRate);
  }
  return engine::AudioClip::FromFloat(plan.name, RenderEffect(plan), 1);
}

}  // namespace

std::vector<engine::ClipRef> SoundBank::Effects() const {
  std::vector<engine::ClipRef> all;
  for (const Single& single : kSingles) all.push_back(this->*single.clip);
  for (const List& list : kLists)
    all.insert(all.end(), (this->*list.clips).begin(), (this->*list.clips).end());
  return all;
}

SoundBank BuildSoundBank(const SoundBankOptions& options) {
  SoundBank bank;
  std::vector<Job> jobs;
  for (const Single& single : kSingles) jobs.push_back({single.plan(), &(bank.*single.clip)});
  for (const List& list : kLists) {
    std::vector<EffectPlan> plans = list.plans();
    std::vector<engine::ClipRef>& clips = bank.*list.clips;
    // Sized before any address is taken: growing the vector later would leave the slot pointers of
    // earlier jobs dangling.
    clips.resize(plans.size());
    for (size_t i = 0; i < plans.size(); ++i) jobs.push_back({std::move(plans[i]), &clips[i]});
  }

  // Longest first, so the threads finish together.
  std::sort(jobs.begin(), jobs.end(),
            [](const Job& a, const Job& b) { return a.plan.frames > b.plan.frames; });
  // hardware_concurrency may return 0 when the count is unknown, and the clamp then gives one
  // thread. The cap of 8 does not apply to a count the caller asks for.
  int threads = options.threads > 0
                    ? options.threads
                    : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  if (options.lengthsOnly) threads = 1;
  threads = std::min<int>(threads, static_cast<int>(jobs.size()));
  std::atomic<size_t> next{0};
  auto work = [&] {
    // Each fetch-and-increment hands out an index once, so no two threads write the same slot and
    // no lock is needed.
    for (size_t i = next++; i < jobs.size(); i = next++) {
      *jobs[i].slot = Build(jobs[i].plan, options.lengthsOnly);
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread is a worker too: 4 threads mean 3 in the pool.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // The jobs and the counter live on this stack frame, so every worker must finish before the
  // function goes on.
  for (std::thread& t : pool) t.join();

  for (int i = 0; i < kSoundtrackPieces; ++i) {
    if (options.lengthsOnly) {
      auto song = ComposeSoundtrackPiece(i);
      bank.soundtrackList.push_back(
          engine::AudioClip::LengthOnly(song->style.name, song->Seconds(), 2));
    } else {
      bank.soundtrackList.push_back(MakeSoundtrackClip(i));
    }
  }
  return bank;
}

}  // namespace game

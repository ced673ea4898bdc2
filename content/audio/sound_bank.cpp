#include "content/audio/sound_bank.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "content/audio/music_pieces.h"
#include "content/audio/sound_effects.h"

namespace game {

namespace {

// A bank slot and the plan that fills it.
struct Job {
  EffectPlan plan;
  engine::ClipRef* slot;
};

void Add(std::vector<Job>& jobs, EffectPlan plan, engine::ClipRef* slot) {
  jobs.push_back({std::move(plan), slot});
}

void AddList(std::vector<Job>& jobs, std::vector<EffectPlan> plans,
             std::vector<engine::ClipRef>& list) {
  list.resize(plans.size());
  for (size_t i = 0; i < plans.size(); ++i) jobs.push_back({std::move(plans[i]), &list[i]});
}

engine::ClipRef Build(const EffectPlan& plan, bool lengthsOnly) {
  if (lengthsOnly) {
    return engine::AudioClip::LengthOnly(plan.name,
                                         static_cast<double>(plan.frames) / engine::kAudioClipRate);
  }
  return engine::AudioClip::FromFloat(plan.name, RenderEffect(plan), 1);
}

}  // namespace

std::vector<engine::ClipRef> SoundBank::Effects() const {
  std::vector<engine::ClipRef> all = {buttonClip, scrollClip,    startingClip, endingClip,
                                      shieldClip, lightningClip, slowClip,     slowContinuedClip,
                                      slowEnd,    gruntClip};
  for (const auto* list :
       {&unarmedHitClips, &clawHitClips, &daggerHitClips, &swordHitClips, &axeHitClips,
        &polearmHitClips, &thugScreamClips, &blinkerScreamClips, &bruteScreamClips, &swingClips}) {
    all.insert(all.end(), list->begin(), list->end());
  }
  return all;
}

SoundBank BuildSoundBank(const SoundBankOptions& options) {
  SoundBank bank;
  std::vector<Job> jobs;
  Add(jobs, ButtonPlan(), &bank.buttonClip);
  Add(jobs, ScrollPlan(), &bank.scrollClip);
  Add(jobs, StartJinglePlan(), &bank.startingClip);
  Add(jobs, EndJinglePlan(), &bank.endingClip);
  Add(jobs, BlockPlan(), &bank.shieldClip);
  Add(jobs, LightningPlan(), &bank.lightningClip);
  Add(jobs, SlowStartPlan(), &bank.slowClip);
  Add(jobs, SlowLoopPlan(), &bank.slowContinuedClip);
  Add(jobs, SlowEndPlan(), &bank.slowEnd);
  Add(jobs, GruntPlan(), &bank.gruntClip);
  AddList(jobs, HitPlans(WeaponSound::kUnarmed), bank.unarmedHitClips);
  AddList(jobs, HitPlans(WeaponSound::kClaw), bank.clawHitClips);
  AddList(jobs, HitPlans(WeaponSound::kDagger), bank.daggerHitClips);
  AddList(jobs, HitPlans(WeaponSound::kSword), bank.swordHitClips);
  AddList(jobs, HitPlans(WeaponSound::kAxe), bank.axeHitClips);
  AddList(jobs, HitPlans(WeaponSound::kPolearm), bank.polearmHitClips);
  AddList(jobs, ScreamPlans(EnemyVoice::kThug), bank.thugScreamClips);
  AddList(jobs, ScreamPlans(EnemyVoice::kBlinker), bank.blinkerScreamClips);
  AddList(jobs, ScreamPlans(EnemyVoice::kBrute), bank.bruteScreamClips);
  AddList(jobs, SwingPlans(), bank.swingClips);

  // Longest first, so the threads finish together.
  std::sort(jobs.begin(), jobs.end(),
            [](const Job& a, const Job& b) { return a.plan.frames > b.plan.frames; });
  int threads = options.threads > 0
                    ? options.threads
                    : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  if (options.lengthsOnly) threads = 1;
  threads = std::min<int>(threads, static_cast<int>(jobs.size()));
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      *jobs[i].slot = Build(jobs[i].plan, options.lengthsOnly);
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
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

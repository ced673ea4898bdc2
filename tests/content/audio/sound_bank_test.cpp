#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/audio/sound_bank.h"
#include "content/audio/sound_effects.h"
#include "content/audio/sound_synth.h"
#include "engine/audio_mixer.h"

namespace game {
namespace {

// What a clip sounds like, coarsely: its energy in twelve bands two thirds of an octave apart
// (100 Hz to 16 kHz, in dB below the loudest band) and how its energy spreads over eight slices
// of its length. Two clips that sound alike are close in both.
struct Fingerprint {
  std::vector<float> bandsDb;
  std::vector<float> slices;
  float centroidHz = 0;
};

Fingerprint Print(const std::vector<float>& x) {
  Fingerprint f;
  double total = 0, weighted = 0;
  for (int b = 0; b < 12; ++b) {
    const float hz = 100.0f * std::exp2(static_cast<float>(b) * 0.67f);
    dsp::Svf svf;
    svf.Set(hz, 1.4f);
    double e = 0;
    for (float s : x) {
      const float y = svf.Band(s);
      e += static_cast<double>(y) * y;
    }
    f.bandsDb.push_back(static_cast<float>(10.0 * std::log10(e + 1e-9)));
    total += e;
    weighted += e * hz;
  }
  f.centroidHz = static_cast<float>(weighted / (total + 1e-12));
  const float loudest = *std::max_element(f.bandsDb.begin(), f.bandsDb.end());
  for (float& d : f.bandsDb) d -= loudest;
  const size_t n = x.size();
  double sum = 0;
  for (int k = 0; k < 8; ++k) {
    double e = 0;
    for (size_t i = n * k / 8; i < n * (k + 1) / 8; ++i) e += static_cast<double>(x[i]) * x[i];
    f.slices.push_back(static_cast<float>(e));
    sum += e;
  }
  for (float& s : f.slices) s = static_cast<float>(s / (sum + 1e-12));
  return f;
}

// 0 for the same sound; a few units apart for clips a listener tells apart at once.
float Distance(const Fingerprint& a, const Fingerprint& b) {
  double d = 0;
  for (size_t i = 0; i < a.bandsDb.size(); ++i) {
    const double diff = std::max(a.bandsDb[i], -60.0f) - std::max(b.bandsDb[i], -60.0f);
    d += diff * diff / 12.0;
  }
  double t = 0;
  for (size_t i = 0; i < a.slices.size(); ++i) {
    const double diff = (a.slices[i] - b.slices[i]) * 40.0;
    t += diff * diff / 8.0;
  }
  return static_cast<float>(std::sqrt(d + t));
}

std::vector<float> Samples(const engine::ClipRef& clip) {
  return engine::RenderClip(*clip);
}

class SoundBankTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { bank = new SoundBank(BuildSoundBank()); }
  static void TearDownTestSuite() {
    delete bank;
    bank = nullptr;
  }
  static SoundBank* bank;
};
SoundBank* SoundBankTest::bank = nullptr;

TEST_F(SoundBankTest, EveryFieldIsFilledAndEveryListHasVariants) {
  for (const engine::ClipRef& c :
       {bank->buttonClip, bank->scrollClip, bank->startingClip, bank->endingClip, bank->shieldClip,
        bank->lightningClip, bank->slowClip, bank->slowContinuedClip, bank->slowEnd,
        bank->gruntClip}) {
    ASSERT_NE(c, nullptr);
  }
  const std::map<std::string, const std::vector<engine::ClipRef>*> lists = {
      {"unarmed", &bank->unarmedHitClips}, {"claw", &bank->clawHitClips},
      {"dagger", &bank->daggerHitClips},   {"sword", &bank->swordHitClips},
      {"axe", &bank->axeHitClips},         {"polearm", &bank->polearmHitClips},
      {"thug", &bank->thugScreamClips},    {"blinker", &bank->blinkerScreamClips},
      {"brute", &bank->bruteScreamClips},  {"swing", &bank->swingClips}};
  for (const auto& [name, list] : lists) {
    EXPECT_GE(list->size(), 3u) << name;
    for (const auto& c : *list) ASSERT_NE(c, nullptr) << name;
  }
  EXPECT_EQ(bank->soundtrackList.size(), 9u);
}

TEST_F(SoundBankTest, EffectsAreAudibleWithinFullScaleAndEndQuietly) {
  for (const engine::ClipRef& clip : bank->Effects()) {
    SCOPED_TRACE(clip->Name());
    ASSERT_TRUE(clip->HasSound());
    const std::vector<float> x = Samples(clip);
    ASSERT_GT(x.size(), 1000u);
    for (float s : x) ASSERT_TRUE(std::isfinite(s));
    // Audible at the effects' common level, and within it.
    const float peak = dsp::Peak(x);
    EXPECT_LE(peak, kEffectsLevel);
    EXPECT_GE(peak, 0.3f * kEffectsLevel);
    EXPECT_GT(dsp::Rms(x), 0.02f * kEffectsLevel);
    // A loop has no end; a click or tick is all attack.
    if (clip == bank->slowContinuedClip || clip->LengthSeconds() < 0.25) continue;
    // The sound has died away before the clip ends, rather than being cut off: the last 40 ms
    // before the final fade hold little of the loudest 40 ms.
    const size_t w = 1764;
    float loudest = 0;
    for (size_t i = 0; i + w <= x.size(); i += w / 2) {
      loudest = std::max(loudest, dsp::Rms(std::span<const float>(x).subspan(i, w)));
    }
    const size_t fade = std::min<size_t>(1323, x.size() / 10);
    const float tail = dsp::Rms(std::span<const float>(x).subspan(x.size() - fade - w, w));
    EXPECT_LT(tail, 0.12f * loudest);
  }
}

TEST_F(SoundBankTest, NoTwoEffectsSoundTheSame) {
  const std::vector<engine::ClipRef> all = bank->Effects();
  std::vector<Fingerprint> prints;
  for (const auto& c : all) prints.push_back(Print(Samples(c)));
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = i + 1; j < all.size(); ++j) {
      EXPECT_GT(Distance(prints[i], prints[j]), 0.8f)
          << all[i]->Name() << " and " << all[j]->Name() << " sound alike";
      EXPECT_NE(all[i]->Name(), all[j]->Name());
    }
  }
}

TEST_F(SoundBankTest, WeaponKindsAreTellableApart) {
  // The typical hit of each weapon (the average of its fingerprints) is far from every other
  // weapon's typical hit.
  const std::vector<std::pair<std::string, const std::vector<engine::ClipRef>*>> kinds = {
      {"unarmed", &bank->unarmedHitClips}, {"claw", &bank->clawHitClips},
      {"dagger", &bank->daggerHitClips},   {"sword", &bank->swordHitClips},
      {"axe", &bank->axeHitClips},         {"polearm", &bank->polearmHitClips}};
  std::vector<Fingerprint> typical;
  for (const auto& [name, list] : kinds) {
    Fingerprint mean;
    for (const auto& c : *list) {
      const Fingerprint f = Print(Samples(c));
      if (mean.bandsDb.empty()) {
        mean = f;
        continue;
      }
      for (size_t i = 0; i < f.bandsDb.size(); ++i) mean.bandsDb[i] += f.bandsDb[i];
      for (size_t i = 0; i < f.slices.size(); ++i) mean.slices[i] += f.slices[i];
    }
    for (float& d : mean.bandsDb) d /= static_cast<float>(list->size());
    for (float& s : mean.slices) s /= static_cast<float>(list->size());
    typical.push_back(mean);
  }
  for (size_t a = 0; a < kinds.size(); ++a) {
    for (size_t b = a + 1; b < kinds.size(); ++b) {
      EXPECT_GT(Distance(typical[a], typical[b]), 2.0f)
          << kinds[a].first << " and " << kinds[b].first << " hits sound alike";
    }
  }
}

TEST_F(SoundBankTest, VoicesAndWeightsHaveTheirCharacter) {
  auto meanCentroid = [](const std::vector<engine::ClipRef>& list) {
    float sum = 0;
    for (const auto& c : list) sum += Print(Samples(c)).centroidHz;
    return sum / static_cast<float>(list.size());
  };
  // The brute roars low, the thug yells, the blinker shrieks.
  EXPECT_LT(meanCentroid(bank->bruteScreamClips), meanCentroid(bank->thugScreamClips));
  EXPECT_LT(meanCentroid(bank->thugScreamClips), meanCentroid(bank->blinkerScreamClips));
  // An axe lands heavier and duller than a dagger.
  EXPECT_LT(meanCentroid(bank->axeHitClips), meanCentroid(bank->daggerHitClips));

  // Hits are punchy: they reach most of their peak within 15 ms.
  for (const auto* list :
       {&bank->unarmedHitClips, &bank->daggerHitClips, &bank->swordHitClips, &bank->axeHitClips}) {
    for (const auto& clip : *list) {
      const std::vector<float> x = Samples(clip);
      const float early = dsp::Peak(std::span<const float>(x).first(661));
      EXPECT_GT(early, 0.6f * dsp::Peak(x)) << clip->Name();
    }
  }
  // A swing swells and fades: its loudest moment is well inside the clip.
  for (const auto& clip : bank->swingClips) {
    const Fingerprint f = Print(Samples(clip));
    EXPECT_LT(f.slices.front(), 0.2f) << clip->Name();
    EXPECT_LT(f.slices.back(), 0.2f) << clip->Name();
  }
}

TEST_F(SoundBankTest, SlowMotionLoopRunsOnWithoutASeam) {
  const std::vector<float> x = Samples(bank->slowContinuedClip);
  const size_t n = x.size();
  // The step from the last sample to the first is no bigger than the steps inside the loop,
  // and the curve keeps its slope across the join.
  std::vector<float> steps;
  for (size_t i = 1; i < n; ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
  std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
  const float typical = steps[steps.size() * 99 / 100];
  EXPECT_LE(std::fabs(x[0] - x[n - 1]), typical);
  const float slopeEnd = x[n - 1] - x[n - 2];
  const float slopeStart = x[1] - x[0];
  EXPECT_LE(std::fabs(slopeStart - slopeEnd), typical);
  // And the level around the join matches the level just before it.
  const float beforeJoin = dsp::Rms(std::span<const float>(x).subspan(n - 2205, 2205));
  const float afterJoin = dsp::Rms(std::span<const float>(x).first(2205));
  EXPECT_NEAR(afterJoin / beforeJoin, 1.0f, 0.35f);
}

TEST(SoundBankBuild, LengthsOnlyKnowsEveryLengthAndHoldsNoSound) {
  const SoundBank full = BuildSoundBank({.lengthsOnly = false, .threads = 2});
  const SoundBank light = BuildSoundBank({.lengthsOnly = true});
  const auto a = full.Effects();
  const auto b = light.Effects();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->Name(), b[i]->Name());
    EXPECT_EQ(a[i]->Frames(), b[i]->Frames()) << a[i]->Name();
    EXPECT_FALSE(b[i]->HasSound());
    EXPECT_EQ(b[i]->MemoryBytes(), 0u);
  }
  ASSERT_EQ(full.soundtrackList.size(), light.soundtrackList.size());
  for (size_t i = 0; i < full.soundtrackList.size(); ++i) {
    EXPECT_EQ(full.soundtrackList[i]->Frames(), light.soundtrackList[i]->Frames());
    EXPECT_FALSE(light.soundtrackList[i]->HasSound());
  }
}

TEST(SoundBankBuild, ThreadsDoNotChangeTheSound) {
  const SoundBank one = BuildSoundBank({.threads = 1});
  const SoundBank many = BuildSoundBank({.threads = 4});
  const auto a = one.Effects();
  const auto b = many.Effects();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(Samples(a[i]), Samples(b[i])) << a[i]->Name();
  }
}

// ---- the fight's mix ----------------------------------------------------------------------------

// Renders `seconds` of the mixer's output, as the audio thread does, block by block.
std::vector<float> Mix(engine::AudioMixer& mixer, double seconds) {
  const int frames = static_cast<int>(seconds * mixer.OutputRate());
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  for (int done = 0; done < frames; done += 512) {
    mixer.Render(out.data() + static_cast<size_t>(done) * 2, std::min(512, frames - done));
    mixer.Advance(0);
  }
  return out;
}

engine::AudioSourceId PlayOn(engine::AudioMixer& mixer, const engine::ClipRef& clip,
                             float volume = 1, float pitch = 1) {
  const engine::AudioSourceId id = mixer.CreateSource();
  mixer.SetClip(id, clip);
  mixer.SetVolume(id, volume);
  mixer.SetPitch(id, pitch);
  mixer.Play(id);
  return id;
}

float Db(float v) {
  return 20.0f * std::log10(std::max(v, 1e-9f));
}

// The loudest 50 ms of a stereo buffer, as RMS.
float LoudestRms(const std::vector<float>& stereo) {
  const size_t w = 2205 * 2;
  float loudest = 0;
  for (size_t i = 0; i + w <= stereo.size(); i += w / 2)
    loudest = std::max(loudest, dsp::Rms(std::span<const float>(stereo).subspan(i, w)));
  return loudest;
}

// A strike (its swing, then the hit and the enemy's scream as the dash lands) stands clearly
// above the soundtrack at its volume of 0.2, but by a few decibels, not by twenty.
TEST_F(SoundBankTest, AStrikeStandsAFewDecibelsAboveTheMusic) {
  engine::AudioMixer music;
  PlayOn(music, bank->soundtrackList[3], 0.2f);
  const std::vector<float> m = Mix(music, 6);
  const float musicDb = Db(dsp::Rms(std::span<const float>(m).subspan(m.size() / 3)));
  struct Strike {
    const std::vector<engine::ClipRef>* hits;
    const std::vector<engine::ClipRef>* screams;
  };
  for (const Strike& s : {Strike{&bank->unarmedHitClips, &bank->thugScreamClips},
                          Strike{&bank->axeHitClips, &bank->bruteScreamClips},
                          Strike{&bank->daggerHitClips, &bank->blinkerScreamClips}}) {
    engine::AudioMixer strike;
    PlayOn(strike, bank->swingClips[0]);
    Mix(strike, 0.05);
    PlayOn(strike, s.hits->front());
    PlayOn(strike, s.screams->front());
    const float strikeDb = Db(LoudestRms(Mix(strike, 1)));
    SCOPED_TRACE(s.hits->front()->Name());
    EXPECT_GT(strikeDb - musicDb, 4.0f) << "lost in the music";
    EXPECT_LT(strikeDb - musicDb, 12.0f) << "drowns the music";
  }
}

// The worst pile-up the fight makes, and more: every hit clip at once, twice over, slowed to
// 0.7 as in slowed time, on top of the loudest piece. The master bus holds it under -1 dBFS.
TEST_F(SoundBankTest, TwentyFourHitsAtOnceOverTheMusicStayUnderTheCeiling) {
  engine::AudioMixer mixer;
  mixer.SetMasterGain(kMixGain);  // as the game sets it
  PlayOn(mixer, bank->soundtrackList[8], 1.0f);
  Mix(mixer, 0.5);
  std::vector<engine::ClipRef> hits;
  for (const auto* list : {&bank->unarmedHitClips, &bank->clawHitClips, &bank->daggerHitClips,
                           &bank->swordHitClips, &bank->axeHitClips, &bank->polearmHitClips})
    hits.insert(hits.end(), list->begin(), list->end());
  ASSERT_GE(hits.size(), 12u);
  std::vector<float> raw;  // what the voices add up to before the master bus
  for (int i = 0; i < 24; ++i) {
    const engine::ClipRef& clip = hits[static_cast<size_t>(i) % hits.size()];
    PlayOn(mixer, clip, 1.0f, 0.7f);
  }
  const std::vector<float> out = Mix(mixer, 1.2);
  EXPECT_LE(dsp::Peak(out), 0.891251f);
  EXPECT_GT(dsp::Peak(out), 0.8f) << "the pile-up is loud, held at the ceiling";
}
}  // namespace
}  // namespace game

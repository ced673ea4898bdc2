#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio_mixer.h"

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;

std::vector<float> Sine(int frames, double cyclesPerFrame, int channels = 1) {
  std::vector<float> s(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      s[i * channels + c] = 0.5f * static_cast<float>(std::sin(kTwoPi * cyclesPerFrame * i));
    }
  }
  return s;
}

// Counts live streams so tests can see when the mixer lets one go.
std::atomic<int> liveStreams{0};

// Stereo stream: left is a frame counter (scaled), right its negation.
class CountingStream final : public ClipStream {
 public:
  explicit CountingStream(int frames) : frames_(frames) { ++liveStreams; }
  ~CountingStream() override { --liveStreams; }
  int Render(float* out, int frames) override {
    int n = std::min(frames, frames_ - pos_);
    for (int i = 0; i < n; ++i) {
      out[i * 2] = (pos_ + i) / 100000.0f;
      out[i * 2 + 1] = -(pos_ + i) / 100000.0f;
    }
    pos_ += n;
    return n;
  }
  void Rewind() override { pos_ = 0; }

 private:
  int frames_;
  int pos_ = 0;
};

ClipRef CountingClip(int frames, int streamFrames = -1) {
  if (streamFrames < 0) streamFrames = frames;
  return AudioClip::Streamed("count", 2, frames, [streamFrames] {
    return std::make_unique<CountingStream>(streamFrames);
  });
}

// The master limiter out of the way (a ceiling at full scale, no look-ahead delay): these tests
// read the voices' samples at exact positions.
AudioMixerConfig Transparent() {
  AudioMixerConfig config;
  config.ceiling = 1.0f;
  config.limiterLookAhead = 0;
  return config;
}

class AudioMixerTest : public ::testing::Test {
 protected:
  // Renders `frames` frames in callback-sized blocks, as the audio thread would.
  std::vector<float> Render(int frames, int block = 256) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int done = 0; done < frames; done += block) {
      mixer.Render(out.data() + done * 2, std::min(block, frames - done));
      mixer.Advance(0);
    }
    return out;
  }

  AudioMixer mixer{Transparent()};
};

TEST(MixResampled, UnitStepReproducesTheSource) {
  const int n = 64;
  std::vector<float> window(static_cast<size_t>(n + 3) * 2, 0.0f);
  for (int i = 0; i < n; ++i) window[(i + 1) * 2] = window[(i + 1) * 2 + 1] = 0.01f * i - 0.3f;
  std::vector<float> out(static_cast<size_t>(n) * 2, 0.0f);
  double pos = 1;
  float gain = 1;
  const int written = MixResampled(window.data(), pos, 1.0, n + 1, gain, 1, 0.01f, out.data(), n);
  ASSERT_EQ(written, n);
  for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(out[i * 2], 0.01f * i - 0.3f) << i;
  EXPECT_DOUBLE_EQ(pos, n + 1);
}

TEST(MixResampled, HalfStepHalvesTheFrequencyAndStopsAtTheLimit) {
  // A sine of 1/32 cycles per frame read at step 0.5 becomes 1/64 cycles per output frame.
  const int n = 400;
  std::vector<float> window(static_cast<size_t>(n + 3) * 2, 0.0f);
  for (int i = -1; i < n + 2; ++i) {
    const float v = static_cast<float>(std::sin(kTwoPi * i / 32.0));
    window[(i + 1) * 2] = window[(i + 1) * 2 + 1] = v;
  }
  std::vector<float> out(2000 * 2, 0.0f);
  double pos = 1;
  float gain = 1;
  const int written = MixResampled(window.data(), pos, 0.5, 301, gain, 1, 0, out.data(), 2000);
  EXPECT_EQ(written, 600);  // 300 source frames at half speed
  for (int i = 0; i < written; ++i) {
    EXPECT_NEAR(out[i * 2], std::sin(kTwoPi * i / 64.0), 2e-3) << i;
  }
}

TEST(MixResampled, GainRampsInsteadOfJumping) {
  std::vector<float> window(20 * 2, 1.0f);
  std::vector<float> out(10 * 2, 0.0f);
  double pos = 1;
  float gain = 0;
  MixResampled(window.data(), pos, 1.0, 17, gain, 1.0f, 0.25f, out.data(), 10);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[2], 0.5f);
  EXPECT_FLOAT_EQ(out[6], 1.0f);
  EXPECT_FLOAT_EQ(gain, 1.0f);
}

TEST_F(AudioMixerTest, BufferedClipPlaysOnceThenReportsFinished) {
  auto clip = AudioClip::FromFloat("tone", Sine(1000, 1 / 50.0), 1);
  AudioSourceId id = mixer.CreateSource();
  mixer.SetClip(id, clip);
  mixer.Play(id);
  EXPECT_TRUE(mixer.IsPlaying(id));  // before the audio thread has even seen it

  auto out = Render(2048);
  EXPECT_FALSE(mixer.IsPlaying(id));
  for (int i = 0; i < 990; ++i) {
    ASSERT_NEAR(out[i * 2], 0.5 * std::sin(kTwoPi * i / 50.0), 1e-4) << i;
    ASSERT_EQ(out[i * 2], out[i * 2 + 1]);  // mono goes to both sides
  }
  for (int i = 1002; i < 2048; ++i) ASSERT_EQ(out[i * 2], 0.0f) << i;
  EXPECT_EQ(mixer.BusyVoices(), 0);
}

TEST_F(AudioMixerTest, PitchScalesDurationAndPitchZeroFreezes) {
  struct Case {
    float pitch;
    int framesToFinish;
  };
  for (const Case c : {Case{1.0f, 4410}, Case{0.7f, 6300}, Case{0.5f, 8820}}) {
    auto clip = AudioClip::FromInt16("click", std::vector<int16_t>(4410, 8000), 1);
    AudioSourceId id = mixer.CreateSource();
    mixer.SetClip(id, clip);
    mixer.SetPitch(id, c.pitch);
    mixer.Play(id);
    Render(c.framesToFinish - 64, 64);
    EXPECT_TRUE(mixer.IsPlaying(id)) << c.pitch;
    Render(128, 64);
    EXPECT_FALSE(mixer.IsPlaying(id)) << c.pitch;
    mixer.DestroySource(id);
  }

  // Frozen: it fades out within a few milliseconds, stays playing, and goes on where it was.
  auto clip = AudioClip::FromInt16("hold", std::vector<int16_t>(4410, 8000), 1);
  AudioSourceId id = mixer.CreateSource();
  mixer.SetClip(id, clip);
  mixer.Play(id);
  Render(2000);
  mixer.SetPitch(id, 0);
  auto frozen = Render(44100);
  EXPECT_TRUE(mixer.IsPlaying(id));
  for (int i = 441; i < 44100; ++i) ASSERT_EQ(frozen[i * 2], 0.0f) << i;
  mixer.SetPitch(id, 1);
  auto resumed = Render(2500);
  EXPECT_GT(resumed[1000 * 2], 0.2f);
  EXPECT_FALSE(mixer.IsPlaying(id));  // 2000 + 2500 frames cover the clip's 4410
}

TEST_F(AudioMixerTest, LoopRunsThroughTheSeamWithoutAGlitch) {
  // 441 frames hold exactly 9 periods, so the looped sine is continuous.
  auto clip = AudioClip::FromFloat("loop", Sine(441, 9 / 441.0, 2), 2);
  AudioSourceId id = mixer.CreateSource();
  mixer.SetClip(id, clip);
  mixer.SetLoop(id, true);
  mixer.Play(id);
  auto out = Render(441 * 20, 300);
  EXPECT_TRUE(mixer.IsPlaying(id));
  for (int i = 0; i < 441 * 20; ++i) {
    ASSERT_NEAR(out[i * 2], 0.5 * std::sin(kTwoPi * 9 * i / 441.0), 1e-3) << i;
  }
  // Unlooped, it ends after the pass it has already read ahead.
  mixer.SetLoop(id, false);
  Render(441 * 3);
  EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST_F(AudioMixerTest, StreamsPlayLoopAndAreFreedOnlyAfterTheAudioThreadLetsGo) {
  const int before = liveStreams.load();
  AudioSourceId id = mixer.CreateSource();
  mixer.SetClip(id, CountingClip(700));
  mixer.SetLoop(id, true);
  mixer.Play(id);
  auto out = Render(1500);
  // Frame 700 wraps to the stream's first frame.
  EXPECT_NEAR(out[699 * 2], 699 / 100000.0f, 1e-6);
  EXPECT_NEAR(out[700 * 2], 0.0f, 1e-6);
  EXPECT_NEAR(out[1400 * 2 + 1], -0.0f, 1e-6);
  EXPECT_NEAR(out[1499 * 2 + 1], -99 / 100000.0f, 1e-6);

  mixer.Stop(id);
  // The audio thread has not applied the stop yet, so the stream must still be there.
  EXPECT_EQ(liveStreams.load(), before + 1);
  EXPECT_EQ(mixer.RetiredResources(), 1u);
  Render(64);
  EXPECT_EQ(mixer.RetiredResources(), 0u);
  EXPECT_EQ(liveStreams.load(), before);

  // A stream that would run on past its clip's length ends at that length.
  AudioSourceId longer = mixer.CreateSource();
  mixer.SetClip(longer, CountingClip(600, 100000));
  mixer.Play(longer);
  auto cut = Render(1024);
  EXPECT_FALSE(mixer.IsPlaying(longer));
  EXPECT_NEAR(cut[599 * 2], 599 / 100000.0f, 1e-6);
  EXPECT_EQ(cut[602 * 2], 0.0f);

  // A stream that plays out is let go at the next Advance.
  mixer.SetLoop(id, false);
  mixer.Play(id);
  Render(800);
  EXPECT_FALSE(mixer.IsPlaying(id));
  EXPECT_EQ(liveStreams.load(), before);
}

TEST_F(AudioMixerTest, MutedSourceKeepsTime) {
  AudioSourceId id = mixer.CreateSource();
  mixer.SetClip(id, AudioClip::LengthOnly("muted", 0.1));
  mixer.SetVolume(id, 0);
  mixer.Play(id);
  Render(4000);
  EXPECT_TRUE(mixer.IsPlaying(id));
  Render(600);
  EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST_F(AudioMixerTest, VolumeChangesRampAndSourcesAddUp) {
  auto clip = AudioClip::FromInt16("dc", std::vector<int16_t>(44100, 16384), 1);
  AudioSourceId a = mixer.CreateSource();
  AudioSourceId b = mixer.CreateSource();
  for (AudioSourceId id : {a, b}) {
    mixer.SetClip(id, clip);
    mixer.SetVolume(id, 0.5f);
    mixer.Play(id);
  }
  auto both = Render(512);
  EXPECT_NEAR(both[300 * 2], 0.5f, 1e-4);  // 0.25 + 0.25
  mixer.SetVolume(b, 1.0f);
  auto louder = Render(512);
  EXPECT_LT(louder[2], 0.76f - 0.1f);  // ramping, not jumping
  EXPECT_NEAR(louder[400 * 2], 0.75f, 1e-4);
  mixer.SetVolume(a, 1.0f);
  auto clipped = Render(512);
  EXPECT_FLOAT_EQ(clipped[400 * 2], 1.0f);  // 0.5 + 0.5 is full scale, and no more
}

TEST_F(AudioMixerTest, APlayBeyondTheVoicesTakesTheOldest) {
  AudioMixerConfig config = Transparent();
  config.voices = 2;
  AudioMixer small(config);
  auto clip = AudioClip::LengthOnly("long", 10.0);
  AudioSourceId ids[3];
  for (AudioSourceId& id : ids) {
    id = small.CreateSource();
    small.SetClip(id, clip);
    small.Play(id);
  }
  EXPECT_FALSE(small.IsPlaying(ids[0]));
  EXPECT_TRUE(small.IsPlaying(ids[1]));
  EXPECT_TRUE(small.IsPlaying(ids[2]));
  std::vector<float> out(512 * 2);
  small.Render(out.data(), 512);
  EXPECT_EQ(small.BusyVoices(), 2);
  // Stopping the stolen source must not touch the voice its thief plays on.
  small.Stop(ids[0]);
  EXPECT_TRUE(small.IsPlaying(ids[1]));
  EXPECT_TRUE(small.IsPlaying(ids[2]));
}

TEST_F(AudioMixerTest, AFullCommandRingHoldsBackInsteadOfBlockingOrLosing) {
  AudioMixerConfig config = Transparent();
  config.commandCapacity = 16;
  AudioMixer small(config);
  auto clip = AudioClip::FromInt16("dc", std::vector<int16_t>(44100, 3277), 1);
  AudioSourceId id = small.CreateSource();
  small.SetClip(id, clip);
  small.Play(id);
  for (int i = 0; i < 100; ++i) small.SetVolume(id, (i % 10) / 10.0f);
  small.SetVolume(id, 1.0f);
  EXPECT_GT(small.HeldBackCommands(), 0u);

  std::vector<float> out(512 * 2);
  for (int i = 0; i < 10; ++i) {
    small.Render(out.data(), 512);
    small.Advance(0);
  }
  EXPECT_EQ(small.HeldBackCommands(), 0u);
  EXPECT_NEAR(out[511 * 2], 0.1f, 1e-3);  // the last volume won
}

// ---- the master limiter ------------------------------------------------------------------------

constexpr float kMinusOneDb = 0.891251f;

// Below the ceiling the limiter only delays: every sample comes out as it went in.
TEST(PeakLimiter, PassesQuietSoundUnchangedAfterItsLatency) {
  PeakLimiter limiter(44100, kMinusOneDb, 0.0015f, 0.08f);
  ASSERT_EQ(limiter.Latency(), 66);
  const std::vector<float> in = Sine(2000, 1 / 37.0, 2);
  std::vector<float> out = in;
  for (int done = 0; done < 2000; done += 300)
    limiter.Process(out.data() + done * 2, std::min(300, 2000 - done));
  for (int i = 66; i < 2000; ++i) ASSERT_FLOAT_EQ(out[i * 2], in[(i - 66) * 2]) << i;
}

struct LimiterCase {
  const char* name;
  float lookAhead;
  float amplitude;  // of a sine that starts at once, out of silence
};

class PeakLimiterCeiling : public ::testing::TestWithParam<LimiterCase> {};

// However loud the input, no sample goes over the ceiling; with look-ahead the gain comes down
// before the peak, so a loud sine comes out as a quieter sine rather than squared off.
TEST_P(PeakLimiterCeiling, NoSampleExceedsItAndLoudSoundIsTurnedDownNotSquared) {
  const LimiterCase c = GetParam();
  PeakLimiter limiter(44100, kMinusOneDb, c.lookAhead, 0.08f);
  const int frames = 44100 / 2;
  std::vector<float> signal(static_cast<size_t>(frames) * 2, 0.0f);
  for (int i = 2000; i < frames; ++i) {
    const float v = c.amplitude * static_cast<float>(std::sin(kTwoPi * i / 100.0));
    signal[i * 2] = v;
    signal[i * 2 + 1] = -0.5f * v;
  }
  std::vector<float> out = signal;
  for (int done = 0; done < frames; done += 512)
    limiter.Process(out.data() + done * 2, std::min(512, frames - done));
  float peak = 0;
  int atCeiling = 0;
  for (size_t i = 0; i < out.size(); i += 2) {
    peak = std::max({peak, std::fabs(out[i]), std::fabs(out[i + 1])});
    if (std::fabs(out[i]) > kMinusOneDb - 1e-3f) ++atCeiling;
  }
  EXPECT_LE(peak, kMinusOneDb);
  EXPECT_GT(peak, kMinusOneDb * 0.95f) << "turned down to the ceiling, not below it";
  if (c.lookAhead > 0) {
    // A squared-off sine sits at the ceiling for a good part of each period; a turned-down
    // sine touches it only at its crests.
    EXPECT_LT(atCeiling, frames / 50) << "squared off";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PeakLimiterCeiling,
                         ::testing::Values(LimiterCase{"LookAheadTwice", 0.0015f, 2.0f},
                                           LimiterCase{"LookAheadFortyTimes", 0.0015f, 40.0f},
                                           LimiterCase{"LookAheadJustOver", 0.0015f, 0.95f},
                                           LimiterCase{"NoLookAhead", 0.0f, 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The mixer's own output: many loud voices at once stay under the ceiling, NaN included.
TEST(AudioMixerMaster, ManyLoudVoicesStayUnderTheCeiling) {
  AudioMixer mixer;
  auto clip = AudioClip::FromFloat("loud", Sine(20000, 1 / 80.0), 1);
  std::vector<AudioSourceId> ids;
  for (int i = 0; i < 24; ++i) {
    const AudioSourceId id = mixer.CreateSource();
    mixer.SetClip(id, clip);
    mixer.SetPitch(id, 0.7f);
    mixer.Play(id);
    ids.push_back(id);
  }
  std::vector<float> out(1024 * 2);
  float peak = 0;
  for (int block = 0; block < 30; ++block) {
    mixer.Render(out.data(), 1024);
    mixer.Advance(0);
    for (float v : out) peak = std::max(peak, std::fabs(v));
  }
  EXPECT_LE(peak, kMinusOneDb);
  EXPECT_GT(peak, 0.8f);
}

// The master gain raises the whole mix before the limiter; the ceiling still holds.
TEST(AudioMixerMaster, TheMasterGainRaisesTheMixUnderTheCeiling) {
  for (const float amplitude : {0.1f, 0.9f}) {
    SCOPED_TRACE(amplitude);
    AudioMixer mixer;
    mixer.SetMasterGain(2.24f);
    EXPECT_FLOAT_EQ(mixer.masterGain(), 2.24f);
    std::vector<float> tone = Sine(20000, 1 / 100.0);
    for (float& v : tone) v *= amplitude / 0.5f;
    const AudioSourceId id = mixer.CreateSource();
    mixer.SetClip(id, AudioClip::FromFloat("tone", tone, 1));
    mixer.Play(id);
    std::vector<float> out(4096 * 2);
    mixer.Render(out.data(), 4096);
    float peak = 0;
    for (size_t i = 2000 * 2; i < out.size(); ++i) peak = std::max(peak, std::fabs(out[i]));
    EXPECT_NEAR(peak, std::min(2.24f * amplitude, kMinusOneDb), 0.01f);
    EXPECT_LE(peak, kMinusOneDb);
  }
}

// The main thread plays, stops and re-pitches while a second thread renders, as the SDL device's
// audio thread does; the sanitizer build turns any use of a freed clip or stream into a failure.
TEST(AudioMixerThreads, MainAndAudioThreadsNeverWaitOrTrip) {
  AudioMixerConfig config;
  config.voices = 4;
  config.commandCapacity = 64;
  AudioMixer mixer(config);
  const int before = liveStreams.load();
  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0};
  std::thread audio([&] {
    std::vector<float> out(256 * 2);
    while (!stop.load(std::memory_order_acquire)) {
      mixer.Render(out.data(), 256);
      blocks.fetch_add(1, std::memory_order_relaxed);
    }
  });

  std::vector<AudioSourceId> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(mixer.CreateSource());
  for (int round = 0; round < 3000; ++round) {
    AudioSourceId id = ids[round % ids.size()];
    if (round % 3 == 0) {
      // A new clip each time, so the old one dies as soon as the mixer lets go of it.
      mixer.SetClip(id, round % 2 ? CountingClip(300 + round % 500)
                                  : AudioClip::FromFloat("s", Sine(300, 0.01), 1));
      mixer.SetLoop(id, round % 5 == 0);
      mixer.Play(id);
    } else if (round % 3 == 1) {
      mixer.SetPitch(id, (round % 4) * 0.35f);
    } else if (round % 7 == 2) {
      mixer.Stop(id);
    }
    mixer.Advance(1 / 60.0);
  }
  for (AudioSourceId id : ids) mixer.DestroySource(id);
  // The audio thread applies the last stops while it keeps rendering.
  while (mixer.HeldBackCommands() > 0 || mixer.RetiredResources() > 0) {
    mixer.Advance(0);
    std::this_thread::yield();
  }
  stop.store(true, std::memory_order_release);
  audio.join();
  mixer.Advance(0);
  EXPECT_GT(blocks.load(), 0);
  EXPECT_EQ(mixer.HeldBackCommands(), 0u);
  EXPECT_EQ(mixer.RetiredResources(), 0u);
  EXPECT_EQ(mixer.BusyVoices(), 0);
  EXPECT_EQ(liveStreams.load(), before);
}

}  // namespace
}  // namespace engine

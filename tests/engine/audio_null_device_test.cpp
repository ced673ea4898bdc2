/*
 * Checks an audio device whose playback is simulated by a clock: positions move when Advance is
 * called, so the tests step it in sixtieths of a second and read back the playing flag, the
 * position and the play history. Each fixture test starts with its own device and a one-second
 * clip. Sources are addressed by id, and calls with the id of a destroyed source have no effect.
 * The last test goes through the factory instead of the fixture.
 */
#include <gtest/gtest.h>

#include "engine/audio_device.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class NullAudioDeviceTest : public ::testing::Test {
 protected:
  // Steps the fixed clock like the engine's frames do.
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame before the cast truncates, so 0.9 s gives 54 frames
    // even if the division lands just below 54.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) device.Advance(kFrame);
  }

  NullAudioDevice device;
  ClipRef oneSecond = AudioClip::LengthOnly("one", 1.0);
};

TEST_F(NullAudioDeviceTest, PlayingLastsTheClipLengthScaledByPitch) {
  struct Case {
    float pitch;
    double runFor;
    bool playing;
  };
  // The times sit on either side of the expected end. At pitch 0.7, 1.35 s covers 0.945 s of the
  // clip and 1.5 s covers 1.05 s.
  const Case cases[] = {
      {1.0f, 0.9, true},  {1.0f, 1.1, false},  // plays out at its length
      {0.7f, 1.35, true}, {0.7f, 1.5, false},  // slowed: 1 / 0.7 ≈ 1.43 s
      {0.0f, 30.0, true},                      // paused: frozen, still playing
  };
  for (const Case& c : cases) {
    // A fresh source per case keeps pitch and position from leaking into the next one; the device
    // and its clock are shared by all cases.
    AudioSourceId id = device.CreateSource();
    device.SetClip(id, oneSecond);
    device.SetPitch(id, c.pitch);
    device.Play(id);
    Run(c.runFor);
    EXPECT_EQ(device.IsPlaying(id), c.playing) << "pitch " << c.pitch << " after " << c.runFor;
    device.DestroySource(id);
  }
}

TEST_F(NullAudioDeviceTest, PitchZeroFreezesAndResumesWhereItStopped) {
  AudioSourceId id = device.CreateSource();
  device.SetClip(id, oneSecond);
  device.Play(id);
  Run(0.5);
  device.SetPitch(id, 0);
  Run(5.0);
  ASSERT_TRUE(device.IsPlaying(id));
  EXPECT_NEAR(device.Inspect(id)->position, 0.5, 1e-6);
  device.SetPitch(id, 1);
  // The position goes from 0.5 to 0.95, still inside the clip; the next 0.1 s takes it to 1.05,
  // past the end.
  Run(0.45);
  EXPECT_TRUE(device.IsPlaying(id));
  Run(0.1);
  EXPECT_FALSE(device.IsPlaying(id));
}

TEST_F(NullAudioDeviceTest, LoopKeepsPlayingUntilStoppedOrUnlooped) {
  AudioSourceId id = device.CreateSource();
  device.SetClip(id, oneSecond);
  device.SetLoop(id, true);
  device.Play(id);
  Run(10.25);
  ASSERT_TRUE(device.IsPlaying(id));
  // Ten full passes are taken off the position: 10.25 - 10 = 0.25.
  EXPECT_NEAR(device.Inspect(id)->position, 0.25, 1e-6);

  // Unlooping lets the current pass finish.
  device.SetLoop(id, false);
  // From 0.25 this reaches 0.95, and the 0.1 s after it crosses the end of the pass, which no
  // longer wraps.
  Run(0.7);
  EXPECT_TRUE(device.IsPlaying(id));
  Run(0.1);
  EXPECT_FALSE(device.IsPlaying(id));

  device.SetLoop(id, true);
  device.Play(id);
  device.Stop(id);
  EXPECT_FALSE(device.IsPlaying(id));
}

TEST_F(NullAudioDeviceTest, PlayRestartsAndSetClipStops) {
  AudioSourceId id = device.CreateSource();
  device.SetClip(id, oneSecond);
  device.Play(id);
  Run(0.8);
  device.Play(id);  // from the start again
  // Without the restart the position would be 1.6 and the one-second clip would be over.
  Run(0.8);
  EXPECT_TRUE(device.IsPlaying(id));

  // No time passes between these calls, so it is the change of clip itself that ends the sound.
  device.SetClip(id, AudioClip::LengthOnly("other", 2.0));
  EXPECT_FALSE(device.IsPlaying(id));
  device.SetClip(id, nullptr);
  device.Play(id);
  EXPECT_FALSE(device.IsPlaying(id));

  // A clip without length has played out at once.
  device.SetClip(id, AudioClip::LengthOnly("empty", 0.0));
  device.Play(id);
  EXPECT_FALSE(device.IsPlaying(id));
}

TEST_F(NullAudioDeviceTest, HistoryTellsWhatPlayedWhenAndHow) {
  AudioSourceId hits = device.CreateSource();
  AudioSourceId music = device.CreateSource();
  device.SetClip(hits, oneSecond);
  device.SetClip(music, AudioClip::LengthOnly("piece", 60.0));
  device.SetVolume(music, 0.2f);
  device.Play(music);
  Run(1.0);
  device.SetPitch(hits, 0.7f);
  device.Play(hits);

  // Records follow the order of the Play calls, not of source creation: music was created second
  // but played first. Each holds the settings in force at its Play.
  const auto& history = device.History();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].clip, "piece");
  EXPECT_EQ(history[0].source, music);
  EXPECT_DOUBLE_EQ(history[0].time, 0.0);
  EXPECT_FLOAT_EQ(history[0].volume, 0.2f);
  EXPECT_EQ(history[1].clip, "one");
  // The clock has summed 60 steps of 1/60, so the time is compared with a tolerance; the first
  // play came before any step and is exactly 0.
  EXPECT_NEAR(history[1].time, 1.0, 1e-9);
  EXPECT_FLOAT_EQ(history[1].pitch, 0.7f);
}

TEST_F(NullAudioDeviceTest, AHistoryOfDaysOfPlayKeepsOnlyTheLatestPlays) {
  // A headless session plays a sound every few frames for as long as it runs.
  AudioSourceId id = device.CreateSource();
  device.SetClip(id, oneSecond);
  constexpr int kPlays = 200000;
  for (int i = 0; i < kPlays; ++i) {
    // The pitch cycles through 0, 0.5, 1 and 1.5 to mark each record. The last play, i = 199999,
    // has 1.5 and the one before it 1.
    device.SetPitch(id, static_cast<float>(i % 4) * 0.5f);
    device.Play(id);
  }
  const auto& history = device.History();
  ASSERT_GE(history.size(), NullAudioDevice::kHistoryLimit);
  // The upper bound is twice the limit, which leaves room to drop old records in batches rather
  // than one per play.
  EXPECT_LE(history.size(), 2 * NullAudioDevice::kHistoryLimit);
  EXPECT_FLOAT_EQ(history.back().pitch, static_cast<float>((kPlays - 1) % 4) * 0.5f)
      << "the latest play is the last record";
  EXPECT_FLOAT_EQ(history[history.size() - 2].pitch, static_cast<float>((kPlays - 2) % 4) * 0.5f);
}

TEST_F(NullAudioDeviceTest, ValuesAreClampedAndGoneSourcesAnswerStopped) {
  AudioSourceId id = device.CreateSource();
  device.SetVolume(id, 3.0f);
  device.SetPitch(id, -1.0f);
  EXPECT_FLOAT_EQ(device.Inspect(id)->volume, 1.0f);
  EXPECT_FLOAT_EQ(device.Inspect(id)->pitch, 0.0f);

  device.SetClip(id, oneSecond);
  device.Play(id);
  device.DestroySource(id);
  EXPECT_FALSE(device.IsPlaying(id));
  EXPECT_EQ(device.Inspect(id), nullptr);
  device.Play(id);  // a gone source ignores calls
  EXPECT_FALSE(device.IsPlaying(id));
  // The next source gets a different id, so a stale one doesn't reach it.
  EXPECT_NE(device.CreateSource(), id);
}

TEST(AudioDeviceChoice, NullBackendOpensNothing) {
  std::string error;
  auto device = CreateAudioDevice(AudioBackend::kNull, &error);
  ASSERT_NE(device, nullptr);
  EXPECT_STREQ(device->BackendName(), "null");
  EXPECT_TRUE(error.empty());
}

}  // namespace
}  // namespace engine

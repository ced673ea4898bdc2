// The audio source component over the engine's device: values handed over late, playing by the
// clock, and what destroying or replacing the device does.

#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "support/quiet_engine.h"

namespace engine {
namespace {

// A float, unlike the double step in the device's own tests, and handed to Engine::Step, which
// moves the device's clock along.
constexpr float kFrame = 1.0f / 60.0f;

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() { engine_ = std::make_unique<Engine>(testsupport::QuietOptions()); }
  std::unique_ptr<Engine> engine_;
};

TEST_F(AudioSourceTest, PlaysItsClipOnTheEnginesDeviceUntilTheClipEnds) {
  AudioSource& s = engine_->CreateObject("S").AddComponent<AudioSource>();
  s.SetVolume(0.5f);
  s.SetPitch(2);
  s.SetClip(AudioClip::LengthOnly("beep", 0.5));
  // Setting a clip does not start it; that takes Play.
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  NullAudioDevice* device = AudioSource::NullDevice(*engine_);
  ASSERT_NE(device, nullptr);
  // Volume and pitch were set before Play, so this shows that earlier settings have reached the
  // device by then.
  const auto* view = device->Inspect(s.sourceId());
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(view->volume, 0.5f);
  EXPECT_FLOAT_EQ(view->pitch, 2);
  // Half a second of clip at pitch 2 lasts a quarter of a second.
  for (int i = 0; i < 14; ++i) engine_->Step(kFrame);
  EXPECT_TRUE(s.isPlaying());
  // The end falls at frame 15. The checks are made after 14 frames (0.233 s) and 16 (0.267 s), so
  // float rounding at 0.25 s can't decide the result.
  for (int i = 0; i < 2; ++i) engine_->Step(kFrame);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, LoopsAndStops) {
  AudioSource& s = engine_->CreateObject("S").AddComponent<AudioSource>();
  s.SetClip(AudioClip::LengthOnly("hum", 0.1));
  s.SetLoop(true);
  s.Play();
  // One second is ten passes of the 0.1 s clip.
  for (int i = 0; i < 60; ++i) engine_->Step(kFrame);
  EXPECT_TRUE(s.isPlaying());
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  // Stop ends the sound but leaves the loop setting for the next Play.
  EXPECT_TRUE(s.loop());
}

TEST_F(AudioSourceTest, ValuesAreClampedAndStopWithoutAClipIsHarmless) {
  AudioSource& s = engine_->CreateObject("S").AddComponent<AudioSource>();
  s.Stop();
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  s.SetVolume(3);
  s.SetPitch(-1);
  EXPECT_FLOAT_EQ(s.volume(), 1);
  EXPECT_FLOAT_EQ(s.pitch(), 0);
  // The component limits pitch at both ends, to the range 0 to 4.
  s.SetPitch(9);
  EXPECT_FLOAT_EQ(s.pitch(), 4);
}

TEST_F(AudioSourceTest, DestroyingTheSourceStopsItsSound) {
  GameObject& object = engine_->CreateObject("S");
  AudioSource& s = object.AddComponent<AudioSource>();
  s.SetClip(AudioClip::LengthOnly("long", 10));
  s.Play();
  // The id is copied now because the component is gone after the step below, while the engine's
  // device lives on and can still be asked about it.
  const AudioSourceId id = s.sourceId();
  NullAudioDevice* device = AudioSource::NullDevice(*engine_);
  engine_->Destroy(object);
  // Destruction waits for the end of a frame, so the source is released during this step.
  engine_->Step(kFrame);
  EXPECT_EQ(device->Inspect(id), nullptr);
  EXPECT_FALSE(device->IsPlaying(id));
}

TEST_F(AudioSourceTest, ANewDeviceTakesOverTheSourcesSettings) {
  AudioSource& s = engine_->CreateObject("S").AddComponent<AudioSource>();
  s.SetClip(AudioClip::LengthOnly("a", 1));
  s.SetVolume(0.25f);
  s.Play();
  // The old device is replaced here, so pointers to it must not be used afterwards; the view below
  // is fetched through NullDevice again, with the id the source has now.
  AudioSource::InstallDevice(*engine_, std::make_unique<NullAudioDevice>());
  EXPECT_FALSE(s.isPlaying()) << "the old device's sound went with it";
  // Neither the clip nor the volume is set again: the component keeps them itself and passes them
  // to the new device.
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  const auto* view = AudioSource::NullDevice(*engine_)->Inspect(s.sourceId());
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(view->volume, 0.25f);
  EXPECT_EQ(view->clip->Name(), "a");
}

TEST_F(AudioSourceTest, TheMixsGainCarriesOverToANewDevice) {
  // The gain is set for the engine, with no source present, and may go above 1, unlike a source's
  // volume.
  AudioSource::SetMasterGain(*engine_, 2.24f);
  EXPECT_FLOAT_EQ(AudioSource::Device(*engine_).masterGain(), 2.24f);
  AudioSource::InstallDevice(*engine_, std::make_unique<NullAudioDevice>());
  EXPECT_FLOAT_EQ(AudioSource::Device(*engine_).masterGain(), 2.24f);
}

}  // namespace
}  // namespace engine

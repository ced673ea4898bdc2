#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "content/audio/music_pieces.h"
#include "content/audio/sound_synth.h"

namespace game {
namespace {

constexpr int kRate = engine::kAudioClipRate;

// Left and right averaged, `seconds` from `from`.
std::vector<float> RenderMono(const engine::AudioClip& clip, double from, double seconds) {
  auto stream = clip.OpenStream();
  std::vector<float> block(4096 * 2);
  std::vector<float> mono;
  const auto skip = static_cast<int64_t>(from * kRate);
  const auto want = static_cast<int64_t>(seconds * kRate);
  int64_t at = 0;
  while (at < skip + want) {
    const int got = stream->Render(block.data(), 4096);
    for (int i = 0; i < got; ++i, ++at) {
      if (at >= skip && at < skip + want) mono.push_back(0.5f * (block[i * 2] + block[i * 2 + 1]));
    }
    if (got < 4096) break;
  }
  return mono;
}

TEST(Soundtrack, NinePiecesOfFiniteLengthStreamedInStereo) {
  for (int i = 0; i < kSoundtrackPieces; ++i) {
    const engine::ClipRef clip = MakeSoundtrackClip(i);
    SCOPED_TRACE(clip->Name());
    EXPECT_EQ(clip->GetKind(), engine::AudioClip::Kind::kStreamed);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->MemoryBytes(), 0u);
    EXPECT_GE(clip->LengthSeconds(), 40.0);
    EXPECT_LE(clip->LengthSeconds(), 90.0);
    const auto song = ComposeSoundtrackPiece(i);
    EXPECT_EQ(song->sections.front(), "intro");
    EXPECT_EQ(song->sections.back(), "outro");
  }
}

TEST(Soundtrack, APieceStreamsExactlyItsLengthAndRingsOutToSilence) {
  // The hardest piece's style, played fast so the whole song renders quickly.
  MusicStyle style = SoundtrackStyle(8);
  style.bpm = 240;
  style.targetSeconds = 20;
  const engine::ClipRef clip = MakeSongClip(std::make_shared<const Song>(ComposeSong(style)));
  auto stream = clip->OpenStream();
  std::vector<float> block(8192 * 2);
  int64_t total = 0;
  float peak = 0;
  std::vector<float> ending;
  for (;;) {
    const int got = stream->Render(block.data(), 8192);
    for (int i = 0; i < got * 2; ++i) {
      ASSERT_TRUE(std::isfinite(block[i]));
      peak = std::max(peak, std::fabs(block[i]));
    }
    total += got;
    if (total > clip->Frames() - kRate) {
      for (int i = 0; i < got; ++i) ending.push_back(block[i * 2]);
    }
    if (got < 8192) break;
  }
  EXPECT_EQ(total, clip->Frames());
  EXPECT_EQ(stream->Render(block.data(), 16), 0);
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.3f);
  // The last half second holds only the fading ring-out of the final chord.
  const auto last = std::span<const float>(ending).last(kRate / 2);
  EXPECT_LT(dsp::Rms(last), 0.01f);
}

// A piece ends on its own tail: what follows its last audible moment (above -40 dB, far under
// anything heard at the soundtrack's volume of 0.2) is at most a quarter second, so with the
// hand-over to the next piece (a frame and an audio callback) no gap reaches 0.3 s. And it is
// faded, not cut: its very end is silent.
TEST(Soundtrack, APieceEndsOnItsTailWithoutALongSilence) {
  for (int index : {0, 4, 8}) {
    SCOPED_TRACE(index);
    MusicStyle style = SoundtrackStyle(index);
    style.bpm = 480;  // the shortest song the style makes, quick to render
    style.targetSeconds = 10;
    const engine::ClipRef clip = MakeSongClip(std::make_shared<const Song>(ComposeSong(style)));
    const std::vector<float> x = RenderMono(*clip, 0, clip->LengthSeconds() + 1);
    ASSERT_EQ(static_cast<int64_t>(x.size()), clip->Frames());
    size_t last = 0;
    for (size_t i = 0; i < x.size(); ++i)
      if (std::fabs(x[i]) > 0.01f) last = i;
    const double quiet = static_cast<double>(x.size() - last) / kRate;
    EXPECT_LT(quiet, 0.25) << "seconds of near-silence at the end";
    EXPECT_LT(dsp::Rms(std::span<const float>(x).last(kRate / 100)), 0.0005f) << "cut off";
  }
}

TEST(Soundtrack, RewindPlaysThePieceAgainFromItsStart) {
  const engine::ClipRef clip = MakeSoundtrackClip(5);
  auto stream = clip->OpenStream();
  std::vector<float> first(44100 * 2), again(44100 * 2);
  ASSERT_EQ(stream->Render(first.data(), 44100), 44100);
  stream->Render(again.data(), 20000);
  stream->Rewind();
  ASSERT_EQ(stream->Render(again.data(), 44100), 44100);
  EXPECT_EQ(first, again);
  // A second copy of the clip plays the same piece.
  auto other = clip->OpenStream();
  other->Render(again.data(), 44100);
  EXPECT_EQ(first, again);
}

TEST(Soundtrack, MenuPiecesAreCalmAndLaterPiecesFasterAndHarder) {
  std::vector<float> bpm, loudness;
  for (int i = 0; i < kSoundtrackPieces; ++i) {
    const auto song = ComposeSoundtrackPiece(i);
    const engine::ClipRef clip = MakeSongClip(song);
    // The first groove after the intro (four bars).
    const double bar = 4 * 60.0 / song->style.bpm;
    const std::vector<float> x = RenderMono(*clip, 4 * bar, 4 * bar);
    for (float s : x) ASSERT_LE(std::fabs(s), 1.0f);
    bpm.push_back(song->style.bpm);
    loudness.push_back(20.0f * std::log10(dsp::Rms(x) + 1e-9f));
    EXPECT_GT(dsp::Rms(x), 0.03f) << clip->Name();
  }
  for (int i = 1; i < kSoundtrackPieces; ++i) EXPECT_GT(bpm[i], bpm[i - 1]) << i;
  // The three menu pieces against the three hardest fight pieces.
  for (int calm = 0; calm < 3; ++calm) {
    for (int hard = 6; hard < 9; ++hard) {
      EXPECT_GT(loudness[hard], loudness[calm] + 2.0f) << calm << " vs " << hard;
    }
  }
}

}  // namespace
}  // namespace game

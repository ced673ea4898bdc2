/*
 * Encodes a few samples to WAV bytes and reads the header fields and samples back at fixed
 * offsets, then checks that a failed write names its path in the error.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio_wav.h"

namespace engine {
namespace {

// Little-endian. The top byte is made unsigned before the shift, since shifting it as an int could
// reach the sign bit.
uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// The cast restores the sign: bytes 01 80 give -32767.
int16_t Read16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

TEST(AudioWav, HeaderAndSamplesAreWhatPlayersExpect) {
  const std::vector<float> stereo = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f};
  const std::vector<uint8_t> wav = EncodeWav(stereo, 2);
  ASSERT_EQ(wav.size(), 44u + stereo.size() * 2);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(Read32(wav, 4), wav.size() - 8);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(Read16(wav, 22), 2);           // channels
  EXPECT_EQ(Read32(wav, 24), 44100u);      // rate
  EXPECT_EQ(Read32(wav, 28), 44100u * 4);  // bytes per second
  EXPECT_EQ(Read16(wav, 34), 16);          // bits
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  EXPECT_EQ(Read32(wav, 40), stereo.size() * 2);
  // Full scale maps to ±32767; anything beyond is clamped rather than wrapped.
  const int16_t expected[] = {0, 32767, -32767, 16384, 32767, -32767};
  for (size_t i = 0; i < stereo.size(); ++i) EXPECT_EQ(Read16(wav, 44 + i * 2), expected[i]) << i;
}

TEST(AudioWav, WritingToAMissingFolderReportsWhy) {
  std::string error;
  const auto clip = AudioClip::FromFloat("c", {0.1f, 0.2f}, 1);
  EXPECT_FALSE(WriteWavFile("/nonexistent-folder/c.wav", *clip, &error));
  EXPECT_NE(error.find("/nonexistent-folder/c.wav"), std::string::npos);
}

}  // namespace
}  // namespace engine

/*
 * Turns interleaved float samples into a 16-bit PCM WAV image in memory, a 44-byte header followed
 * by the samples, and can render a clip and write that image to a file.
 */
#include "engine/audio_wav.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

// Little-endian writer over a buffer sized up front.
struct Writer {
  // Must already hold every byte to be written, since the writer indexes into it and never grows
  // it.
  std::vector<uint8_t>& out;
  size_t at = 0;
  void U16(uint32_t v) {
    // The low byte goes first: 0x1234 is stored as 0x34, 0x12.
    out[at++] = static_cast<uint8_t>(v & 0xff);
    out[at++] = static_cast<uint8_t>((v >> 8) & 0xff);
  }
  void U32(uint32_t v) {
    U16(v & 0xffff);
    U16(v >> 16);
  }
  void Tag(const char* tag) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(tag[i]);
  }
};

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<float>& interleaved, int channels, int rate) {
  // Two bytes a sample: 4 floats give 8 data bytes and 52 bytes in all.
  const auto dataBytes = static_cast<uint32_t>(interleaved.size() * 2);
  std::vector<uint8_t> bytes(44 + static_cast<size_t>(dataBytes));
  Writer w{bytes};
  w.Tag("RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes, hence 36 and not 44.
  w.U32(36 + dataBytes);
  w.Tag("WAVE");
  w.Tag("fmt ");
  w.U32(16);
  w.U16(1);  // PCM
  w.U16(static_cast<uint32_t>(channels));
  w.U32(static_cast<uint32_t>(rate));
  w.U32(static_cast<uint32_t>(rate * channels * 2));
  w.U16(static_cast<uint32_t>(channels * 2));
  w.U16(16);
  w.Tag("data");
  w.U32(dataBytes);
  for (float x : interleaved) {
    const float c = std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f);
    // Full scale is symmetric: 1 becomes 32767 and -1 becomes -32767.
    w.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  return bytes;
}

bool WriteWavFile(const std::string& path, const AudioClip& clip, std::string* error) {
  const std::vector<uint8_t> bytes = EncodeWav(RenderClip(clip), clip.Channels());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file)
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  // One test covers a failed open and a failed write, as both leave the stream in a failed state.
  if (!file) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace engine

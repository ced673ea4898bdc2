// The wave strings: any text is either a well-formed wave or the check names what is wrong,
// and both checks agree; a text of the right length splits into its two sides and writes back
// as itself when well-formed. The first bytes also seed a drawn wave at a variety from 0 to
// 1000: it is well-formed, starts every group of five slots with an enemy, keeps the left side
// to ten enemies and sends only thugs at the lowest variety.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "combat/wave_string.h"
#include "engine/random.h"
#include "fuzz_check.h"

namespace {

int Enemies(const std::array<char, game::kWaveSlots>& side) {
  int n = 0;
  for (char c : side) n += c != '0';
  return n;
}

void CheckText(std::string_view text) {
  const std::string problem = game::CheckWaveString(text);
  FUZZ_REQUIRE(problem.empty() == game::IsWellFormedWave(text));
  const auto sides = game::ReadWaveSides(text);
  FUZZ_REQUIRE(sides.has_value() == (text.size() == static_cast<size_t>(game::kWaveStringLength)));
  if (!sides) return;
  const std::string written = game::WriteWaveString(*sides);
  FUZZ_REQUIRE(game::ReadWaveSides(written) == sides);
  for (size_t i = 0; i < written.size(); ++i) {
    const bool separator = i >= game::kWaveSlots && i < game::kWaveSlots + 3;
    FUZZ_REQUIRE(separator ? written[i] == " | "[i - game::kWaveSlots] : written[i] == text[i]);
  }
  if (problem.empty()) FUZZ_REQUIRE(written == text);
}

void CheckDrawn(const uint8_t* data) {
  uint64_t seed;
  uint32_t pick;
  std::memcpy(&seed, data, sizeof seed);
  std::memcpy(&pick, data + sizeof seed, sizeof pick);
  const float variety = static_cast<float>(pick % 100001u) / 100.0f;
  engine::Random random(seed);
  const std::string wave = game::DrawWaveString(random, variety);
  FUZZ_REQUIRE(game::CheckWaveString(wave).empty());
  const auto sides = game::ReadWaveSides(wave);
  FUZZ_REQUIRE(sides);
  for (size_t slot = 0; slot < game::kWaveSlots; slot += 5)
    FUZZ_REQUIRE(sides->left[slot] != '0' && sides->right[slot] != '0');
  FUZZ_REQUIRE(Enemies(sides->left) >= 4 && Enemies(sides->left) <= 10);
  FUZZ_REQUIRE(Enemies(sides->right) >= 4);
  if (variety < 0.1f)
    for (char c : wave) FUZZ_REQUIRE(c == '0' || c == '1' || c == ' ' || c == '|');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (size >= 12) CheckDrawn(data);
  return 0;
}

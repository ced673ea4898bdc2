#pragma once
// The wave strings of the wave director: 43 characters describing one wave on both sides of
// the street, 20 letters for the left side from the farthest slot to the nearest, " | ", and 20
// letters for the right side from the nearest slot to the farthest ('0' empty, '1' thug,
// '2' brute, '3' blinker). The director draws a new one whenever the street is empty; the
// tutorial's first wave comes from scene content.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/random.h"

namespace game {

inline constexpr int kWaveSlots = 20;
inline constexpr int kWaveStringLength = 2 * kWaveSlots + 3;

// The letters of each side in slot order, nearest first, as the string has them.
struct WaveSides {
  std::array<char, kWaveSlots> left{};
  std::array<char, kWaveSlots> right{};

  bool operator==(const WaveSides&) const = default;
};

constexpr bool IsWaveLetter(char c) {
  return c >= '0' && c <= '3';
}

// Empty when `wave` is a well-formed wave string, else what is wrong with it.
std::string CheckWaveString(std::string_view wave);
// The same test, usable at compile time.
constexpr bool IsWellFormedWave(std::string_view wave) {
  if (wave.size() != static_cast<size_t>(kWaveStringLength)) return false;
  for (size_t i = 0; i < wave.size(); ++i) {
    const bool separator =
        i >= static_cast<size_t>(kWaveSlots) && i < static_cast<size_t>(kWaveSlots + 3);
    if (separator ? wave[i] != " | "[i - kWaveSlots] : !IsWaveLetter(wave[i])) return false;
  }
  return true;
}

// The two sides of a string of the right length, whatever its letters (the director spawns
// only the enemy letters); nothing for any other length.
std::optional<WaveSides> ReadWaveSides(std::string_view wave);
std::string WriteWaveString(const WaveSides& sides);

// A new wave for the current variety: every group of five slots starts with an enemy, the left
// side holds at most ten, and the share of brutes and blinkers grows with the variety.
std::string DrawWaveString(engine::Random& random, float variety);

}  // namespace game

/*
 * Draws, checks, reads and writes the strings that describe a wave. A new wave is made in two
 * passes: DrawSide marks the occupied slots of both sides with 'x', then DrawKind replaces each
 * mark with an enemy letter. Both sides are held nearest slot first, so the left one is reversed
 * whenever it passes to or from a string.
 */
#include "combat/wave_string.h"

#include <algorithm>

namespace game {

namespace {

// Whole number uniform in [0, k) for k > 0, 0 for k = 0, and in (k, 0] for k < 0.
int DrawWhole(engine::Random& random, int k) {
  if (k > 0) return random.Range(0, k);
  if (k < 0) return random.Range(k + 1, 1);
  return 0;
}

// Marks with 'x' the cells of one side that get an enemy: a grid of four groups of five
// slots, drawn from the farthest column for the left side and the nearest for the right.
void DrawSide(engine::Random& random, float variety, bool left,
              std::array<char, kWaveSlots>& cells) {
  const int v = static_cast<int>(variety);
  const int b = (left && v > 3) ? 3 : v;
  // The variety sets how many enemies join the four fixed ones. With b = 3 the range is 8 to 11,
  // and a draw of 9.4 gives n = 4.
  const float drawn =
      random.Range(static_cast<float>(b + 5), static_cast<float>(static_cast<int>(b * 1.5f) + 7));
  int n = static_cast<int>(drawn) - 5;
  int c = 15;
  for (int step = 0; step < 5; ++step) {
    const int column = left ? step : 4 - step;
    for (int row = 0; row < 4; ++row) {
      const int cell = row * 5 + column;
      // The first slot of each group is filled without a draw and counts against neither n nor c.
      if (column == 0) {
        cells[static_cast<size_t>(cell)] = 'x';
        continue;
      }
      // The chance is 1 in c - n. A miss lowers c - n by one, while a hit leaves it unchanged, so
      // once it reaches 1 each further cell is filled until n runs out.
      if (n >= 1 && DrawWhole(random, c - n) == 0) {
        cells[static_cast<size_t>(cell)] = 'x';
        --n;
      }
      --c;
    }
  }
}

char DrawKind(engine::Random& random, float variety) {
  // The percentage of special enemies. Variety 1 gives 6.61, so rolls 0 to 6 qualify, even ones as
  // brutes and odd ones as blinkers. Variety 0 gives 3.81 and returns a thug without rolling.
  float g = (variety + 0.9f) * (variety + 0.9f) + 3.0f;
  g = std::min(g, 70.0f);
  if (g < 4.0f) return '1';
  const int f = random.Range(0, 100);
  if (static_cast<float>(f) < g) return (f % 2 == 0) ? '2' : '3';
  return '1';
}

}  // namespace

std::string CheckWaveString(std::string_view wave) {
  // The length comes first, since the separator and letter checks below rely on it.
  if (static_cast<int>(wave.size()) != kWaveStringLength)
    return "is " + std::to_string(wave.size()) + " characters long, not " +
           std::to_string(kWaveStringLength);
  if (wave.substr(kWaveSlots, 3) != " | ")
    return "has no \" | \" between the two sides at character " + std::to_string(kWaveSlots);
  for (size_t i = 0; i < wave.size(); ++i) {
    if (i >= static_cast<size_t>(kWaveSlots) && i < static_cast<size_t>(kWaveSlots + 3)) continue;
    if (!IsWaveLetter(wave[i]))
      return std::string("has '") + wave[i] + "' at character " + std::to_string(i) +
             " (only 0 to 3 are enemies)";
  }
  return {};
}

std::optional<WaveSides> ReadWaveSides(std::string_view wave) {
  if (static_cast<int>(wave.size()) != kWaveStringLength) return std::nullopt;
  WaveSides sides;
  for (size_t i = 0; i < static_cast<size_t>(kWaveSlots); ++i) {
    // Slot 0 of the left side is character 19 and slot 0 of the right side is character 23, the
    // two next to the separator.
    sides.left[i] = wave[kWaveSlots - 1 - i];
    sides.right[i] = wave[kWaveSlots + 3 + i];
  }
  return sides;
}

std::string WriteWaveString(const WaveSides& sides) {
  std::string wave;
  wave.reserve(kWaveStringLength);
  for (size_t i = kWaveSlots; i-- > 0;) wave.push_back(sides.left[i]);
  wave += " | ";
  wave.append(sides.right.begin(), sides.right.end());
  return wave;
}

std::string DrawWaveString(engine::Random& random, float variety) {
  WaveSides sides;
  sides.left.fill('0');
  sides.right.fill('0');
  DrawSide(random, variety, true, sides.left);
  DrawSide(random, variety, false, sides.right);
  for (auto* cells : {&sides.left, &sides.right})
    for (char& cell : *cells)
      if (cell == 'x') cell = DrawKind(random, variety);
  return WriteWaveString(sides);
}

}  // namespace game

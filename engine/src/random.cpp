#include "engine/random.h"

#include <utility>

namespace engine {

namespace {

// The high and low 64 bits of a * b.
void Multiply(uint64_t a, uint64_t b, uint64_t* high, uint64_t* low) {
  const uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32, bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
  const uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
  const uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
  *low = (middle << 32) | (ll & 0xFFFFFFFFu);
  *high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
}

}  // namespace

// The draw scaled into [0, span) by multiplying and keeping the high half; the few draws whose
// low half would over-represent some results are drawn again, so every result is equally likely.
// The mapping is ours (not a standard library distribution), so seeded runs repeat on any
// standard library.
uint64_t Random::Below(uint64_t span) {
  uint64_t high, low;
  Multiply(gen_(), span, &high, &low);
  if (low < span) {
    const uint64_t threshold = (0 - span) % span;
    while (low < threshold) Multiply(gen_(), span, &high, &low);
  }
  return high;
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<int64_t>(Below(span)));
}

float Random::Range(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  if (hi == lo) return lo;
  // 24 random bits over [0, 2^24] inclusive give both ends of the closed range.
  const float t = static_cast<float>(Below((1u << 24) + 1)) / static_cast<float>(1u << 24);
  return lo + (hi - lo) * t;
}

}  // namespace engine

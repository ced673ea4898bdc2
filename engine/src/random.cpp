#include "engine/random.h"

namespace engine {

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  std::uniform_int_distribution<int64_t> dist(lo, static_cast<int64_t>(hi) - 1);
  return static_cast<int>(dist(gen_));
}

float Random::Range(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  if (hi == lo) return lo;
  // 24 random bits over [0, 2^24] inclusive give both ends of the closed range.
  std::uniform_int_distribution<uint32_t> dist(0, 1u << 24);
  float t = static_cast<float>(dist(gen_)) / static_cast<float>(1u << 24);
  return lo + (hi - lo) * t;
}

}  // namespace engine

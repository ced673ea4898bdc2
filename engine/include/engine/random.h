#pragma once
// The engine's one uniform random source. Seeded once per process (or per test), so a run with
// the same seed and the same input repeats exactly.

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // Whole number uniform in [lo, hi); lo when hi <= lo.
  int Range(int lo, int hi);
  // Real number uniform in the closed range [lo, hi] (either order).
  float Range(float lo, float hi);
  // Real number uniform in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

 private:
  uint64_t Below(uint64_t span);  // uniform in [0, span), span >= 1

  // The raw draws: the standard fixes this engine's output exactly for a given seed.
  std::mt19937_64 gen_;
};

}  // namespace engine

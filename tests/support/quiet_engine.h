#pragma once
// The engine most tests run on: headless on the fixed clock, seeded, its log kept off stderr (a
// test reads it through the capture instead).

#include <cstdint>
#include <memory>

#include "engine/engine.h"

namespace testsupport {

inline engine::Engine::Options QuietOptions(uint64_t seed = 1) {
  engine::Engine::Options o;
  o.seed = seed;
  o.logToStderr = false;
  return o;
}

// A quiet engine whose log lines are captured for the test to read.
inline std::unique_ptr<engine::Engine> MakeQuietEngine(uint64_t seed = 1) {
  auto e = std::make_unique<engine::Engine>(QuietOptions(seed));
  e->log().SetCapture(true);
  return e;
}

}  // namespace testsupport

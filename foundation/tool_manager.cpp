/*
 * Turns numbers and the current time into short display texts through static functions that need
 * no instance. The component itself only registers as the engine's ToolManager when created and
 * withdraws when destroyed.
 */
#include "foundation/tool_manager.h"

#include <cstdint>

#include "engine/engine.h"

namespace game {

ToolManager* ToolManager::instance() {
  return engine::Engine::Current().Instance<ToolManager>();
}

void ToolManager::OnCreated() {
  engine().SetInstance(this);
}

void ToolManager::OnDestroyed() {
  engine().ClearInstance(this);
}

std::string ToolManager::GetLoadingDots() {
  const double time = engine::Engine::Current().time();
  // At time 1.0 the step is 2, which gives three dots.
  const int64_t k = static_cast<int64_t>(time * 2.1);
  return std::string(static_cast<size_t>(k % 3 + 1), '.');
}

std::string ToolManager::SetNumberFormat(int number) {
  // In 64 bits, so the magnitude of the smallest int is representable.
  const int64_t value = number;
  const std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (value < 0) out.push_back('-');
  for (size_t i = 0; i < digits.size(); ++i) {
    // With 12345, three digits remain at i = 2, so the result is 12.345.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back('.');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace game

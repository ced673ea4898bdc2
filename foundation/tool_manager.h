#pragma once
// Small text utilities shared by the displays: grouped numbers and animated loading dots.

#include <string>

#include "engine/component.h"

namespace game {

class ToolManager : public engine::Component {
 public:
  static ToolManager* instance();

  // One to three dots, cycling with game time (about 0.48 s per step).
  static std::string GetLoadingDots();
  // The number with its thousands grouped by "." (1.234.567, -1.500).
  static std::string SetNumberFormat(int number);

  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace game

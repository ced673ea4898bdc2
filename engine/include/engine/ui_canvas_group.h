#pragma once
// A group setting over a subtree of the interface: its opacity, whether it catches the pointer
// (so nothing beneath it is reached) and whether its controls respond. The effective values
// combine down the hierarchy: opacities multiply, and a group that blocks no input or is not
// interactable switches that off for everything under it.

#include "engine/component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  // Kept within 0 and 1, so a fade may overshoot without care.
  float alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }

  bool blocksRaycasts = true;
  bool interactable = true;
  // Starts the combination afresh here: the groups above no longer count.
  bool ignoreParentGroups = false;

 private:
  float alpha_ = 1;
};

}  // namespace engine

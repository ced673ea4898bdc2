#pragma once
// Frame time and frames a second in the top left corner, for players who want to see how the
// game runs on their machine (--fps-overlay, F3 toggles it).

#include <string>

#include "engine/render_device.h"

namespace app {

class FpsOverlay {
 public:
  explicit FpsOverlay(bool on) : on_(on) {}

  void Toggle() { on_ = !on_; }
  bool on() const { return on_; }

  // One frame: `workSeconds` of it spent simulating and drawing, `frameSeconds` from the start
  // of the previous frame to the start of this one.
  void Frame(double workSeconds, double frameSeconds);
  void Draw(engine::RenderDevice& device) const;

  // The figures are refreshed twice a second, averaged over the frames since.
  const std::string& text() const { return text_; }

 private:
  bool on_;
  double windowSeconds_ = 0;
  double windowWork_ = 0;
  int windowFrames_ = 0;
  std::string text_ = "-- ms  -- fps";
};

}  // namespace app

#include "app/fps_overlay.h"

#include <cstdio>

#include "engine/text.h"

namespace app {

void FpsOverlay::Frame(double workSeconds, double frameSeconds) {
  windowSeconds_ += frameSeconds;
  windowWork_ += workSeconds;
  ++windowFrames_;
  // Thirty frames of 1/60 s add up to a hair under half a second.
  if (windowSeconds_ + 1e-9 < 0.5) return;
  char line[64];
  std::snprintf(line, sizeof line, "%.1f ms  %.0f fps", 1000.0 * windowWork_ / windowFrames_,
                windowFrames_ / windowSeconds_);
  text_ = line;
  windowSeconds_ = windowWork_ = 0;
  windowFrames_ = 0;
}

void FpsOverlay::Draw(engine::RenderDevice& device) const {
  if (!on_) return;
  // Bottom left, clear of the wallet and the score at the top of every screen.
  const engine::Rect box{16, 16, 360, 48};
  device.DrawRect(box, engine::Color{0, 0, 0, 0.6f});
  engine::TextStyle style;
  style.size = 32;
  style.wrap = false;
  style.richText = false;
  style.vAlign = engine::VAlign::Middle;
  device.DrawText(text_, style, {box.x + 12, box.y, box.w - 24, box.h});
}

}  // namespace app

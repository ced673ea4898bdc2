#pragma once
// A background that sways slowly from side to side on game time: 3 units either way with a
// period of 6π seconds (about 19 s), kept at depth 100 behind everything else.

#include "engine/component.h"

namespace game {

class BGRotater : public engine::Component {
 public:
  void OnUpdate() override;
};

}  // namespace game

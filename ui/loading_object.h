#pragma once
// The waiting indicator shown while a server request is under way. It hides itself 10 s after
// it was shown unless someone hides it first, so a request that never answers does not leave
// the screen waiting; hiding it cancels that.

#include <string_view>

#include "engine/engine.h"

namespace game {

class LoadingObject : public engine::Component {
 public:
  void OnShown() override;
  void OnHidden() override;
  // Hides the indicator at once.
  void Close();

  bool CallMethod(std::string_view name, const std::any& arg) override;
};

}  // namespace game

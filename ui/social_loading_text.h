#pragma once
// The label shown while the player is being signed in: "Signing in to" and the name of the
// social service, written before the first frame.

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class Text;
}

namespace game {

class SocialLoadingText : public engine::Component {
 public:
  engine::Ref<engine::Text> text;

  void OnStart() override;
};

}  // namespace game

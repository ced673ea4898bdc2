#pragma once
// Shows the background set of the player's current background id: either by switching whole
// background objects (the fight's street sets, `isCamera`) or by giving one interface image the
// matching picture (the menus and the loading screen).

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class UiImage;
}

namespace game {

class BackgroundPicker : public engine::Component {
 public:
  bool isCamera = false;
  std::vector<engine::ObjectRef> bgObjects;  // one per background id
  std::vector<std::string> bgSprites;        // picture paths, one per background id
  engine::Ref<engine::UiImage> image;

  void OnStart() override;
  // Gives `image` the picture of the current background id.
  void Refresh();
};

}  // namespace game

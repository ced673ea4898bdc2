#pragma once
// The lesson of a tutorial fight, shown under its tap hint while the hint waits: a brute blocks
// the first strike, so it is struck twice; a blinker teleports behind the hero, so it is struck
// where it lands. The thugs' fight needs nothing beyond the hint itself.

#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class Text;
}

namespace game {

class TutorialLesson : public engine::Component {
 public:
  engine::Ref<engine::Text> text;

  // The translation key of the lesson of the tutorial fight under way (the first one whose flag
  // is clear, as the waves play them), empty for the thugs' fight and after the tutorial.
  static std::string_view KeyNow();

  void OnShown() override;
};

}  // namespace game

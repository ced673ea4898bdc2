#pragma once
// The wallet's totals on the menu screens. A label does not jump to a new total: every frame it
// moves the fraction 4·d (d in game seconds) of the way towards the total plus 0.9 and shows the
// whole part, so it settles on exactly the total from either side, counts quickly at first and
// then slows down, and stands still while the game does (time scale 0). Shown values start at 0,
// so entering a screen counts up to the totals.

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class Text;
}

namespace game {

// One step of the glide: the new shown value and the whole number to show. The shown value is
// kept in double precision so that totals beyond 2^24 settle exactly too.
double GlideTowards(double shown, int total, float gameDelta);
int ShownWhole(double shown);

class SoulsText : public engine::Component {
 public:
  double souls = 0;
  engine::Ref<engine::Text> soulText;  // the text of this object, taken before the first frame

  void OnStart() override;
  void OnUpdate() override;
};

class JadesText : public engine::Component {
 public:
  double jades = 0;
  engine::Ref<engine::Text> jadeText;

  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace game

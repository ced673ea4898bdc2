#pragma once
// The rank badge: the player's rating and mastery multiplier. It rewrites a text only when its
// value changed since it was last written; both start at 0, so a rating and mastery of 0 leave
// the scene's own texts in place.

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

namespace game {

class Badge : public engine::Component {
 public:
  engine::Ref<engine::Text> multiplierText;
  engine::Ref<engine::Text> ratingText;
  engine::Ref<engine::UiImage> badgeImage;   // left as the scene made it
  engine::Ref<engine::UiImage> bannerImage;  // left as the scene made it
  float rating = 0;
  float oldMastery = 0;
  float oldRating = 0;

  void OnUpdate() override;
};

}  // namespace game

#pragma once
// The street behind the fight: the three background sets, each of four parallax layers (sky and
// skyline, building fronts, haze, and the street itself with its lamps and road), under the
// camera. Only the set of the player's current background id is shown.

namespace engine {
class GameObject;
}

namespace game {

struct StreetLook {
  float width = 1;   // of one picture, in world units
  float height = 1;  // of one picture, in world units
  int sortingLayer = 0;
};

// `camera` is the object holding the main camera; the sets become its children. Build it after
// the camera's own components, so the layers follow the camera in the same frame.
engine::GameObject& BuildStreetScenery(engine::GameObject& camera, const StreetLook& look);

}  // namespace game

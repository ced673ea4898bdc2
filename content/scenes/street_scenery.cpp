/*
 * Builds the street as a tree under the camera: a picker, one object per background set, and in
 * each set four parallax layers with one picture tile apiece. Each layer is given the camera and
 * its own factor, and the picker is given the sets to choose from.
 */
#include "content/scenes/street_scenery.h"

#include <string>

#include "content/ui/loading_screen.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/world_draw.h"
#include "scenery/background_layer.h"
#include "scenery/background_picker.h"

namespace game {

namespace {

struct Layer {
  const char* name;
  // 0: fixed in the view; 1: fixed in the street, where the fighters stand.
  float parallaxFactor;
};

// Back to front. The road must move exactly with the fighters; the far skyline hardly moves.
constexpr Layer kLayers[] = {{"Far", 0.08f}, {"Mid", 0.45f}, {"Haze", 0.7f}, {"Near", 1.0f}};

}  // namespace

engine::GameObject& BuildStreetScenery(engine::GameObject& camera, const StreetLook& look) {
  engine::Engine& e = camera.engine();
  auto& street = e.CreateObject("Street", &camera);
  auto& picker = street.AddComponent<BackgroundPicker>();
  picker.isCamera = true;
  engine::Camera* cam = camera.GetComponent<engine::Camera>();
  for (int set = 0; set < kBackgroundSets; ++set) {
    auto& setObject = e.CreateObject("Street" + std::to_string(set), &street);
    // Added in set order, so the index in bgObjects is the background id.
    picker.bgObjects.emplace_back(&setObject);
    // Starts again for each set: "Far" gets 0 and is drawn first, "Near" gets 3 and covers the
    // others.
    int order = 0;
    for (const Layer& layer : kLayers) {
      auto& layerObject = e.CreateObject(layer.name, &setObject);
      auto& parallax = layerObject.AddComponent<BackgroundLayer>();
      parallax.cam = cam;
      parallax.parallaxFactor = layer.parallaxFactor;
      auto& tile = e.CreateObject("Tile", &layerObject);
      auto& sprite = tile.AddComponent<engine::SpriteRenderer>();
      // The layer's name is part of the picture's path: set 1 with "Mid" reads
      // "Graphics/Backgrounds/Street1Mid". Renaming a layer means renaming its pictures.
      sprite.picture = "Graphics/Backgrounds/Street" + std::to_string(set) + layer.name;
      sprite.size = {look.width, look.height};
      sprite.sortingLayer = look.sortingLayer;
      sprite.orderInLayer = order++;
      tile.AddComponent<LayerObject>().sr = &sprite;
    }
  }
  return street;
}

}  // namespace game

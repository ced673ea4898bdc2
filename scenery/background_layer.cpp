/*
 * Moves a scenery layer against the camera and keeps two tiles leapfrogging inside it.
 * BackgroundLayer records its starting positions and builds the second tile once, then places the
 * whole layer in each late update. LayerObject shifts its own tile in world space, on top of that
 * movement.
 */
#include "scenery/background_layer.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/world_draw.h"

namespace game {

float SpriteMaxX(const engine::SpriteRenderer& sprite) {
  const engine::Transform& t = sprite.transform();
  // A mirrored object has a negative scale, which would put the right edge on the left.
  const float scale = std::fabs(t.lossyScale().x);
  return t.position().x + sprite.size.x * (1 - sprite.pivot.x) * scale;
}

void BackgroundLayer::OnStart() {
  // A second run would add another tile and take new starting positions.
  if (started_) return;
  started_ = true;
  if (engine::Camera* camera = cam.get()) camOffset = camera->transform().position();
  offset = transform().localPosition;
  const auto& children = gameObject().children();
  if (children.empty()) return;
  engine::GameObject& first = *children.front();
  const engine::SpriteRenderer* sprite = first.GetComponent<engine::SpriteRenderer>();
  if (!sprite) return;
  // One tile width to the right of the first tile, wherever the layer starts.
  const float width = 2 * (SpriteMaxX(*sprite) - first.transform().position().x);
  auto& copy = engine().CreateObject(first.name(), &gameObject());
  copy.transform().localRotation = first.transform().localRotation;
  copy.transform().localScale = first.transform().localScale;
  const engine::Vec3 at = first.transform().position();
  copy.transform().SetPosition({at.x + width, at.y, at.z});
  auto& copySprite = copy.AddComponent<engine::SpriteRenderer>();
  copySprite.picture = sprite->picture;
  copySprite.color = sprite->color;
  copySprite.size = sprite->size;
  copySprite.pivot = sprite->pivot;
  copySprite.flipX = sprite->flipX;
  copySprite.flipY = sprite->flipY;
  copySprite.sortingLayer = sprite->sortingLayer;
  copySprite.orderInLayer = sprite->orderInLayer;
  // Tiles leapfrog only if the first one carries a LayerObject; otherwise the copy just stays
  // beside it.
  if (first.GetComponent<LayerObject>()) copy.AddComponent<LayerObject>().sr = &copySprite;
}

void BackgroundLayer::OnLateUpdate() {
  const engine::Camera* camera = cam.get();
  if (!camera) return;
  const engine::Vec3 moved = camera->transform().position() - camOffset;
  // Worked out from the start each frame, so rounding does not build up. With factor 0.5 and the
  // camera 4 to the right, the layer sits 2 left of its local start.
  transform().localPosition = offset - moved * parallaxFactor;
}

void LayerObject::OnStart() {
  if (!sr.get()) sr = gameObject().GetComponent<engine::SpriteRenderer>();
  // Doubling the distance from position to right edge gives the full width only for a centred
  // pivot: size 10 at scale 2 gives 20.
  if (const engine::SpriteRenderer* sprite = sr.get())
    width = 2 * (SpriteMaxX(*sprite) - transform().position().x);
}

void LayerObject::OnLateUpdate() {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera || width <= 0) return;
  const float c = camera->transform().position().x;
  engine::Vec3 p = transform().position();
  // With width 20, a tile at 0 and the camera at 25, the tile jumps to 40, just past its neighbour
  // at 20.
  if (width < c - p.x) {
    p.x += 2 * width;
    transform().SetPosition(p);
  } else if (width < p.x - c) {
    p.x -= 2 * width;
    transform().SetPosition(p);
  }
}

}  // namespace game

#pragma once
// A cape: a short chain of nodes hanging behind the figure's head, swaying, with a line drawn
// through the nodes and a small sprite on the first one. The dresser shows and hides it, hands it
// the figure's animation component, colours it and sets its length from the cape item.
//
// Node 0 is a child of the cloak object and rides with it; the other nodes leave the hierarchy
// before the first frame and ease through the world on their own, each towards a point hanging
// below the node it follows.

#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/line_renderer.h"
#include "engine/math.h"
#include "engine/world_draw.h"
#include "skeleton/skeleton_component.h"

namespace game {

class CloakPart : public engine::Component {
 public:
  // The object this node hangs from (normally the previous node); none for node 0.
  engine::ObjectRef parent;
  // The cloak's object, set by the cloak before the first frame; its x scale is the facing.
  engine::ObjectRef cloak;
  // Where the node rests relative to its parent before facing is applied.
  engine::Vec3 offset;

  // Eases towards the rest point below the parent (Node).
  void OnUpdate() override;

  // The sway added to every node at a game time: a ping-pong between 0 and 0.04 that rises
  // over 0.8 s and falls over the next 0.8 s.
  static float Sway(double gameTime);
};

class Cloak : public engine::Component {
 public:
  engine::Ref<engine::LineRenderer> lineRenderer;
  std::vector<engine::Ref<CloakPart>> nodes;  // node 0 first, the piece at the head
  engine::Ref<engine::SpriteRenderer> cloakSprite;
  float z = 0;
  int length = 9;  // index of the last node the line reaches
  float lengthMultiplier = 1;
  engine::Ref<engine::SkeletonComponent> anim;

  // The head sprite: the sprite renderer of node 0. Found before the first frame, or on first
  // use when the cloak is coloured before it ever ran (the dresser colours it as it shows it).
  engine::SpriteRenderer* Sprite();

  // From a cape item's configured length: the last node the line reaches and its widths.
  void SetLength(int itemLength);

  // Prepare: lets the nodes go into world space and finds the head sprite.
  void OnStart() override;
  // Follow: anchors to the head bone and lays the line through the nodes. Runs late in the
  // frame, after the figure's skeleton has been posed.
  void OnLateUpdate() override;

  // Facing of the figure: -1 when its skeleton is mirrored or its root bone is scaled
  // negatively, else 1.
  static float Facing(const engine::SkeletonComponent& figure);
};

}  // namespace game

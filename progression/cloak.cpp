/*
 * Moves and draws a cape in two phases of the frame. In the normal update the nodes ease towards
 * swaying points below the objects they follow. Late in the frame the cloak moves to the head
 * bone, takes the figure's facing as its x scale and copies the node positions into the line. The
 * nodes read that x scale when they next update, which is how a turn reaches them.
 */
#include "progression/cloak.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"

namespace game {

// Dividing by 20 stretches the 0.04 rise to 0.8 s: at 1.2 s the input is 0.06, which folds back to
// 0.02.
float CloakPart::Sway(double gameTime) {
  return engine::PingPong(static_cast<float>(gameTime / 20.0), 0.04f);
}

void CloakPart::OnUpdate() {
  engine::GameObject* from = parent.get();
  if (!from) return;
  const engine::GameObject* owner = cloak.get();
  const float facing = owner ? owner->transform().localScale.x : 1.0f;
  const engine::Vec3 p = from->transform().position();
  const float s = Sway(engine().time());
  // Facing mirrors the offset but not the sway: with offset.x 0.02 the node rests 0.02 to the left
  // at facing 1, and to the right at -1.
  const engine::Vec3 target{p.x + s - facing * offset.x, p.y + offset.y, p.z};
  const engine::Vec3 now = transform().position();
  // Lerp clamps its factor: a frame longer than 1/30 s lands on the target.
  transform().SetPosition(engine::Lerp(now, target, 30.0f * engine().deltaTime()));
}

void Cloak::SetLength(int itemLength) {
  const float m = lengthMultiplier;
  float endWidth;
  switch (itemLength) {
    case 1:
      length = 6;
      endWidth = 0.5f * m;
      break;
    case 2:
      length = 8;
      endWidth = m / 3.0f;
      break;
    default:
      length = 9;
      endWidth = m / 1.5f;
      break;
  }
  if (engine::LineRenderer* line = lineRenderer.get()) {
    line->startWidth = 0.26f * m;
    line->endWidth = endWidth;
  }
}

void Cloak::OnStart() {
  // Starts at 1 because node 0 stays a child and moves with the cloak.
  for (size_t i = 1; i < nodes.size(); ++i) {
    CloakPart* node = nodes[i].get();
    if (!node) continue;
    node->offset = {0.02f, -0.1f * lengthMultiplier, node->offset.z};
    node->gameObject().SetParent(nullptr, true);
    node->cloak = engine::ObjectRef(&gameObject());
  }
  cloakSprite = engine::Ref<engine::SpriteRenderer>();
  if (engine::SpriteRenderer* sprite = Sprite())
    sprite->transform().localScale = {0.19f, 0.19f, 0.19f};
}

engine::SpriteRenderer* Cloak::Sprite() {
  if (engine::SpriteRenderer* s = cloakSprite.get()) return s;
  if (nodes.empty() || !nodes[0]) return nullptr;
  engine::SpriteRenderer* sprite = nodes[0]->gameObject().GetComponent<engine::SpriteRenderer>();
  cloakSprite = engine::Ref<engine::SpriteRenderer>(sprite);
  return sprite;
}

float Cloak::Facing(const engine::SkeletonComponent& figure) {
  if (!figure.HasData()) return 1;
  const engine::Skeleton& s = figure.skeleton();
  return s.FlipX() || s.RootBone().scaleX < 0 ? -1.0f : 1.0f;
}

void Cloak::OnLateUpdate() {
  if (engine::SkeletonComponent* figure = anim.get(); figure && figure->HasData()) {
    const float f = Facing(*figure);
    transform().localScale = {f, 1, 1};
    if (const engine::Bone* head = figure->skeleton().FindBone("Head")) {
      const engine::Vec3 local{head->WorldX() - 0.05f * f, head->WorldY() - 0.1f, 0};
      transform().SetPosition(figure->transform().TransformPoint(local));
    }
  }
  engine::LineRenderer* line = lineRenderer.get();
  if (!line || nodes.empty()) return;
  const int count = std::min<int>(line->positionCount(), static_cast<int>(nodes.size()));
  for (int i = 0; i < count; ++i) {
    // Points past `length` pile up on that node: with ten nodes, ten points and length 6, points 7
    // to 9 sit on node 6, so a short cape needs no change to the point count.
    const int n = std::clamp(std::min(i, length), 0, static_cast<int>(nodes.size()) - 1);
    const CloakPart* node = nodes[static_cast<size_t>(n)].get();
    if (!node) continue;
    engine::Vec3 p = node->transform().position();
    p.z = z;
    line->SetPosition(i, p);
  }
}

}  // namespace game

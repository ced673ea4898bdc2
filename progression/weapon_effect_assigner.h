#pragma once
// Gives a figure's weapon the look of its level: the material of the effect id and one of the
// three draw-time effects (shine, gold, lightning) aimed at the figure's renderer.

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/mesh_renderer.h"
#include "engine/sprite_effect.h"

namespace game {

class WeaponEffectAssigner : public engine::Component {
 public:
  engine::Ref<engine::SpriteEffect> shinyEffect;   // shine
  engine::Ref<engine::SpriteEffect> shinyEffect2;  // gold
  engine::Ref<engine::SpriteEffect> lightningEffect;
  // By effect id 0..3.
  std::vector<std::shared_ptr<const engine::Material>> materials;
  // Receives the material and the effect; the dresser hands over its own before the first frame.
  engine::Ref<engine::MeshRenderer> renderer;

  // Effect id of a weapon level: 3 at level 6, 1 below level 4, 2 otherwise (4, 5, above 6).
  static int EffectIdForLevel(int level);

  // Switches every effect off, then gives the renderer materials[effectId] and switches on the
  // effect of that id (1 shine, 2 gold, 3 lightning; any other id: none). Switching all three off
  // first means a figure re-dressed with a lower-level weapon loses the stronger effect.
  void AssignEffect(int effectId);

  // Hands over the renderer. An effect assigned before there was a renderer (the hero is dressed
  // before its dresser hands the renderer over) is applied again, so it is not lost.
  void SetRenderer(engine::MeshRenderer* target);

  int lastEffectId() const { return lastEffectId_; }

 private:
  int lastEffectId_ = -1;
};

}  // namespace game

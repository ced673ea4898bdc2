/*
 * Turns a weapon level into an effect id and applies that id as a material and one enabled effect.
 * The last id is remembered and replayed by SetRenderer, so the id and the renderer may arrive in
 * either order.
 */
#include "progression/weapon_effect_assigner.h"

#include "engine/game_object.h"

namespace game {

int WeaponEffectAssigner::EffectIdForLevel(int level) {
  if (level == 6) return 3;
  if (level < 4) return 1;
  return 2;
}

void WeaponEffectAssigner::AssignEffect(int effectId) {
  lastEffectId_ = effectId;
  engine::MeshRenderer* target = renderer.get();
  // An id without a material leaves the renderer's current one in place.
  if (target && effectId >= 0 && effectId < static_cast<int>(materials.size()))
    target->sharedMaterial = materials[static_cast<size_t>(effectId)];
  for (engine::SpriteEffect* e : {shinyEffect.get(), shinyEffect2.get(), lightningEffect.get()})
    if (e) e->SetEnabled(false);
  engine::SpriteEffect* chosen = nullptr;
  switch (effectId) {
    case 1:
      chosen = shinyEffect.get();
      break;
    case 2:
      chosen = shinyEffect2.get();
      break;
    case 3:
      chosen = lightningEffect.get();
      break;
    default:
      break;
  }
  if (!chosen) return;
  // The target is set first so the effect is not switched on with its previous one.
  chosen->SetTarget(target);
  chosen->SetEnabled(true);
}

void WeaponEffectAssigner::SetRenderer(engine::MeshRenderer* target) {
  renderer = engine::Ref<engine::MeshRenderer>(target);
  if (lastEffectId_ >= 0) AssignEffect(lastEffectId_);
}

}  // namespace game

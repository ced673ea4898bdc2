#include "combat/cooldown_timer.h"

#include "combat/character_controller.h"
#include "engine/ui_image.h"
#include "foundation/setup_manager.h"

namespace game {

namespace {

// How full a gauge is whose move comes due at `procTime` after `cooldown` seconds. A cooldown of
// 0 or less leaves nothing to wait for.
float Due(double now, float procTime, float cooldown) {
  if (cooldown <= 0) return 1;
  return 1.0f - static_cast<float>(procTime - now) / cooldown;
}

void SetFill(const engine::Ref<engine::UiImage>& image, float amount) {
  if (engine::UiImage* i = image.get()) i->SetFillAmount(amount);
}

}  // namespace

void CooldownTimer::OnUpdate() {
  const CharacterController* hero = CharacterController::player();
  if (!hero || hero->state == CharacterController::States::Dead) return;
  const double now = engine().time();
  const SetupManager::Item& weapon = EquippedItemOf(0);
  if (type == slowTime) {
    if (weapon.GetStat(3) <= 0) {
      gameObject().SetActive(false);
      return;
    }
    SetFill(fill, Due(now, hero->slowTimeProcTime, hero->slowTimeCooldown));
    // slowTimeProccedTime is 0 unless the slowdown runs.
    const float slow = hero->slowTimeProccedTime != 0
                           ? static_cast<float>(now - hero->slowTimeProccedTime) /
                                 static_cast<float>(CharacterController::slowTimeDuration)
                           : 0.0f;
    SetFill(fillSlow, slow);
  } else if (type == lightning) {
    SetFill(fill, weapon.GetStat(2) > 0 ? Due(now, hero->lightningProcTime, hero->lightningCooldown)
                                        : 0.0f);
  }
}

}  // namespace game

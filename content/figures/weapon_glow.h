#pragma once
// The glows of the weapons' level effects: a shine that sweeps along the blade now and then, a
// gold finish that glows and glints, and crackling lightning. Each is a glow curve the figure's
// sprite effects run, s running from the grip (0) to the tip (1).

#include "engine/sprite_effect.h"

namespace game {

enum class WeaponEffect { Shine, Gold, Lightning };

engine::StripGlow ShineGlow(double time);
engine::StripGlow GoldGlow(double time);
engine::StripGlow LightningGlow(double time);

engine::GlowCurve GlowCurveOf(WeaponEffect effect);

}  // namespace game

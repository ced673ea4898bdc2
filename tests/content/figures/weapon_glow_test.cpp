// The weapons' level effects as glow curves: arithmetic of time, checked without drawing.

#include "content/figures/weapon_glow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

TEST(WeaponGlowTest, TheShineSweepsFromGripToTipNowAndThen) {
  float lastCenter = -10;
  int lit = 0;
  for (double t = 0; t < 2.6; t += 0.02) {
    const engine::StripGlow g = ShineGlow(t);
    EXPECT_EQ(g.base, 0);
    if (!g.Active()) continue;
    ++lit;
    EXPECT_GE(g.bandCenter, lastCenter) << t << ": it only moves towards the tip";
    lastCenter = g.bandCenter;
    if (g.bandCenter > 0.1f && g.bandCenter < 0.9f) {
      // Brightest at the band, dark far from it.
      const float at = g.At(g.bandCenter, 0).r;
      EXPECT_GT(at, 0.3f);
      EXPECT_EQ(g.At(g.bandCenter > 0.5f ? 0.0f : 1.0f, 0).r, 0.0f);
    }
  }
  EXPECT_GT(lit, 10);
  EXPECT_LT(lit, 40) << "a glint, not a glow";
  EXPECT_GT(lastCenter, 1.0f);
}

TEST(WeaponGlowTest, GoldGlowsWarmAndLightningCrackles) {
  for (double t = 0; t < 3; t += 0.1) {
    const engine::StripGlow gold = GoldGlow(t);
    EXPECT_GT(gold.base, 0.1f);
    const engine::Color c = gold.At(0.5f, 0);
    EXPECT_GT(c.r, c.b) << "warm";
  }
  // Lightning: strips flare at random, and the pattern changes many times a second.
  const engine::StripGlow a = LightningGlow(0.2);
  const engine::StripGlow b = LightningGlow(0.3);
  EXPECT_NE(a.sparkSeed, b.sparkSeed);
  int bright = 0, changed = 0;
  for (int strip = 0; strip < 40; ++strip) {
    const engine::Color ca = a.At(0.5f, strip), cb = b.At(0.5f, strip);
    bright += ca.b > a.color.b * a.base + 0.05f;
    changed += std::fabs(ca.b - cb.b) > 0.01f;
    EXPECT_GE(ca.b, ca.r) << "cold";
  }
  EXPECT_GT(bright, 4);
  EXPECT_LT(bright, 36);
  EXPECT_GT(changed, 4);
}

}  // namespace
}  // namespace game

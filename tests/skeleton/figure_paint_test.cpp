// The figure painter on the hero's rig with the game's paint roles: the character skin over the
// outfit, the tint, the weapon's material colour and the glow laid over the weapon in strips.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/figures/fighter_figure.h"
#include "engine/sprite_effect.h"
#include "skeleton/figure_paint.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_data.h"

namespace engine {
namespace {

// Each test gets a fresh rig in the sword1 skin, posed once and not animated. Members are
// initialised in the order they are declared, so data has to stay ahead of skeleton and painter,
// which are built from it.
class FigurePaintTest : public ::testing::Test {
 protected:
  std::shared_ptr<const SkeletonData> data =
      LoadSkeletonData(std::filesystem::path(SOULSTREET_ASSET_DIR) / "Skeletons/Fighter.json");
  Skeleton skeleton{data};
  FigurePainter painter{*data, game::FighterPaintRoles()};
  DrawList base, glow;

  // World transforms come last, since they are worked out from the bones as the setup pose leaves
  // them. A failed ASSERT here keeps the test body from running in the wrong skin.
  void SetUp() override {
    ASSERT_TRUE(skeleton.SetSkin("sword1"));
    skeleton.SetToSetupPose();
    skeleton.UpdateWorldTransform();
  }
  // Both lists are emptied first, so a test can paint several looks in turn and find the last one
  // alone. A pointer from Batch() does not outlast the next call.
  void Paint(const FigureLook& look) {
    base.Clear();
    glow.Clear();
    painter.Paint(skeleton, look, base, glow);
  }
  const DrawBatch* Batch(std::string_view texture) const {
    for (const DrawBatch& b : base.batches)
      if (b.texture == texture) return &b;
    return nullptr;
  }
};

TEST_F(FigurePaintTest, TheSkinsPicturePaintsTheOutfitOnly) {
  FigureLook look;
  look.maskTexture = "Textures/skin4";
  Paint(look);
  const DrawBatch* outfit = Batch("Textures/skin4");
  ASSERT_NE(outfit, nullptr);
  ASSERT_NE(Batch(""), nullptr) << "skin and outlines stay plain";
  ASSERT_NE(Batch("Graphics/Figures/Weapons/sword1"), nullptr);
  int outfitVertices = 0;
  for (const DrawBatch& b : base.batches) {
    if (b.texture != "Textures/skin4") continue;
    for (int i = 0; i < b.vertexCount; ++i) {
      const DrawVertex& v = base.vertices[static_cast<size_t>(b.firstVertex + i)];
      EXPECT_GE(v.u, 0);
      EXPECT_LE(v.u, 1);
      EXPECT_GE(v.v, 0);
      EXPECT_LE(v.v, 1);
      EXPECT_EQ(v.r, v.g) << "the picture keeps its own colours, only shaded";
      ++outfitVertices;
    }
  }
  // Keeps the checks in the loop from passing on an outfit with few or no vertices.
  EXPECT_GT(outfitVertices, 100);
  // Without a picture nothing is masked.
  Paint(FigureLook{});
  EXPECT_EQ(Batch("Textures/skin4"), nullptr);
}

TEST_F(FigurePaintTest, TheSkinsColourKeepsTheOutfitsShade) {
  FigureLook look;
  look.useMaskColor = true;
  look.maskColor = {0.8f, 0.4f, 0.1f, 1};
  Paint(look);
  float brightest = 0, darkest = 1;
  const int torso = skeleton.Data().FindSlot("Torso");
  const int farArm = skeleton.Data().FindSlot("LeftUpperArm");
  ASSERT_GE(torso, 0);
  ASSERT_GE(farArm, 0);
  // Every outfit vertex is the skin's colour times a shade (the far limbs darker).
  for (const DrawVertex& v : base.vertices) {
    // Dividing by the skin's colour gives the shade back: shade 0.5 makes red 0.4 and green 0.2,
    // and both quotients are 0.5. Plain white gives 1.25 and 2.5 and is skipped. Black would give
    // 0 and 0 and pass as an outfit vertex, so it is ruled out separately.
    if (std::fabs(v.r / 0.8f - v.g / 0.4f) > 1e-3f || v.r == 0) continue;
    brightest = std::max(brightest, v.r / 0.8f);
    darkest = std::min(darkest, v.r / 0.8f);
  }
  EXPECT_NEAR(brightest, 1, 1e-3f);
  EXPECT_LT(darkest, 0.85f);
}

TEST_F(FigurePaintTest, TintAndWeaponMaterialMultiply) {
  Paint(FigureLook{});
  // A copy, because the next Paint() clears base.
  const std::vector<DrawVertex> plain = base.vertices;
  FigureLook look;
  look.tint = {0.5f, 0.5f, 0.5f, 1};
  look.accentTint = {1, 0.8f, 0.4f, 1};
  Paint(look);
  ASSERT_EQ(base.vertices.size(), plain.size());
  const DrawBatch* weapon = Batch("Graphics/Figures/Weapons/sword1");
  ASSERT_NE(weapon, nullptr);
  for (size_t i = 0; i < plain.size(); ++i) {
    const bool isWeapon = static_cast<int>(i) >= weapon->firstVertex &&
                          static_cast<int>(i) < weapon->firstVertex + weapon->vertexCount;
    // Blue shows both factors: the tint takes it to 0.5, and the accent's 0.4 takes the weapon to
    // 0.2 of the plain value. Red would not do, as the accent leaves it at 1.
    const float k = isWeapon ? 0.4f : 1.0f;
    EXPECT_NEAR(base.vertices[i].b, plain[i].b * 0.5f * k, 1e-5f) << i;
  }
}

TEST_F(FigurePaintTest, TheGlowLiesOverTheWeaponInStrips) {
  StripGlow off;
  FigureLook look;
  look.glow = &off;
  Paint(look);
  EXPECT_TRUE(glow.vertices.empty());

  StripGlow band;
  band.band = 1;
  band.bandCenter = 0.5f;
  band.bandWidth = 0.2f;
  look.glow = &band;
  Paint(look);
  ASSERT_EQ(glow.batches.size(), 1u);
  EXPECT_EQ(glow.batches[0].texture, "Graphics/Figures/Weapons/sword1");
  const int strips = FigurePainter::kGlowStrips;
  // Each cut across the blade has two vertices, and n strips need n + 1 cuts; a strip is two
  // triangles, so six indices. Four strips would make 10 vertices and 24 indices.
  ASSERT_EQ(glow.vertices.size(), static_cast<size_t>((strips + 1) * 2));
  EXPECT_EQ(glow.indices.size(), static_cast<size_t>(strips * 6));
  // Dark at the grip and the tip, bright in the middle of the blade.
  EXPECT_EQ(glow.vertices.front().r, 0);
  EXPECT_EQ(glow.vertices.back().r, 0);
  // With an even number of strips, index n is the first vertex of the middle cut, at half the
  // length, where the band has its centre.
  EXPECT_NEAR(glow.vertices[static_cast<size_t>(strips)].r, 1, 1e-5f);
  // The strips run from the picture's bottom (v = 1) to its top (v = 0).
  EXPECT_NEAR(glow.vertices.front().v, 1, 1e-5f);
  EXPECT_NEAR(glow.vertices.back().v, 0, 1e-5f);
}

TEST_F(FigurePaintTest, WithoutRolesNothingIsMaskedAccentedOrGlowing) {
  const FigurePainter plain{*data, PaintRoles{}};
  StripGlow band;
  band.band = 1;
  band.bandWidth = 1;
  FigureLook look;
  look.maskTexture = "Textures/skin4";
  // Black would wipe out the weapon's colour if it were applied, so red left on the weapon shows
  // that the accent did not reach it.
  look.accentTint = {0, 0, 0, 1};
  look.glow = &band;
  base.Clear();
  glow.Clear();
  plain.Paint(skeleton, look, base, glow);
  EXPECT_EQ(Batch("Textures/skin4"), nullptr);
  EXPECT_TRUE(glow.vertices.empty());
  const DrawBatch* weapon = Batch("Graphics/Figures/Weapons/sword1");
  ASSERT_NE(weapon, nullptr);
  EXPECT_GT(base.vertices[static_cast<size_t>(weapon->firstVertex)].r, 0)
      << "the accent tint reaches only the accent slots";
  EXPECT_FALSE(plain.IsAccentSlot(skeleton.Data().FindSlot("Weapon")));
}

}  // namespace
}  // namespace engine

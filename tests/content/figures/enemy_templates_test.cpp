// The enemy templates on the shipped figures: every animation an enemy or the combo plays is
// there, the head follower finds its bone, and a wave of all three kinds runs.

#include <gtest/gtest.h>

#include <cmath>

#include "combat/npc.h"
#include "combat/npc_manager.h"
#include "content/figures/enemy_templates.h"
#include "engine/game_object.h"
#include "engine/world_draw.h"
#include "skeleton/skeleton_component.h"
#include "tests/support/combat_fixture.h"

namespace game::testing {
namespace {

class EnemyTemplatesTest : public CombatTest {};

TEST_F(EnemyTemplatesTest, EachKindsFigureHoldsEveryAnimationTheFightPlays) {
  std::vector<std::string> names = {
      "BlinkerRun",      "BruteRun",    "Blink",       "BruteBlock",
      "BruteGotHit",     "BlinkHit",    "BruteHit",    "DaggerAttack0_1",
      "LightningStruct", "GotHitSide0", "GotHitSide1", "GotHitSide2",
      "GotHitUp0",       "GotHitUp1",   "GotHitDown0", "GotHitDown1"};
  for (int i = 0; i < 4; ++i) names.push_back("FistAttack0_" + std::to_string(i));
  for (EnemyKind kind : {EnemyKind::Thug, EnemyKind::Brute, EnemyKind::Blinker}) {
    auto figure = EnemyFigure(engine(), kind);
    ASSERT_NE(figure, nullptr) << static_cast<int>(kind);
    for (const std::string& name : names)
      EXPECT_NE(figure->FindAnimation(name), nullptr) << static_cast<int>(kind) << " " << name;
    EXPECT_GE(figure->FindBone("Head"), 0);
    EXPECT_GE(figure->FindBone("Hip"), 0);
  }
  EXPECT_EQ(EnemyFigure(engine(), EnemyKind::Thug), EnemyFigure(engine(), EnemyKind::Thug))
      << "read once, shared by every enemy";
}

TEST_F(EnemyTemplatesTest, AWaveOfEveryKindRunsOnTheShippedFigures) {
  FinishedTutorialProfile();
  BuildStreet();
  hero_->survivesBlows = true;
  InstallEnemyTemplates(*director_);
  director_->SpawnNewWave("00000000000000000321 | 32100000000000000000");
  ASSERT_EQ(director_->GetNpcCount(), 6);
  Step(30);
  for (const auto& list : director_->npcs)
    for (const auto& npc : list) {
      ASSERT_TRUE(npc->anim->HasData());
      EXPECT_EQ(npc->anim->state().GetCurrent(0)->AnimationName(),
                Npc::GetRunAnimationName(npc->isBlinker, npc->isBrute));
      const float headY = npc->head->transform().position().y;
      EXPECT_GT(headY, 1.2f) << "the head sits high on a fighter about two units tall";
      EXPECT_LT(headY, 2.6f);
    }
  Npc* thug = director_->GetFrontNpc(-1);
  EXPECT_EQ(thug->anim->skeleton().GetSkin().Name(), "thug");
  // An attack sets off the hit flash at the head.
  Npc* blinker = director_->GetFrontNpc(1);
  ASSERT_TRUE(blinker->isBlinker);
  blinker->Hit();
  Step(8);
  EXPECT_TRUE(blinker->hitEffect->activeSelf());
}

// The blinker's tint makes it a shadow; a glow of its green behind it keeps it readable on a
// dark street, moves with it and goes out as it dies (the corpse's own fade is the tint's).
TEST_F(EnemyTemplatesTest, TheBlinkerGlowsUntilItDies) {
  FinishedTutorialProfile();
  BuildStreet();
  hero_->survivesBlows = true;
  InstallEnemyTemplates(*director_);
  director_->SpawnNewWave("00000000000000000031 | 00000000000000000000");
  Step(5);
  Npc* blinker = nullptr;
  Npc* thug = nullptr;
  for (const auto& npc : director_->npcs[0]) (npc->isBlinker ? blinker : thug) = npc.get();
  ASSERT_NE(blinker, nullptr);
  ASSERT_NE(thug, nullptr);
  EXPECT_EQ(thug->hip->FindChild("Glow"), nullptr) << "only the blinker glows";
  engine::GameObject* glow = blinker->hip->FindChild("Glow");
  ASSERT_NE(glow, nullptr);
  auto* sprite = glow->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_GT(sprite->color.a, 0.5f);
  EXPECT_GT(sprite->color.g, sprite->color.r) << "the tint's green";
  EXPECT_LT(std::fabs(glow->transform().position().x - blinker->transform().position().x), 0.6f);
  blinker->Die();
  Step(20);
  EXPECT_LE(sprite->color.a, 0.0f);
}
}  // namespace
}  // namespace game::testing

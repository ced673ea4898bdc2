// The enemy in the street: approach, attacks, the answers of each kind to a strike, death and
// its kill record, the corpse, burning, holding still and the range marker.

#include <gtest/gtest.h>

#include "engine/particle_system.h"
#include "engine/world_draw.h"
#include "skeleton/skeleton_component.h"
#include "tests/support/combat_fixture.h"

namespace game::testing {
namespace {

// Runs enemies through a simulated street frame by frame and checks what they leave behind. Each
// street test starts from a profile with the tutorials finished, spawns enemies at a chosen x and
// side, and advances time with Step or StepUntil. Results come from the enemies themselves, from
// the blows recorded on the hero and from the kill records, which are read after a further frame.
// Options in SetupManager are shared state, so tests change them before spawning. Spawn returns a
// raw pointer, so a test that outlives its enemy watches it through a Ref.
std::string TrackAnimation(Npc* npc, int track) {
  engine::TrackEntry* entry = npc->anim->state().GetCurrent(track);
  return entry ? entry->AnimationName() : std::string();
}

float X(Npc* npc) {
  return npc->transform().position().x;
}

class NpcTest : public CombatTest {
 protected:
  void SetUp() override {
    FinishedTutorialProfile();
    BuildStreet();
  }
};

TEST_F(NpcTest, RunsAtTheHeroFromEitherSideAndHoldsStillWhileTheHeroDashes) {
  Npc* right = Spawn(EnemyKind::Thug, 10, 1, 2.5f);
  Npc* left = Spawn(EnemyKind::Brute, -10, -1, 2.5f);
  EXPECT_TRUE(right->anim->mirrored());
  EXPECT_FALSE(left->anim->mirrored());
  EXPECT_EQ(TrackAnimation(right, 0), "BlinkerRun");
  EXPECT_EQ(TrackAnimation(left, 0), "BruteRun");
  // Playback rate follows running speed: 2.5 * 0.25 = 0.625.
  EXPECT_FLOAT_EQ(right->anim->timeScale(), 2.5f * 0.25f);
  // Sixty frames make one second, so at 2.5 units a second each enemy closes from 10 to 7.5.
  Step(60);
  EXPECT_NEAR(X(right), 7.5f, 1e-3f);
  EXPECT_NEAR(X(left), -7.5f, 1e-3f);

  hero_->holdEnemies = true;
  Step(30);
  EXPECT_NEAR(X(right), 7.5f, 1e-3f);
  EXPECT_FALSE(right->anim->updateEnabled()) << "a held enemy's pose does not advance";
  hero_->holdEnemies = false;
  // A single frame after the release is enough for both the pose and the movement to resume.
  Step();
  EXPECT_TRUE(right->anim->updateEnabled());
  EXPECT_LT(X(right), 7.5f);
}

TEST_F(NpcTest, AThugAttacksOnceWithinStrikingDistanceWithTheNextFistStep) {
  Npc* thug = Spawn(EnemyKind::Thug, 3, 1, 2.5f);
  const double start = engine().time();
  StepUntil([&] { return !hero_->blows.empty(); });
  ASSERT_EQ(hero_->blows.size(), 1u);
  // 2.4 units to cover at 2.5 units a second before it is within 0.6 of the hero.
  EXPECT_NEAR(hero_->blows[0].time - start, 0.96, 2.5 * kFrame);
  EXPECT_EQ(hero_->blows[0].hitSide, 1);
  EXPECT_EQ(hero_->blows[0].npc, thug);
  EXPECT_EQ(thug->state, Npc::States::Hitting);
  EXPECT_EQ(TrackAnimation(thug, 0), "FistAttack0_0");
  EXPECT_EQ(combo_->currentHitIndex, 1) << "the thug's attack walks the shared combo";
  // Two more seconds would leave room for a second blow if the attack could repeat.
  Step(120);
  EXPECT_EQ(hero_->blows.size(), 1u) << "the dead hero holds everyone still";
}

TEST_F(NpcTest, AStruckThugDiesAtOncePostsOneKillAndLeavesItsList) {
  Npc* thug = Spawn(EnemyKind::Thug, 4, 1);
  Step();
  thug->PlayGotHitAnimation();
  // rfind with position 0 matches only a prefix, so any GotHitSide variant passes, while an empty
  // track gives npos and fails.
  EXPECT_EQ(TrackAnimation(thug, 1).rfind("GotHitSide", 0), 0u);
  thug->GotHit();
  EXPECT_EQ(thug->state, Npc::States::Dead);
  // No frame has run since GotHit, so the dead enemy must leave its list inside that call;
  // otherwise the next strike could still pick the corpse.
  EXPECT_EQ(director_->GetFrontNpc(1), nullptr);
  EXPECT_EQ(director_->GetNpcCount(), 0);
  EXPECT_GT(thug->blood->particleCount(), 0u);
  Step();
  ASSERT_EQ(kills_->kills.size(), 1u);
  EXPECT_FLOAT_EQ(kills_->kills[0].score, 1.0f);
  EXPECT_EQ(kills_->kills[0].soul, 1);
}

TEST_F(NpcTest, ABlinkerTeleportsBehindTheHeroFacingItAndStrikesHalfASecondLater) {
  Npc* blinker = Spawn(EnemyKind::Blinker, 4, 1);
  Step();
  EXPECT_EQ(blinker->col, engine::Color::FromBytes(20, 40, 7, 255));
  blinker->GotHit();
  // Taken with no frame between it and the strike, so the delay measured below starts at the
  // strike itself.
  const double struck = engine().time();
  EXPECT_EQ(blinker->state, Npc::States::Triggered);
  // The hero stands at 0, so the jump from about 4 to -0.667 puts the blinker on the other side.
  EXPECT_NEAR(X(blinker), -1.0f / 1.5f, 1e-5f);
  EXPECT_FALSE(blinker->anim->mirrored()) << "it turns back towards the hero";
  EXPECT_EQ(TrackAnimation(blinker, 0), "Blink");
  EXPECT_GT(blinker->blinkParticles[0]->particleCount(), 0u);
  EXPECT_EQ(director_->GetFrontNpc(1), blinker) << "it stays in the list it came from";

  StepUntil([&] { return !hero_->blows.empty(); }, 120);
  ASSERT_EQ(hero_->blows.size(), 1u);
  // The blow can land only on a frame, hence the tolerance of one frame around half a second.
  EXPECT_NEAR(hero_->blows[0].time - struck, 0.5, kFrame + 1e-6);
  // The side of a blow and the list an enemy belongs to can differ: this one strikes from -1 while
  // still heading list 1.
  EXPECT_EQ(hero_->blows[0].hitSide, -1) << "the blow comes from where it stands";
  EXPECT_EQ(TrackAnimation(blinker, 0), "BlinkHit");
}

TEST_F(NpcTest, ASecondStrikeBeforeTheAnswerKillsBlinkersAndBrutesWithoutTheirAttack) {
  for (EnemyKind kind : {EnemyKind::Blinker, EnemyKind::Brute}) {
    Npc* npc = Spawn(kind, 4, 1);
    Step();
    npc->GotHit();
    // The answer is due 0.5 s after the first strike, so the second strike arrives while it is
    // still pending.
    Step(18);  // 0.3 s
    npc->PlayGotHitAnimation();
    EXPECT_FALSE(TrackAnimation(npc, 1).empty()) << "the killing strike makes it flinch";
    npc->GotHit();
    EXPECT_EQ(npc->state, Npc::States::Dead);
    // Runs well past the moment the pending attack was due, 0.2 s from here, to show that death
    // cancelled it.
    Step(60);
    EXPECT_TRUE(hero_->blows.empty());
  }
  // Records pile up over both turns of the loop: index 0 is the blinker, index 1 the brute.
  ASSERT_EQ(kills_->kills.size(), 2u);
  EXPECT_FLOAT_EQ(kills_->kills[0].score, 2.0f);
  EXPECT_EQ(kills_->kills[1].soul, 2);
}

TEST_F(NpcTest, ABruteBlocksTheFirstStrikeAndAttacksHalfASecondLater) {
  Npc* brute = Spawn(EnemyKind::Brute, 4, 1);
  Step();
  brute->PlayGotHitAnimation();
  EXPECT_TRUE(TrackAnimation(brute, 1).empty()) << "a brute flinches only at the killing strike";
  brute->GotHit();
  const double struck = engine().time();
  EXPECT_EQ(brute->state, Npc::States::Triggered);
  EXPECT_EQ(TrackAnimation(brute, 0), "BruteBlock");
  // The tolerance covers the one frame it ran before being struck.
  EXPECT_NEAR(X(brute), 4.0f, 0.1f) << "a brute stays where it is";
  StepUntil([&] { return !hero_->blows.empty(); }, 120);
  ASSERT_EQ(hero_->blows.size(), 1u);
  EXPECT_NEAR(hero_->blows[0].time - struck, 0.5, kFrame + 1e-6);
  EXPECT_EQ(hero_->blows[0].hitSide, 1);
  EXPECT_EQ(TrackAnimation(brute, 0), "BruteHit");
  EXPECT_EQ(SetupManager::S().tutorial2ReplayState, 1);
}

TEST_F(NpcTest, AFrozenTriggeredEnemyNeverAttacksOnItsOwn) {
  Npc* brute = Spawn(EnemyKind::Brute, 4, 1);
  Step();
  brute->GotHit();
  // Stopping drops the pending attack for good, and continuing does not schedule it again. Unlike
  // a running enemy, which turns Idle, a triggered one keeps its state.
  director_->StopAllNpcs();
  EXPECT_EQ(brute->state, Npc::States::Triggered);
  director_->ContinueAllNpcs();
  // Three seconds, six times the usual delay before the answer.
  Step(180);
  EXPECT_TRUE(hero_->blows.empty());
  EXPECT_EQ(brute->state, Npc::States::Triggered);
}

TEST_F(NpcTest, HoldAndRelease) {
  Npc* thug = Spawn(EnemyKind::Thug, 8, 1);
  Step();
  thug->Stop();
  EXPECT_EQ(thug->state, Npc::States::Idle);
  const float x = X(thug);
  Step(30);
  EXPECT_FLOAT_EQ(X(thug), x);
  thug->TryHit();
  EXPECT_TRUE(hero_->blows.empty()) << "only a running enemy takes the hero's distance check";
  thug->Continue();
  EXPECT_EQ(thug->state, Npc::States::Running);
  thug->GotHit();
  // Death must survive this pair of calls: without a guard, Stop would make the corpse Idle and
  // Continue would set it Running again.
  thug->Stop();
  thug->Continue();
  EXPECT_EQ(thug->state, Npc::States::Dead);
}

// One row of the table: the first four fields are set up before the kill, the last two are the
// expected record.
struct KillCase {
  EnemyKind kind;
  bool survival;
  float variety;
  int mastery;
  float score;
  int soul;
};

TEST_F(NpcTest, KillRecordsFollowTheWeightTheVarietyAndTheMastery) {
  // The survival rows fit weight * (1 + variety) / 2 + mastery, with weight 1 for a thug and 2 for
  // the others. A brute with variety 3 and mastery 5 gives 2 * 4 / 2 + 5 = 9; a thug with 1.5 and
  // 2 gives 1.25 + 2 = 3.25. Outside survival the score is the bare weight, whatever the other two
  // are. Soul equals the weight in both modes.
  const KillCase cases[] = {
      {EnemyKind::Thug, true, 1.0f, 0, 1.0f, 1},  {EnemyKind::Brute, true, 1.0f, 0, 2.0f, 2},
      {EnemyKind::Brute, true, 3.0f, 5, 9.0f, 2}, {EnemyKind::Blinker, true, 2.0f, 1, 4.0f, 2},
      {EnemyKind::Thug, true, 1.5f, 2, 3.25f, 1}, {EnemyKind::Brute, false, 3.0f, 5, 2.0f, 2},
      {EnemyKind::Thug, false, 9.0f, 9, 1.0f, 1},
  };
  for (const KillCase& c : cases) {
    // The recorder is shared by all rows, so it is emptied to let the size check below count this
    // row's kill alone.
    kills_->kills.clear();
    director_->isSurvival = c.survival;
    director_->variety = c.variety;
    SetupManager::S().mastery = c.mastery;
    Npc* npc = Spawn(c.kind, 6, -1);
    npc->LightningStruct(false);
    Step();
    ASSERT_EQ(kills_->kills.size(), 1u);
    EXPECT_FLOAT_EQ(kills_->kills[0].score, c.score)
        << static_cast<int>(c.kind) << " " << c.variety;
    EXPECT_EQ(kills_->kills[0].soul, c.soul);
  }
}

TEST_F(NpcTest, BurningKillsWithoutBloodOrTutorialBookkeeping) {
  // A left-side thug is used because its death by a strike would set this flag; burning must leave
  // it false.
  SetupManager::S().tutorial1Played = false;
  Npc* thug = Spawn(EnemyKind::Thug, -6, -1);
  Step();
  thug->LightningStruct(true);
  EXPECT_EQ(thug->state, Npc::States::Dead);
  EXPECT_EQ(TrackAnimation(thug, 0), "LightningStruct");
  // Only the bounds of the burning animation's rate are checked, not an exact value.
  const float rate = thug->anim->state().TimeScale();
  EXPECT_GE(rate, 0.5f);
  EXPECT_LE(rate, 1.0f);
  EXPECT_EQ(thug->blood->particleCount(), 0u);
  EXPECT_FALSE(SetupManager::S().tutorial1Played);
  EXPECT_EQ(director_->GetNpcCount(), 0);
  thug->LightningStruct(false);  // a corpse is not counted twice
  Step();
  EXPECT_EQ(kills_->kills.size(), 1u);
}

TEST_F(NpcTest, TheLeftThugsDeathFinishesTheFirstTutorialAndIsSaved) {
  SetupManager::S().tutorial1Played = false;
  Npc* right = Spawn(EnemyKind::Thug, 6, 1);
  right->GotHit();
  EXPECT_FALSE(SetupManager::S().tutorial1Played) << "a thug from the right changes nothing";
  Npc* left = Spawn(EnemyKind::Thug, -6, -1);
  left->GotHit();
  EXPECT_TRUE(SetupManager::S().tutorial1Played);
  // The flag must reach the preference store as well as memory, or it would be lost on the next
  // start.
  EXPECT_EQ(engine().prefs().GetInt("tutorial1Played"), 1);
}

TEST_F(NpcTest, ACorpseFadesToTheBackgroundThenOutAndIsDestroyedWithItsShadow) {
  SetupManager::S().bgColor = {0.2f, 0.1f, 0.3f, 1};
  Npc* thug = Spawn(EnemyKind::Thug, 6, 1);
  Step();
  // The reference turns false once the shadow is destroyed, which is how the checks below tell
  // whether it still exists.
  engine::ObjectRef shadow = thug->shadow;
  ASSERT_TRUE(shadow);
  EXPECT_EQ(shadow->parent(), nullptr) << "the shadow is detached before the first frame";
  // The enemy is destroyed during this test, so later checks go through this handle; the raw
  // pointer would dangle.
  engine::Ref<Npc> handle(thug);
  thug->GotHit();
  const double died = engine().time();
  // Stops just short of the 1.5 s mark, when the colour has all but reached the background but the
  // fade-out has not begun.
  StepUntil([&] { return engine().time() >= died + 1.45; });
  ASSERT_TRUE(handle);
  EXPECT_TRUE(shadow) << "the shadow stays until the fade-out starts";
  EXPECT_NEAR(handle->col.r, 0.2f, 0.01f);
  EXPECT_NEAR(handle->col.b, 0.3f, 0.01f);
  // Two frames past the mark the shadow is already gone while the enemy itself is still fading.
  StepUntil([&] { return engine().time() > died + 1.5 + 2 * kFrame; });
  ASSERT_TRUE(handle);
  EXPECT_FALSE(shadow);
  StepUntil([&] { return !handle; });
  const double gone = engine().time() - died;
  EXPECT_GE(gone, 1.5);
  EXPECT_LT(gone, 1.5 + 1.0);
}

TEST_F(NpcTest, AnEnemyDestroyedBeforeItsCorpseDecaysTakesItsShadowAlong) {
  Npc* thug = Spawn(EnemyKind::Thug, 6, 1);
  Step();
  engine::ObjectRef shadow = thug->shadow;
  ASSERT_TRUE(shadow);
  // The shadow has no parent after the first frame, so it does not go with the enemy's object by
  // itself; it has to be removed explicitly.
  thug->Reset();
  Step();
  EXPECT_FALSE(shadow);
  Npc* other = Spawn(EnemyKind::Brute, 6, 1);
  Step();
  shadow = other->shadow;
  // Destroying the object directly bypasses Reset, and the shadow must go on this path too.
  engine().Destroy(other->gameObject());
  Step();
  EXPECT_FALSE(shadow);
}

TEST_F(NpcTest, BloodIsBlackUnlessTheRedOptionIsOn) {
  SetupManager::S().isBloodRed = false;
  Npc* thug = Spawn(EnemyKind::Thug, 6, 1);
  // Read before the first frame, because that frame is what turns the blood black.
  const engine::Color red = thug->blood->startColor;
  Step();
  EXPECT_EQ(thug->blood->startColor, engine::Color::Black());
  SetupManager::S().isBloodRed = true;
  Npc* other = Spawn(EnemyKind::Thug, 6, 1);
  Step();
  EXPECT_EQ(other->blood->startColor, red);
}

TEST_F(NpcTest, TheFrontEnemyWithinReachIsMarkedForGood) {
  // Range and reach add up to 3 units from the hero, the threshold used in the position checks
  // below.
  hero_->baseRange = 2.0f;
  hero_->baseReach = 1.0f;
  Npc* front = Spawn(EnemyKind::Thug, 5, 1);
  Npc* behind = Spawn(EnemyKind::Thug, 5.5f, 1);
  Npc* brute = Spawn(EnemyKind::Brute, -20, -1);
  Npc* blinker = Spawn(EnemyKind::Blinker, -22, -1);
  auto markerColor = [](Npc* npc) {
    return npc->rangeMarker->GetComponent<engine::SpriteRenderer>()->color;
  };
  Step();
  EXPECT_FALSE(front->marked);
  EXPECT_EQ(markerColor(front), engine::Color::Black());
  EXPECT_EQ(markerColor(brute), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(markerColor(blinker), engine::Color(0, 1, 0, 1));
  StepUntil([&] { return front->marked; }, 120);
  EXPECT_EQ(markerColor(front), engine::Color::White());
  // Marked in the first frame that starts within reach, which then still moves it a step.
  EXPECT_LE(X(front), 3.0f - 2.5f * kFrame + 1e-4f);
  // The previous frame began beyond 3, so this one began less than a step inside it and then moved
  // one more step: at 2.5 / 60, about 0.042 a step, x lies between 2.917 and 2.958.
  EXPECT_GE(X(front), 3.0f - 2 * 2.5f * kFrame - 1e-4f);
  EXPECT_FALSE(behind->marked) << "only a list head can be marked";
  front->Stop();
  // The second thug runs on from about 3.46 to 0.96, well within reach, yet the stopped thug is
  // still the head of the list.
  Step(60);
  EXPECT_FALSE(behind->marked) << "not while it is behind the head";
}

TEST_F(NpcTest, WithRangeMarkersOffNobodyIsMarkedAndTimeNeverStops) {
  SetupManager::S().isRangeMarkersOn = false;
  SetupManager::S().tutorial2Played = false;
  director_->isSurvival = true;
  Npc* thug = Spawn(EnemyKind::Thug, 5, 1);
  Step();
  EXPECT_FALSE(thug->rangeMarker->activeSelf());
  // Brings the thug from 5 to about 0.8, close to the hero but still outside the 0.6 at which it
  // would attack.
  Step(100);
  EXPECT_FALSE(thug->marked);
  EXPECT_EQ(engine().timeScale(), 1.0f);
}

TEST_F(NpcTest, TheRangeMarkerHidesWhenTheHeroIsDead) {
  Npc* thug = Spawn(EnemyKind::Thug, 8, 1);
  Step();
  EXPECT_TRUE(thug->rangeMarker->activeSelf());
  // The state is set directly, so the marker reacts to the hero being dead and not to a blow.
  hero_->state = FighterTarget::States::Dead;
  Step();
  EXPECT_FALSE(thug->rangeMarker->activeSelf());
}

TEST_F(NpcTest, TheHeadFollowerSitsOnTheHeadBoneAndMirrorsWithTheFigure) {
  Npc* thug = Spawn(EnemyKind::Thug, 6, 1);
  Step(2);
  engine::GameObject* head = thug->head.get();
  ASSERT_NE(head, nullptr);
  const engine::Vec3 bone = thug->anim->BoneWorldPosition("Head");
  EXPECT_NEAR(head->transform().position().x, bone.x, 1e-4f);
  // The follower sits 0.1 above the bone.
  EXPECT_NEAR(head->transform().position().y, bone.y + 0.1f, 1e-4f);
  EXPECT_EQ(head->transform().localScale.x, -1.0f) << "a right-side enemy is mirrored";
  thug->ProcHitEffect();
  const engine::Vec3 flash = thug->hitEffect->transform().position();
  EXPECT_TRUE(thug->hitEffect->activeSelf());
  // The flash appears half a unit to the right of the head and half a unit below it, even though
  // this figure is mirrored.
  EXPECT_NEAR(flash.x, head->transform().position().x + 0.5f, 1e-4f);
  EXPECT_NEAR(flash.y, head->transform().position().y - 0.5f, 1e-4f);
  // Twelve frames are 0.2 s, by which time the flash must be over.
  Step(12);
  EXPECT_FALSE(thug->hitEffect->activeSelf()) << "the flash hides itself again";
}

// The name lookup is static, so this needs no street. A thug, with both flags false, shares the
// blinker's run, and the first flag wins when both are set.
TEST(NpcNames, RunAnimationByKind) {
  EXPECT_EQ(Npc::GetRunAnimationName(false, false), "BlinkerRun");
  EXPECT_EQ(Npc::GetRunAnimationName(false, true), "BruteRun");
  EXPECT_EQ(Npc::GetRunAnimationName(true, false), "BlinkerRun");
  EXPECT_EQ(Npc::GetRunAnimationName(true, true), "BlinkerRun");
}

}  // namespace
}  // namespace game::testing

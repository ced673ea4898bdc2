#include <gtest/gtest.h>

#include <cmath>

#include "figure_fixture.h"
#include "skeleton/skeleton_animation.h"

namespace engine {
namespace {

using testing::FigureData;

// Angles equal up to whole turns.
::testing::AssertionResult SameAngle(float a, float b) {
  const float d = std::remainder(a - b, 360.0f);
  if (std::fabs(d) < 1e-3f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << "° is not " << b << "°";
}

// Plays `name` from its start to `time` with no cross-fade and returns the posed figure.
struct Posed {
  SkeletonAnimation anim{FigureData()};
  Posed(const char* name, float time, bool loop = false) {
    anim.State().SetAnimation(0, name, loop)->SetEndTime(1e9f);
    anim.Update(time);
  }
  Skeleton& skel() { return anim.GetSkeleton(); }
  Bone& bone(const char* n) { return *skel().FindBone(n); }
};

TEST(SkeletonPose, KeyedValuesAtAndBetweenKeys) {
  struct Case {
    float time;
    float armRotation, hipX, hipY, hipScaleX, bodyGrey;
  };
  // Setup: hip at (0, 1). Rotate is linear 0 → 90 then stepped 90 until 2 s; translate
  // (0, 0) → (2, −1) linear; scale x 1 → 3 eased in; Body colour white → black.
  const Case cases[] = {
      {0.0f, 0, 0, 1, 1, 1},
      {0.5f, 45, 1, 0.5f, 1.5f, 0.5f},
      {1.0f, 90, 2, 0, 3, 0},
      {1.5f, 90, 2, 0, 3, 0},
      {1.99f, 90, 2, 0, 3, 0},
      {2.0f, 0, 2, 0, 3, 0},
      {0.25f, 22.5f, 0.5f, 0.75f, 1.125f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    Posed p("Turn", c.time);
    EXPECT_NEAR(p.bone("arm").rotation, c.armRotation, 1e-4);
    EXPECT_NEAR(p.bone("hip").x, c.hipX, 1e-5);
    EXPECT_NEAR(p.bone("hip").y, c.hipY, 1e-5);
    EXPECT_NEAR(p.bone("hip").scaleX, c.hipScaleX, 1e-5);
    EXPECT_NEAR(p.skel().FindSlot("Body")->color.r, c.bodyGrey, 1e-5);
  }
}

TEST(SkeletonPose, AttachmentKeysAreSteppedAndReturnToTheGamesChoice) {
  Posed p("Turn", 0.5f);
  const Slot& hat = *p.skel().FindSlot("Hat");
  ASSERT_NE(hat.Attachment(), nullptr);
  EXPECT_EQ(hat.Attachment()->name, "Items/hat2");
  p.anim.Update(0.6f);  // past the null key at 1 s
  EXPECT_EQ(hat.Attachment(), nullptr);
  // Once nothing keys the slot, it shows what the game put there again.
  p.anim.State().SetAnimation(0, "Idle", true)->SetMixDuration(0);
  p.anim.Update(0.1f);
  ASSERT_NE(hat.Attachment(), nullptr);
  EXPECT_EQ(hat.Attachment()->name, "Items/hat1");
}

TEST(SkeletonPose, WorldTransformsFollowTheChain) {
  Posed p("Turn", 1.0f);  // arm turned 90°, hip at (2, 0) scaled 3 along x
  // hand = hip + scale(3, 1) * rotate(90) * (0.5, 0) from the arm origin at hip + (1.5, 0).
  const Bone& hand = p.bone("hand");
  EXPECT_NEAR(hand.WorldX(), 2 + 1.5f + 0, 1e-4);
  EXPECT_NEAR(hand.WorldY(), 0 + 0.5f, 1e-4);
  EXPECT_TRUE(SameAngle(p.bone("arm").WorldRotationX(), 90));
  EXPECT_TRUE(SameAngle(p.bone("arm").WorldRotationY(), 180));
}

TEST(SkeletonPose, MirroringNegatesXAndReflectsRotations) {
  Posed straight("Swing", 0.25f);  // arm at −45°
  Posed mirrored("Swing", 0.25f);
  mirrored.skel().SetFlipX(true);
  mirrored.skel().UpdateWorldTransform();
  for (const char* name : {"hip", "arm", "hand"}) {
    SCOPED_TRACE(name);
    const Bone& a = straight.bone(name);
    const Bone& b = mirrored.bone(name);
    EXPECT_NEAR(b.WorldX(), -a.WorldX(), 1e-5);
    EXPECT_NEAR(b.WorldY(), a.WorldY(), 1e-5);
  }
  EXPECT_TRUE(SameAngle(straight.bone("arm").WorldRotationX(), -45));
  EXPECT_TRUE(SameAngle(mirrored.bone("arm").WorldRotationX(), 180 - -45));
  // The y axis mirrors too: −45 + 90 = 45 becomes 135.
  EXPECT_TRUE(SameAngle(mirrored.bone("arm").WorldRotationY(), 135));
  // The local pose (and the root's scale) is untouched by mirroring.
  EXPECT_FLOAT_EQ(mirrored.skel().RootBone().scaleX, 1);
}

TEST(SkeletonPose, HigherTracksOverrideWhatTheyKeyOnly) {
  SkeletonAnimation anim(FigureData());
  anim.State().SetDefaultMix(0);
  anim.State().SetAnimation(0, "Turn", false)->SetEndTime(1e9f);
  anim.State().SetAnimation(1, "Layer", true);
  anim.Update(0.5f);
  const Skeleton& s = anim.GetSkeleton();
  EXPECT_NEAR(s.FindBone("arm")->rotation, 45, 1e-4);   // Layer's value, over Turn's 45 too
  EXPECT_NEAR(s.FindBone("hand")->rotation, 30, 1e-4);  // only Layer keys the hand
  EXPECT_NEAR(s.FindBone("hip")->x, 1, 1e-5);           // only Turn keys the hip
  anim.Update(0.25f);
  EXPECT_NEAR(s.FindBone("arm")->rotation, 45, 1e-4);  // Turn alone would give 67.5
  anim.State().ClearTrack(1);
  anim.Update(0);
  EXPECT_NEAR(s.FindBone("arm")->rotation, 67.5f, 1e-3);
  EXPECT_NEAR(s.FindBone("hand")->rotation, 0, 1e-5);
}

TEST(SkeletonPose, CrossFadeBlendsFromThePreviousPose) {
  SkeletonAnimation anim(FigureData());
  anim.State().SetAnimation(0, "Turn", false)->SetEndTime(1e9f);
  anim.Update(1.0f);  // arm at 90 (stepped hold), hip x 2
  Skeleton& s = anim.GetSkeleton();
  ASSERT_NEAR(s.FindBone("arm")->rotation, 90, 1e-4);
  TrackEntry* idle = anim.State().SetAnimation(0, "Idle", true);
  ASSERT_NEAR(idle->MixDuration(), AnimationState::kDefaultMix, 1e-6);
  idle->SetMixDuration(0.2f);
  struct Step {
    float delta, weight, arm, hipX;
  };
  // Idle keys the arm at 10 and leaves the hip at its setup x of 0.
  const Step steps[] = {{0, 0, 90, 2},
                        {0.05f, 0.25f, 70, 1.5f},
                        {0.05f, 0.5f, 50, 1},
                        {0.1f, 1, 10, 0},
                        {0.1f, 1, 10, 0}};
  for (const Step& st : steps) {
    anim.Update(st.delta);
    SCOPED_TRACE(idle->TrackTime());
    EXPECT_NEAR(idle->MixWeight(), st.weight, 1e-4);
    EXPECT_NEAR(s.FindBone("arm")->rotation, st.arm, 1e-3);
    EXPECT_NEAR(s.FindBone("hip")->x, st.hipX, 1e-4);
  }
}

TEST(SkeletonPose, CrossFadeTurnsTheShortWay) {
  SkeletonAnimation anim(FigureData());
  anim.State().SetAnimation(0, "Loop", true);
  anim.Update(0.875f);  // hip at 315°
  Skeleton& s = anim.GetSkeleton();
  ASSERT_NEAR(s.FindBone("hip")->rotation, 315, 1e-3);
  anim.State().SetAnimation(0, "Idle", true)->SetMixDuration(0.1f);
  anim.Update(0.05f);  // halfway from 315 to 0 the short way is 337.5, not 157.5
  EXPECT_TRUE(SameAngle(s.FindBone("hip")->rotation, 337.5f));
}

TEST(SkeletonPose, TheFirstAnimationDoesNotFadeInFromTheSetupPose) {
  SkeletonAnimation anim(FigureData());
  anim.State().SetAnimation(0, "Idle", true);
  anim.Update(0.01f);
  EXPECT_NEAR(anim.GetSkeleton().FindBone("arm")->rotation, 10, 1e-4);
}

TEST(SkeletonPose, UpdateSwitchFreezesTimeAndPose) {
  SkeletonAnimation anim(FigureData());
  anim.State().SetAnimation(0, "Swing", false);
  anim.Update(0.1f);
  Skeleton& s = anim.GetSkeleton();
  const float arm = s.FindBone("arm")->rotation;
  const Vec2 hand = s.FindBone("hand")->WorldPosition();
  s.SetUpdateEnabled(false);
  s.FindBone("arm")->rotation = 123;  // not rebuilt while frozen
  anim.Update(0.2f);
  EXPECT_FLOAT_EQ(anim.State().GetCurrent(0)->TrackTime(), 0.1f);
  EXPECT_EQ(s.FindBone("hand")->WorldPosition(), hand);
  s.SetUpdateEnabled(true);
  anim.Update(0);
  EXPECT_FLOAT_EQ(s.FindBone("arm")->rotation, arm);
}

TEST(SkeletonPose, PlaybackRatesMultiply) {
  struct Case {
    float skeletonRate, stateRate, expectedTime;
  };
  const Case cases[] = {
      {1, 1, 0.2f}, {0.5f, 1, 0.1f}, {1, 1.2f, 0.24f}, {0.5f, 0.5f, 0.05f}, {1, 0, 0}};
  for (const Case& c : cases) {
    SkeletonAnimation anim(FigureData());
    anim.GetSkeleton().SetTimeScale(c.skeletonRate);
    anim.State().SetTimeScale(c.stateRate);
    anim.State().SetAnimation(0, "Swing", false);
    anim.Update(0.2f);
    EXPECT_NEAR(anim.State().GetCurrent(0)->TrackTime(), c.expectedTime, 1e-6)
        << c.skeletonRate << " × " << c.stateRate;
  }
}

TEST(SkeletonPose, SkinsSwapWeaponsAndFallBackToTheDefaultSkin) {
  Skeleton s(FigureData());
  Slot& weapon = *s.FindSlot("Weapon");
  EXPECT_EQ(weapon.Attachment(), nullptr);  // the default skin has no weapon
  ASSERT_TRUE(s.SetSkin("sword1"));
  ASSERT_NE(weapon.Attachment(), nullptr);
  EXPECT_EQ(weapon.Attachment()->texture, "Graphics/Weapons/sword1");
  // The hat comes from the default skin whatever the skin.
  ASSERT_NE(s.FindSlot("Hat")->Attachment(), nullptr);
  ASSERT_TRUE(s.SetSkin("axe1"));
  EXPECT_EQ(weapon.Attachment()->type, AttachmentType::Polygon);
  // An unknown skin is refused and the current one stays.
  EXPECT_FALSE(s.SetSkin("polearm9"));
  EXPECT_EQ(s.GetSkin().Name(), "axe1");
  // Taking the weapon off: clear the slot, go back to the default skin; putting it back: set
  // the weapon's skin again.
  EXPECT_TRUE(s.ClearAttachment("Weapon"));
  EXPECT_TRUE(s.SetSkin("default"));
  EXPECT_EQ(weapon.Attachment(), nullptr);
  EXPECT_TRUE(s.SetSkin("sword1"));
  ASSERT_NE(weapon.Attachment(), nullptr);
  EXPECT_EQ(weapon.Attachment()->texture, "Graphics/Weapons/sword1");
  EXPECT_NE(s.FindSlot("Hat")->Attachment(), nullptr);
}

TEST(SkeletonPose, SlotAttachmentsAndColoursByName) {
  Skeleton s(FigureData());
  EXPECT_TRUE(s.SetAttachment("Hat", "Items/hat2"));
  EXPECT_EQ(s.FindSlot("Hat")->Attachment()->name, "Items/hat2");
  EXPECT_FALSE(s.SetAttachment("Hat", "Items/hat9"));  // unknown: no change
  EXPECT_FALSE(s.SetAttachment("Cape", "Items/hat1"));
  EXPECT_EQ(s.FindSlot("Hat")->Attachment()->name, "Items/hat2");
  EXPECT_TRUE(s.ClearAttachment("Hat"));
  EXPECT_EQ(s.FindSlot("Hat")->Attachment(), nullptr);
  EXPECT_FALSE(s.SetAttachment("Weapon", "Weapon"));  // only weapon skins have it
  EXPECT_TRUE(s.SetSlotColor("Arm", Color(0, 1, 0)));
  EXPECT_EQ(s.FindSlot("Arm")->color, Color(0, 1, 0));
  EXPECT_FALSE(s.SetSlotColor("Cape", Color(0, 1, 0)));
  EXPECT_EQ(s.FindBone("Head"), nullptr);
  s.SetToSetupPose();
  EXPECT_EQ(s.FindSlot("Arm")->color, Color(1, 0, 0));
  EXPECT_EQ(s.FindSlot("Hat")->Attachment()->name, "Items/hat1");
}

}  // namespace
}  // namespace engine

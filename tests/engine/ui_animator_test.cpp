/*
 * Plays short clips on a panel and reads the animated values back from its canvas group and the
 * transforms after a chosen number of frames. The fixture registers the states, and the tests
 * start them with Play or through a default state. Play sets the first pose at once; frames then
 * advance the state's time. Eight frames make 0.25 s, so a frame is 1/32 s, which a float holds
 * exactly: key times are hit without drift.
 */
#include <gtest/gtest.h>

#include "support/ui_fixture.h"

namespace {

using engine::AnimClip;
using engine::AnimKey;
using engine::AnimProperty;
using engine::AnimTrack;
using engine::Ease;

class UiAnimatorTest : public uitest::UiFixture {
 protected:
  engine::GameObject* panel = nullptr;
  engine::GameObject* badge = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::Animator* animator = nullptr;
  void SetUp() override {
    auto& canvas = Canvas();
    panel = &Box(canvas, "Panel", {960, 540}, {800, 600});
    group = &panel->AddComponent<engine::CanvasGroup>();
    badge = &Box(*panel, "Badge", {0, 0}, {50, 50});
    // The animator sits on the panel: a track with an empty path drives the panel itself, one with
    // "Badge" the child of that name.
    animator = &panel->AddComponent<engine::Animator>();
    // "Open": fades in over 0.5 s while sliding up from 200 px below; the badge pops.
    animator->AddState(
        "Open",
        AnimClip{
            false,
            {AnimTrack{AnimProperty::Alpha, "", Ease::Linear, {{0, {0, 0}}, {0.5f, {1, 0}}}},
             AnimTrack{AnimProperty::Position, "", Ease::Out, {{0, {0, -200}}, {0.5f, {0, 0}}}},
             AnimTrack{AnimProperty::Scale, "Badge", Ease::Back, {{0, {0, 0}}, {0.25f, {1, 1}}}}}});
    animator->AddState(
        "Close",
        AnimClip{
            false,
            {AnimTrack{AnimProperty::Alpha, "", Ease::Linear, {{0, {1, 0}}, {0.25f, {0, 0}}}}}});
    animator->AddState(
        "Pulse",
        AnimClip{true,
                 {AnimTrack{AnimProperty::Scale, "", Ease::InOut, {{0, {1, 1}}, {0.5f, {2, 2}}}}}});
  }
};

TEST_F(UiAnimatorTest, PlayingAStateAppliesItsFirstPoseAndRunsToItsLast) {
  animator->Play("Open");
  EXPECT_EQ(group->alpha(), 0);
  EXPECT_EQ(panel->transform().localPosition.y, -200);
  EXPECT_EQ(badge->transform().localScale.x, 0);
  EXPECT_TRUE(animator->IsPlaying());
  Frames(8);  // 0.25 s
  EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
  EXPECT_GT(panel->transform().localPosition.y, -100);  // eased out: more than half way
  EXPECT_FLOAT_EQ(badge->transform().localScale.x, 1);
  // 20 frames in all are 0.625 s, past the last key at 0.5 s, so the values rest on their last
  // keys.
  Frames(12);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  EXPECT_FLOAT_EQ(panel->transform().localPosition.y, 0);
  EXPECT_FALSE(animator->IsPlaying());
  EXPECT_EQ(animator->currentState(), "Open");

  animator->Play("Close");  // switching starts the other state from its beginning
  EXPECT_EQ(animator->stateTime(), 0);
  Frames(8);
  EXPECT_FLOAT_EQ(group->alpha(), 0);
}

TEST_F(UiAnimatorTest, RunsOnGameTimeUnlessToldToUseRealTime) {
  engine.SetTimeScale(0);
  animator->Play("Close");
  Frames(8);
  EXPECT_EQ(group->alpha(), 1);  // game time stands still
  // Real time counts only from here: the eight frozen frames are not caught up, and four more are
  // 0.125 s, half of the clip.
  animator->useUnscaledTime = true;
  Frames(4);
  EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
}

TEST_F(UiAnimatorTest, LoopingStatesWrapAndUnknownStatesAreLogged) {
  animator->Play("Pulse");
  // The clip lasts 0.5 s, so 0.75 s wraps round to 0.25 s.
  Frames(24);  // 0.75 s: a quarter into the second round
  EXPECT_TRUE(animator->IsPlaying());
  EXPECT_FLOAT_EQ(panel->transform().localScale.x, 1.5f);  // InOut is half way at half time
  // An unknown name leaves the running state in place.
  animator->Play("Spin");
  EXPECT_EQ(animator->currentState(), "Pulse");
  EXPECT_TRUE(engine.log().Contains("has no state Spin"));
}

TEST_F(UiAnimatorTest, DefaultStatePlaysBeforeTheFirstFrame) {
  auto& other = Box(*panel, "Other", {0, 0}, {10, 10});
  auto& a = other.AddComponent<engine::Animator>();
  a.AddState(
      "Idle",
      AnimClip{true,
               {AnimTrack{AnimProperty::Scale, "", Ease::Linear, {{0, {3, 3}}, {1, {3, 3}}}}}});
  // Both keys hold 3, so the check does not depend on how far the first frame advances the clip.
  a.defaultState = "Idle";
  Frames(1);
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_EQ(other.transform().localScale.x, 3);
}

}  // namespace

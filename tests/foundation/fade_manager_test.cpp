// The screen tint: fade timing on game time, turning mid-fade, fades with nothing to run, and
// the one instance that survives scene loads.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/world_draw.h"
#include "foundation/fade_manager.h"
#include "support/quiet_engine.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Each test has its own engine, and the tint found by GetInstance belongs to it. Time moves only
// through Step, so fades can be measured exactly to the frame.
class FadeManagerTest : public ::testing::Test {
 protected:
  FadeManagerTest() { engine_ = std::make_unique<engine::Engine>(testsupport::QuietOptions()); }
  // Game seconds until the tint leaves its fading state.
  double TimeToSettle(FadeManager& tint) {
    const double start = engine_->time();
    // Bounded at 600 steps, ten seconds at normal speed, so a fade that never settles fails the
    // timing check instead of hanging the run.
    for (int i = 0; i < 600 && (tint.state == FadeManager::States::FadingIn ||
                                tint.state == FadeManager::States::FadingOut);
         ++i)
      engine_->Step(kFrame);
    return engine_->time() - start;
  }
  std::unique_ptr<engine::Engine> engine_;
};

struct FadeCase {
  float fadeOutDuration;
  double fadeOutSeconds;
};

TEST_F(FadeManagerTest, FadesRunAtTheRateOfDurationTimesTargetAlpha) {
  // Alpha changes by dt / (duration × target). To 0.4 with duration 1 that is 2.5 a second, so the
  // fade takes 0.4 / 2.5 = 0.16 s, not 1 s. Fading out at duration 0.5 runs at 5 a second and
  // takes 0.08 s. The second round reuses the tint the first one left faded out.
  for (const FadeCase c : {FadeCase{1.0f, 0.16}, FadeCase{0.5f, 0.08}}) {
    FadeManager* tint = FadeManager::GetInstance();
    tint->FadeIn(1, 0.4f);
    EXPECT_NEAR(TimeToSettle(*tint), 0.16, kFrame + 1e-6);
    EXPECT_EQ(tint->state, FadeManager::States::FadedIn);
    EXPECT_GE(tint->alpha(), 0.4f);
    EXPECT_LT(tint->alpha(), 0.4f + 2.5f * kFrame) << "the last step may pass the target";
    tint->FadeOut(c.fadeOutDuration);
    // Two frames of slack: one for the overshoot of the fade-in, one for the last step.
    EXPECT_NEAR(TimeToSettle(*tint), c.fadeOutSeconds, 2 * kFrame);
    EXPECT_EQ(tint->state, FadeManager::States::FadedOut);
    EXPECT_LE(tint->alpha(), 0.0f);
  }
}

TEST_F(FadeManagerTest, SlowedTimeSlowsTheTint) {
  FadeManager* tint = FadeManager::GetInstance();
  engine_->SetTimeScale(0.7f);
  const double realStart = engine_->unscaledTime();
  tint->FadeIn(1, 0.4f);
  TimeToSettle(*tint);
  // The fade still takes 0.16 game seconds, which at 0.7 speed are about 0.229 real ones.
  EXPECT_NEAR(engine_->unscaledTime() - realStart, 0.16 / 0.7, kFrame + 1e-6);
  engine_->SetTimeScale(0);
  tint->FadeOut(1);
  const float held = tint->alpha();
  for (int i = 0; i < 30; ++i) engine_->Step(kFrame);
  EXPECT_FLOAT_EQ(tint->alpha(), held) << "a paused game holds the tint";
}

TEST_F(FadeManagerTest, AFadeOutWhileFadingInTurnsAtOnce) {
  FadeManager* tint = FadeManager::GetInstance();
  tint->FadeIn(1, 0.4f);
  // Four steps at 2.5 a second reach about 0.17, well short of 0.4, so the fade is still running
  // when it is turned.
  for (int i = 0; i < 4; ++i) engine_->Step(kFrame);
  const float mid = tint->alpha();
  EXPECT_GT(mid, 0.0f);
  tint->FadeOut(1);
  engine_->Step(kFrame);
  EXPECT_LT(tint->alpha(), mid);
  // The way back starts from the alpha reached, not from the target, so it takes mid / 2.5 seconds
  // less the step already made.
  EXPECT_NEAR(TimeToSettle(*tint), mid / 2.5f, 2 * kFrame);
}

TEST_F(FadeManagerTest, AFadeWithNothingToRunEndsAtOnceWithoutDividingByZero) {
  FadeManager* tint = FadeManager::GetInstance();
  ASSERT_EQ(tint->maxAlpha, 0.0f);
  // The rate would be divided by a target of 0 here, so the fade is finished within the call
  // itself, without waiting for a step.
  tint->FadeOut(1);  // never faded in: maxAlpha 0
  EXPECT_EQ(tint->state, FadeManager::States::FadedOut);
  for (int i = 0; i < 10; ++i) engine_->Step(kFrame);
  EXPECT_TRUE(std::isfinite(tint->alpha()));
  EXPECT_EQ(tint->alpha(), 0.0f);
  // A later fade-in still works from there.
  tint->FadeIn(1, 0.4f);
  EXPECT_NEAR(TimeToSettle(*tint), 0.16, kFrame + 1e-6);

  // A duration of 0 has the same zero divisor; alpha jumps straight to its end value in both
  // directions.
  tint->FadeIn(0, 0.3f);
  EXPECT_EQ(tint->state, FadeManager::States::FadedIn);
  EXPECT_FLOAT_EQ(tint->alpha(), 0.3f);
  tint->FadeOut(0);
  EXPECT_EQ(tint->state, FadeManager::States::FadedOut);
  EXPECT_FLOAT_EQ(tint->alpha(), 0.0f);
  // For a negative duration the only promise checked is that alpha stays a finite number.
  tint->FadeIn(-1, 0.4f);
  engine_->Step(kFrame);
  EXPECT_TRUE(std::isfinite(tint->alpha()));
}

TEST_F(FadeManagerTest, TheTintIsCreatedOnceAndSurvivesSceneLoads) {
  engine_->SetScenes({[](engine::Engine& e) { e.CreateObject("Street"); }});
  FadeManager* tint = FadeManager::GetInstance();
  EXPECT_EQ(FadeManager::GetInstance(), tint);
  EXPECT_EQ(tint->gameObject().name(), "FadeManager");
  EXPECT_EQ(tint->gameObject().transform().position(), engine::Vec3(0, 0, 0));
  ASSERT_TRUE(tint->sr);
  EXPECT_EQ(tint->sr->color.a, 0.0f);
  tint->FadeIn(1, 0.4f);
  TimeToSettle(*tint);
  EXPECT_FLOAT_EQ(tint->sr->color.a, tint->alpha()) << "the sprite shows the tint";
  // Loading a scene replaces the objects of the one before, and the tint has to come through as
  // the same object.
  engine_->LoadScene(0);
  engine_->Step(kFrame);
  EXPECT_EQ(FadeManager::instance(), tint);
  EXPECT_EQ(FadeManager::GetInstance(), tint);
}

TEST_F(FadeManagerTest, ASecondTintBroughtInBySceneContentRemovesItself) {
  FadeManager* first = FadeManager::GetInstance();
  engine::GameObject& other = engine_->CreateObject("SceneTint");
  // The reference turns false once its object is destroyed, so it can be tested after the step,
  // when other itself may no longer be used.
  engine::ObjectRef otherRef = other.ref();
  other.AddComponent<FadeManager>();
  engine_->Step(kFrame);
  EXPECT_FALSE(otherRef);
  EXPECT_EQ(FadeManager::instance(), first);
}

TEST_F(FadeManagerTest, ATintFromSceneContentIsTheInstanceAndIsKept) {
  engine_->SetScenes({[](engine::Engine& e) { e.CreateObject("Tint").AddComponent<FadeManager>(); },
                      [](engine::Engine& e) { e.CreateObject("Street"); }});
  engine_->LoadScene(0);
  // Read through instance(), which is checked for null, before GetInstance() is called, so the
  // tint found must be the one the scene built.
  FadeManager* tint = FadeManager::instance();
  ASSERT_NE(tint, nullptr);
  EXPECT_EQ(FadeManager::GetInstance(), tint);
  engine_->Step(kFrame);
  engine_->LoadScene(1);
  engine_->Step(kFrame);
  EXPECT_EQ(FadeManager::instance(), tint);
  engine_->LoadScene(0);  // the first scene again: its copy goes, the kept one stays
  engine_->Step(kFrame);
  EXPECT_EQ(FadeManager::instance(), tint);
}

}  // namespace
}  // namespace game

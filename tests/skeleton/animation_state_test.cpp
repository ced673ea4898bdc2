#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure_fixture.h"
#include "skeleton/skeleton_animation.h"

namespace engine {
namespace {

using testing::FigureData;

// Writes every listener call as text: "start Swing", "event hit 1", "complete Loop", "end Idle".
struct Recorder {
  std::vector<std::string> log;
  explicit Recorder(AnimationState& state) {
    state.AddStartListener([this](TrackEntry& e) { log.push_back("start " + e.AnimationName()); });
    state.AddEventListener([this](TrackEntry&, const Event& ev) {
      log.push_back("event " + ev.Name() + " " + std::to_string(ev.Int()));
    });
    state.AddCompleteListener(
        [this](TrackEntry& e) { log.push_back("complete " + e.AnimationName()); });
    state.AddEndListener([this](TrackEntry& e) { log.push_back("end " + e.AnimationName()); });
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

std::string CurrentName(AnimationState& state, int track = 0) {
  TrackEntry* e = state.GetCurrent(track);
  return e ? e->AnimationName() : "(none)";
}

TEST(AnimationState, UnknownAnimationsAndTracksAreRefused) {
  AnimationState state(FigureData());
  EXPECT_EQ(state.SetAnimation(0, "Fly", true), nullptr);
  EXPECT_EQ(state.AddAnimation(0, "Fly", true, 0), nullptr);
  EXPECT_EQ(state.SetAnimation(-1, "Idle", true), nullptr);
  EXPECT_EQ(state.GetCurrent(0), nullptr);
  EXPECT_EQ(state.GetCurrent(7), nullptr);
}

TEST(AnimationState, QueuedAnimationsStartAfterTheirDelay) {
  struct Case {
    const char* what;
    const char* first;
    bool firstLoops;
    float playedBeforeQueue;
    float delay;
    float expectedStart;  // track time of the first entry at which the follower starts
  };
  const Case cases[] = {
      {"delay counts from the previous start", "Swing", false, 0, 0.3f, 0.3f},
      {"delay longer than the animation", "Swing", false, 0, 0.8f, 0.8f},
      {"zero: after a non-looping animation ends", "Swing", false, 0, 0, 0.5f},
      {"negative: before the end", "Swing", false, 0, -0.1f, 0.4f},
      {"zero after a loop: end of the pass in progress", "Loop", true, 1.3f, 0, 2.0f},
      {"positive after a loop that has played a while", "Loop", true, 0.2f, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnimationState state(FigureData());
    state.SetAnimation(0, c.first, c.firstLoops);
    state.Update(c.playedBeforeQueue);
    TrackEntry* next = state.AddAnimation(0, "Idle", true, c.delay);
    ASSERT_NE(next, nullptr);
    EXPECT_FLOAT_EQ(next->Delay(), c.delay);
    // Just before the start the first animation still plays (held past its end if need be).
    state.Update(c.expectedStart - c.playedBeforeQueue - 0.01f);
    EXPECT_EQ(CurrentName(state), c.first);
    state.Update(0.03f);
    EXPECT_EQ(CurrentName(state), "Idle");
    EXPECT_NEAR(state.GetCurrent(0)->TrackTime(), 0.02f, 1e-4);
  }
}

TEST(AnimationState, QueueChainsAndEmptyTracksWait) {
  AnimationState state(FigureData());
  Recorder rec(state);
  state.SetAnimation(0, "Swing", false);
  state.AddAnimation(0, "Idle", false, 0.2f);
  state.AddAnimation(0, "Loop", true, 0.3f);  // 0.3 s after Idle started
  TrackEntry* waiting = state.AddAnimation(1, "Layer", true, 0.25f);
  EXPECT_EQ(state.GetCurrent(1), waiting);
  state.Update(0.1f);
  EXPECT_EQ(rec.Take(), (Log{"start Swing", "event swish 0"}));
  state.Update(0.3f);  // 0.4: Idle since 0.2, Layer since 0.25
  EXPECT_EQ(CurrentName(state), "Idle");
  EXPECT_EQ(rec.Take(), (Log{"end Swing", "start Idle", "start Layer", "event layer 0"}));
  state.Update(0.15f);  // 0.55: Loop since 0.5
  EXPECT_EQ(CurrentName(state), "Loop");
  EXPECT_NEAR(state.GetCurrent(0)->TrackTime(), 0.05f, 1e-5);
}

TEST(AnimationState, AWaitingEntryLeavesTheSetupPose) {
  SkeletonAnimation anim(FigureData());
  anim.State().AddAnimation(0, "Idle", true, 0.25f);
  anim.Update(0.2f);
  EXPECT_FLOAT_EQ(anim.GetSkeleton().FindBone("arm")->rotation, 0);
  anim.Update(0.1f);
  EXPECT_FLOAT_EQ(anim.GetSkeleton().FindBone("arm")->rotation, 10);
}

TEST(AnimationState, NonLoopingAnimationsEndUnlessTheirEndTimeIsPushed) {
  // Default end time: the duration. The entry ends and the figure goes back to its setup pose.
  {
    SkeletonAnimation anim(FigureData());
    Recorder rec(anim.State());
    TrackEntry* e = anim.State().SetAnimation(0, "Swing", false);
    EXPECT_FLOAT_EQ(e->EndTime(), 0.5f);
    anim.Update(0.5f);
    EXPECT_NEAR(anim.GetSkeleton().FindBone("arm")->rotation, -90, 1e-4);
    anim.Update(0.1f);
    EXPECT_EQ(anim.State().GetCurrent(0), nullptr);
    EXPECT_EQ(rec.log.back(), "end Swing");
    EXPECT_FLOAT_EQ(anim.GetSkeleton().FindBone("arm")->rotation, 0);
  }
  // Held the way the hero does it: every start pushes track 0's end time to 2^31 s.
  {
    SkeletonAnimation anim(FigureData());
    AnimationState& state = anim.State();
    state.AddStartListener([&state](TrackEntry&) {
      if (TrackEntry* cur = state.GetCurrent(0)) cur->SetEndTime(2147483648.0f);
    });
    state.SetAnimation(0, "Swing", false);
    for (int i = 0; i < 600; ++i) anim.Update(1 / 60.0f);
    ASSERT_NE(state.GetCurrent(0), nullptr);
    EXPECT_EQ(state.GetCurrent(0)->EndTime(), 2147483648.0f);
    EXPECT_NEAR(state.GetCurrent(0)->AnimationTime(), 0.5f, 1e-6);
    EXPECT_NEAR(anim.GetSkeleton().FindBone("arm")->rotation, -90, 1e-4);
  }
  // A looping animation never ends on its own.
  {
    AnimationState state(FigureData());
    EXPECT_EQ(state.SetAnimation(0, "Loop", true)->EndTime(),
              std::numeric_limits<float>::infinity());
    state.Update(50);
    EXPECT_EQ(CurrentName(state), "Loop");
  }
}

TEST(AnimationState, EventsArriveInTimeOrderAcrossTracks) {
  AnimationState state(FigureData());
  Recorder rec(state);
  state.SetAnimation(0, "Swing", false);
  state.SetAnimation(1, "Layer", true);
  state.Update(0.6f);  // one long slice holds every event of Swing and Layer's at 0.05
  EXPECT_EQ(rec.Take(), (Log{"start Swing", "start Layer", "event layer 0", "event swish 0",
                             "event hit 1", "event done 2", "complete Swing"}));
  state.Update(0.6f);  // Layer wrapped at 1.0 and passed 0.05 again
  EXPECT_EQ(rec.Take(), (Log{"end Swing", "complete Layer", "event layer 0"}));
}

TEST(AnimationState, LoopingAnimationsDeliverEveryPassIncludingTheWrappingSlice) {
  struct Case {
    float step;
    int frames;
    Log expected;
  };
  const Case cases[] = {
      {0.35f,
       7,
       {"event early 1", "event late 2", "complete Loop", "event early 1", "event late 2",
        "complete Loop", "event early 1"}},  // up to 2.45 s
      {0.95f, 1, {"event early 1", "event late 2"}},
      // The slice from 0.95 to 1.9 holds the wrap and both keys of the next pass.
      {0.95f,
       2,
       {"event early 1", "event late 2", "complete Loop", "event early 1", "event late 2"}},
      {1 / 60.0f, 78, {"event early 1", "event late 2", "complete Loop", "event early 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.step << " × " << c.frames);
    AnimationState state(FigureData());
    Recorder rec(state);
    state.SetAnimation(0, "Loop", true);
    for (int i = 0; i < c.frames; ++i) state.Update(c.step);
    Log got = rec.Take();
    ASSERT_EQ(got.front(), "start Loop");
    got.erase(got.begin());
    EXPECT_EQ(got, c.expected);
  }
}

TEST(AnimationState, ListenersMaySetAndClearFromTheirCalls) {
  SkeletonAnimation anim(FigureData());
  AnimationState& state = anim.State();
  Recorder rec(state);
  // Like the hero's special moves: the end event hands control back to the idle loop.
  state.AddEventListener([&state](TrackEntry& e, const Event& ev) {
    if (ev.Name() == "hit") {
      state.ClearTracks();
      state.SetAnimation(0, "Idle", true);
      EXPECT_EQ(e.AnimationName(), "Swing");  // the entry stays valid after it ended
    }
  });
  state.SetAnimation(0, "Swing", false);
  anim.Update(0.6f);
  EXPECT_EQ(CurrentName(state), "Idle");
  // "done" came later in the same slice than the switch, so it never happens.
  EXPECT_EQ(rec.Take(),
            (Log{"start Swing", "event swish 0", "event hit 1", "end Swing", "start Idle"}));
  anim.Update(0.1f);
  EXPECT_NEAR(anim.GetSkeleton().FindBone("arm")->rotation, 10, 1e-3);
}

TEST(AnimationState, ClearingEndsStartedEntriesAndDropsQueuedOnes) {
  AnimationState state(FigureData());
  Recorder rec(state);
  state.SetAnimation(0, "Swing", false);
  state.AddAnimation(0, "Idle", true, 0.2f);
  state.SetAnimation(2, "Layer", true);
  EXPECT_EQ(state.TrackCount(), 3);
  state.Update(0.1f);
  rec.Take();
  state.ClearTrack(2);
  EXPECT_EQ(state.GetCurrent(2), nullptr);
  EXPECT_EQ(CurrentName(state), "Swing");
  state.ClearTracks();
  state.Update(0.5f);
  EXPECT_EQ(rec.Take(), (Log{"end Layer", "end Swing"}));
  EXPECT_EQ(state.GetCurrent(0), nullptr);
  // An entry replaced while still waiting for its delay never started and never ends.
  state.AddAnimation(3, "Idle", true, 1.0f);
  state.Update(0.5f);
  state.SetAnimation(3, "Swing", false);
  state.Update(0);
  EXPECT_EQ(rec.Take(), (Log{"start Swing"}));
}

TEST(AnimationState, ListenersCanBeRemoved) {
  AnimationState state(FigureData());
  int starts = 0;
  const int id = state.AddStartListener([&](TrackEntry&) { ++starts; });
  state.SetAnimation(0, "Idle", true);
  state.Update(0);
  state.RemoveListener(id);
  state.SetAnimation(0, "Swing", false);
  state.Update(0);
  EXPECT_EQ(starts, 1);
}

TEST(AnimationState, ZeroRateFreezesTimeButKeepsPosing) {
  SkeletonAnimation anim(FigureData());
  anim.State().SetAnimation(0, "Swing", false);
  anim.Update(0.25f);
  anim.State().SetTimeScale(0);
  anim.GetSkeleton().FindBone("arm")->rotation = 0;
  anim.Update(1);
  EXPECT_FLOAT_EQ(anim.State().GetCurrent(0)->TrackTime(), 0.25f);
  EXPECT_NEAR(anim.GetSkeleton().FindBone("arm")->rotation, -45, 1e-4);  // rebuilt
}

}  // namespace
}  // namespace engine

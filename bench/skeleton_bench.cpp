// One fighter per frame: advance the animation state, pose the skeleton, rebuild its world
// transforms and build its draw list. Every allocation made after the first frame is counted
// (allocation_counter.h) and reported as allocs/frame (the target is zero).

#include <benchmark/benchmark.h>

#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "skeleton/humanoid_fixture.h"
#include "skeleton/skeleton_animation.h"
#include "skeleton/skeleton_mesh.h"

namespace engine {
namespace {

struct Figure {
  SkeletonAnimation anim;
  DrawList list;
  Figure() : anim(ParseSkeletonData(testing::HumanoidJson(), "Humanoid.json")) {
    Skeleton& s = anim.GetSkeleton();
    s.SetSkin("sword1");
    s.SetAttachment("Hat", "Items/hat1");
    s.SetAttachment("Bracer", "Items/bracelet1");
    anim.State().AddEventListener([this](TrackEntry&, const Event& e) { events += e.Int() + 1; });
    anim.State().SetAnimation(0, "Run", true);
  }
  void Frame() {
    anim.Update(1 / 60.0f);
    list.Clear();
    AppendSkeletonMesh(anim.GetSkeleton(), list);
  }
  long long events = 0;
};

void Report(benchmark::State& state, const Figure& f, long long allocations) {
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["vertices"] = static_cast<double>(f.list.vertices.size());
  state.counters["batches"] = static_cast<double>(f.list.batches.size());
  state.counters["bones"] = static_cast<double>(f.anim.GetSkeleton().Bones().size());
  state.counters["slots"] = static_cast<double>(f.anim.GetSkeleton().Slots().size());
}

// A figure running its loop.
void BM_RunningFigureFrame(benchmark::State& state) {
  Figure f;
  f.Frame();  // the first frame grows the buffers
  const long long before = bench::AllocationCount();
  for (auto _ : state) {
    f.Frame();
    benchmark::DoNotOptimize(f.list.vertices.data());
  }
  Report(state, f, bench::AllocationCount() - before);
}
BENCHMARK(BM_RunningFigureFrame);

// A figure fighting: a strike every 24 frames (set + queue the run back, cross-fades both
// ways), a flinch layer on track 1 now and then, events delivered to a listener.
void BM_FightingFigureFrame(benchmark::State& state) {
  Figure f;
  AnimationState& s = f.anim.State();
  auto strike = [&] {
    s.SetAnimation(0, "SwordAttack0_0", false)->SetEndTime(2147483648.0f);
    s.AddAnimation(0, "Run", true, 0.3f);
  };
  // Warm up through a few strikes so that the entry pool has grown to its working size.
  for (int i = 0; i < 200; ++i) {
    if (i % 24 == 0) strike();
    if (i % 72 == 0) s.SetAnimation(1, "SwordAttack0_0", false);
    f.Frame();
  }
  long long frame = 0;
  const long long before = bench::AllocationCount();
  for (auto _ : state) {
    if (frame % 24 == 0) strike();
    if (frame % 72 == 0) s.SetAnimation(1, "SwordAttack0_0", false);
    f.Frame();
    ++frame;
    benchmark::DoNotOptimize(f.list.vertices.data());
  }
  Report(state, f, bench::AllocationCount() - before);
}
BENCHMARK(BM_FightingFigureFrame);

// Loading the rig (JSON reading and cutting shapes into triangles), for scale.
void BM_LoadHumanoid(benchmark::State& state) {
  const std::string json = testing::HumanoidJson();
  const long long before = bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(ParseSkeletonData(json, "Humanoid.json"));
  // Shows that the counter sees allocations at all.
  state.counters["allocs/load"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadHumanoid)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();

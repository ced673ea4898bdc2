// One dressed hero per frame on the real rig (assets/Skeletons/Fighter.json): advance the
// animation state, pose the skeleton, rebuild its world transforms and paint it (outfit mask,
// weapon material, lightning glow strips) into its two draw lists. Every allocation made after
// the warm-up is counted (allocation_counter.h) and reported as allocs/frame
// (the target is zero).

#include <benchmark/benchmark.h>

#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "content/figures/fighter_figure.h"
#include "content/figures/weapon_glow.h"
#include "engine/sprite_effect.h"
#include "skeleton/figure_paint.h"
#include "skeleton/skeleton_animation.h"
#include "skeleton/skeleton_data.h"

namespace engine {
namespace {

std::shared_ptr<const SkeletonData> Fighter() {
  static auto data =
      LoadSkeletonData(std::filesystem::path(SOULSTREET_ASSET_DIR) / "Skeletons/Fighter.json");
  return data;
}

struct DressedHero {
  SkeletonAnimation anim{Fighter()};
  FigurePainter painter{*Fighter(), game::FighterPaintRoles()};
  DrawList base, glow;
  StripGlow effect;
  FigureLook look;
  double time = 0;

  explicit DressedHero(const char* weapon) {
    Skeleton& s = anim.GetSkeleton();
    s.SetSkin(weapon);
    s.SetAttachment("Hat", "Items/hat4");
    s.SetAttachment("Bracer", "Items/bracelet3");
    look.maskTexture = "Textures/skin3";
    look.accentTint = {0.8f, 0.92f, 1.0f, 1};
    look.glow = &effect;
  }
  void Frame() {
    time += 1 / 60.0;
    effect = game::LightningGlow(time);
    anim.Update(1 / 60.0f);
    base.Clear();
    glow.Clear();
    painter.Paint(anim.GetSkeleton(), look, base, glow);
  }
};

void Report(benchmark::State& state, const DressedHero& h, long long allocations) {
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["vertices"] = static_cast<double>(h.base.vertices.size());
  state.counters["glowVertices"] = static_cast<double>(h.glow.vertices.size());
  state.counters["batches"] = static_cast<double>(h.base.batches.size());
  state.counters["bones"] = static_cast<double>(h.anim.GetSkeleton().Bones().size());
  state.counters["slots"] = static_cast<double>(h.anim.GetSkeleton().Slots().size());
}

// The hero idling with a sword.
void BM_DressedHeroIdleFrame(benchmark::State& state) {
  DressedHero h("sword4");
  h.anim.State().SetAnimation(0, "SwordIdle0", true);
  h.Frame();  // the first frame grows the buffers
  const long long before = bench::AllocationCount();
  for (auto _ : state) {
    h.Frame();
    benchmark::DoNotOptimize(h.base.vertices.data());
  }
  Report(state, h, bench::AllocationCount() - before);
}
BENCHMARK(BM_DressedHeroIdleFrame);

// The hero fighting with two daggers: the combo walked at the fight's rhythm (each strike at
// rate 1.2, the idle queued 0.8 s after it, cross-fades both ways), a reel on track 1 now and
// then.
void BM_DressedHeroFightingFrame(benchmark::State& state) {
  DressedHero h("dagger4");
  AnimationState& s = h.anim.State();
  const char* combo[] = {"DaggerAttack0_0", "DaggerAttack0_1", "DaggerAttack0_2",
                         "DaggerAttack0_3"};
  long long frame = 0;
  auto step = [&] {
    if (frame % 30 == 0) {
      s.SetTimeScale(1.2f);
      s.ClearTracks();
      s.SetAnimation(0, combo[(frame / 30) % 4], false)->SetEndTime(2147483648.0f);
      s.AddAnimation(0, "DaggerIdle0", true, 0.8f);
    }
    if (frame % 150 == 75) s.SetAnimation(1, "GotHitSide1", false);
    h.Frame();
    ++frame;
  };
  for (int i = 0; i < 300; ++i) step();  // the entry pool grows to its working size
  const long long before = bench::AllocationCount();
  for (auto _ : state) {
    step();
    benchmark::DoNotOptimize(h.base.vertices.data());
  }
  Report(state, h, bench::AllocationCount() - before);
}
BENCHMARK(BM_DressedHeroFightingFrame);

// Reading the rig, for scale.
void BM_LoadFighter(benchmark::State& state) {
  const auto file = std::filesystem::path(SOULSTREET_ASSET_DIR) / "Skeletons/Fighter.json";
  for (auto _ : state) benchmark::DoNotOptimize(LoadSkeletonData(file));
}
BENCHMARK(BM_LoadFighter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();

// The fight without drawing: a wave director keeps a full street of enemies coming at a hero
// who never dies and strikes every front enemy that comes within reach, on the fixed clock.
// Only the game's per-frame work runs (movement, timelines, events and the bones the game
// reads); nothing is meshed. Also the start-up cost of synthesising every sound.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "combat/combo_manager.h"
#include "combat/npc.h"
#include "combat/npc_manager.h"
#include "content/audio/sound_bank.h"
#include "content/figures/enemy_templates.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "foundation/setup_manager.h"
#include "support/combat_rig.h"
#include "support/stand_in_hero.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Street {
  std::unique_ptr<engine::Engine> engine;
  game::NpcManager* director = nullptr;
  game::testing::StandInHero* hero = nullptr;

  Street(float variety, bool shippedFigures) {
    engine::Engine::Options options;
    options.seed = 42;
    options.logToStderr = false;
    engine = std::make_unique<engine::Engine>(std::move(options));
    auto& s = game::SetupManager::S();
    s.tutorial1Played = s.tutorial2Played = s.tutorial3Played = true;
    s.isRangeMarkersOn = true;
    s.isBloodRed = true;
    engine::Engine& e = *engine;
    hero = &e.CreateObject("Hero").AddComponent<game::testing::StandInHero>();
    hero->survivesBlows = true;
    hero->recordBlows = false;
    hero->autoStrike = true;
    hero->baseRange = 2.0f;  // a short reach keeps the street full
    hero->baseReach = 0.8f;
    e.CreateObject("ComboManager").AddComponent<game::ComboManager>();
    engine::GameObject& anchor = e.CreateObject("Anchor");
    director = &e.CreateObject("NpcManager").AddComponent<game::NpcManager>();
    director->anchor = anchor.ref();
    if (shippedFigures)
      game::InstallEnemyTemplates(*director);
    else
      game::InstallEnemyTemplates(*director, game::testing::CombatRigData());
    e.Step(kFrame);
    director->variety = variety;
    director->speed = 4;  // the top speed: every wave arrives fast
    director->Continue();
  }
  // Corpses and living enemies on the street.
  int Enemies() const {
    int n = 0;
    engine->world().ForEachComponent([&](engine::Component& c) {
      if (dynamic_cast<game::Npc*>(&c)) ++n;
    });
    return n;
  }
};

void BM_FullStreetFrame(benchmark::State& state) {
  Street street(static_cast<float>(state.range(0)), state.range(2) != 0);
  street.hero->strikeEvery = static_cast<int>(state.range(1));
  // Into the thick of it before measuring.
  for (int i = 0; i < 600; ++i) street.engine->Step(kFrame);
  int64_t frames = 0, living = 0, onStreet = 0, peak = 0;
  const int waves0 = street.director->numberOfWaves;
  for (auto _ : state) {
    street.engine->Step(kFrame);
    ++frames;
    if ((frames & 63) == 0) {
      const int now = street.director->GetNpcCount();
      living += now;
      peak = std::max<int64_t>(peak, now);
      onStreet += street.Enemies();
    }
  }
  const double samples = static_cast<double>(frames / 64);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  if (samples > 0) {
    state.counters["living"] = living / samples;
    state.counters["onStreet"] = onStreet / samples;
  }
  state.counters["peak"] = static_cast<double>(peak);
  state.counters["waves"] = street.director->numberOfWaves - waves0;
}
// {variety, frames between strikes, shipped figures (1) or the small test rig (0)}.
BENCHMARK(BM_FullStreetFrame)
    ->Args({3, 3, 1})
    ->Args({8, 3, 1})
    ->Args({12, 10, 1})
    ->Args({8, 3, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_SynthesiseAllSounds(benchmark::State& state) {
  game::SoundBankOptions options;
  options.threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    game::SoundBank bank = game::BuildSoundBank(options);
    benchmark::DoNotOptimize(bank.soundtrackList.data());
  }
}
BENCHMARK(BM_SynthesiseAllSounds)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

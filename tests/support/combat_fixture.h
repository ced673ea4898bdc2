#pragma once
// A headless street for the fight's tests: a fresh engine on a fixed clock with a seeded random
// source and an in-memory store, the stand-in hero at x = 0, the combo names, a wave director
// with the three enemy templates on the test rig, and a listener that records every kill.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "combat/combo_manager.h"
#include "combat/npc.h"
#include "combat/npc_manager.h"
#include "content/figures/enemy_templates.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "foundation/enemy_kill_info.h"
#include "foundation/observer_center.h"
#include "foundation/setup_manager.h"
#include "support/quiet_engine.h"
#include "tests/support/combat_rig.h"
#include "tests/support/stand_in_hero.h"

namespace game::testing {

// Receives "OnEnemyKilled" like the survival run does.
class KillRecorder : public engine::Component {
 public:
  std::vector<EnemyKillInfo> kills;
  void OnEnemyKilledReceived(EnemyKillInfo info) { kills.push_back(info); }
  void OnStart() override {
    ObserverCenter::GetInstance()->AddObserver("OnEnemyKilled", "OnEnemyKilledReceived",
                                               gameObject());
  }
  bool CallMethod(std::string_view name, const std::any& arg) override {
    static const engine::MethodTable<KillRecorder> table(
        engine::Method("OnEnemyKilledReceived", &KillRecorder::OnEnemyKilledReceived));
    return table.Call(*this, name, arg);
  }
};

inline constexpr float kFrame = 1.0f / 60.0f;

// A profile with every tutorial done, range markers and red blood on, mastery 0.
inline void FinishedTutorialProfile() {
  auto& s = SetupManager::S();
  s.tutorial1Played = s.tutorial2Played = s.tutorial3Played = true;
  s.isRangeMarkersOn = true;
  s.isBloodRed = true;
  s.mastery = 0;
}

class CombatTest : public ::testing::Test {
 protected:
  explicit CombatTest(uint64_t seed = 7) : engine_(testsupport::MakeQuietEngine(seed)) {}

  // Builds the street; call after adjusting the profile.
  void BuildStreet(bool withDirector = true) {
    engine::Engine& e = *engine_;
    hero_ = &e.CreateObject("Hero").AddComponent<StandInHero>();
    combo_ = &e.CreateObject("ComboManager").AddComponent<ComboManager>();
    kills_ = &e.CreateObject("Kills").AddComponent<KillRecorder>();
    if (withDirector) {
      engine::GameObject& anchor = e.CreateObject("Anchor");
      director_ = &e.CreateObject("NpcManager").AddComponent<NpcManager>();
      director_->anchor = anchor.ref();
      director_->tapLeft = e.CreateObject("TapLeft").ref();
      director_->tapRight = e.CreateObject("TapRight").ref();
      director_->tapLeft->SetActive(false);
      director_->tapRight->SetActive(false);
      InstallEnemyTemplates(*director_, CombatRigData());
    }
    Step();  // every component has had its first frame
  }

  // A lone enemy of `kind` at x, coming from `side`, initialised as the director would.
  Npc* Spawn(EnemyKind kind, float x, int side, float speed = 2.5f) {
    Npc* npc = BuildEnemy(*engine_, kind, CombatRigData(), {x, 0, 0});
    npc->Init(director_, side, speed);
    if (director_) director_->npcs[side == -1 ? 0 : 1].push_back(npc);
    return npc;
  }

  void Step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine_->Step(dt);
  }
  // Steps until `done` holds or `maxFrames` have passed; the frames stepped.
  template <class F>
  int StepUntil(F done, int maxFrames = 6000) {
    int n = 0;
    while (!done() && n < maxFrames) {
      Step();
      ++n;
    }
    return n;
  }

  engine::Engine& engine() { return *engine_; }

  std::unique_ptr<engine::Engine> engine_;
  StandInHero* hero_ = nullptr;
  ComboManager* combo_ = nullptr;
  KillRecorder* kills_ = nullptr;
  NpcManager* director_ = nullptr;
};

}  // namespace game::testing

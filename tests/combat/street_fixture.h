#pragma once
// A street for the fight's tests: a booted game, the hero at the origin with the input reader,
// the combo names and the wave director, and enemies made without figures (their code runs the
// same; nothing is drawn). Enemies are placed by hand at exact positions; the director spawns no
// wave unless the test starts it. Taps go through the touch list as a player's do.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "combat/character_controller.h"
#include "combat/combo_manager.h"
#include "combat/npc.h"
#include "combat/npc_manager.h"
#include "combat/survival_manager.h"
#include "engine/engine.h"
#include "engine/world_draw.h"
#include "foundation/enemy_kill_info.h"
#include "foundation/input_manager.h"
#include "foundation/observer_center.h"
#include "foundation/setup_manager.h"
#include "skeleton/animation_state.h"
#include "skeleton/skeleton_data.h"
#include "support/game_fixture.h"

namespace game::test {

// Hears the fight's two result messages.
class ResultRecorder : public engine::Component {
 public:
  std::vector<EnemyKillInfo> kills;
  int playerKilled = 0;
  void OnEnemyKilledReceived(EnemyKillInfo info) { kills.push_back(info); }
  void OnPlayerKilledReceived(int) { ++playerKilled; }
  bool CallMethod(std::string_view name, const std::any& arg) override {
    static const engine::MethodTable<ResultRecorder> table(
        engine::Method("OnEnemyKilledReceived", &ResultRecorder::OnEnemyKilledReceived),
        engine::Method("OnPlayerKilledReceived", &ResultRecorder::OnPlayerKilledReceived));
    return table.Call(*this, name, arg);
  }
};

enum class Kind { Thug, Brute, Blinker };

class Street {
 public:
  GameFixture game;
  engine::Ref<CharacterController> hero;
  engine::Ref<NpcManager> manager;
  engine::Ref<ResultRecorder> results;

  engine::Engine& engine() { return game.engine(); }
  double now() { return game.engine().time(); }

  // Boots a profile whose tutorials are done (unless `freshProfile`) and builds the street.
  // Start() then runs the first frame; in between a test may equip or change the profile.
  void Build(bool freshProfile = false) {
    if (!freshProfile)
      for (const char* key : {"tutorial1Played", "tutorial2Played", "tutorial3Played"})
        game.prefs().SetInt(key, 1);
    ASSERT_TRUE(game.Boot());
    engine::World::CreationBatch batch(engine().world());
    engine().CreateObject("InputManager").AddComponent<InputManager>();
    engine().CreateObject("ComboManager").AddComponent<ComboManager>();
    auto& camera = engine().CreateObject("Camera").AddComponent<engine::Camera>();
    auto& street = engine().CreateObject("NpcManager");
    auto& director = street.AddComponent<NpcManager>();
    director.anchor = engine().CreateObject("Anchor").ref();
    director.thugTemplate = Template(Kind::Thug);
    director.bruteTemplate = Template(Kind::Brute);
    director.blinkerTemplate = Template(Kind::Blinker);
    director.tapLeft = engine().CreateObject("TapLeft").ref();
    director.tapRight = engine().CreateObject("TapRight").ref();
    manager = &director;
    auto& heroObject = engine().CreateObject("Character");
    auto& h = heroObject.AddComponent<CharacterController>();
    h.cameraTarget = engine().CreateObject("CameraTarget", &heroObject).ref();
    h.head = engine().CreateObject("Head", &heroObject).ref();
    h.cameraShaker = &camera;
    h.lightningEffect = engine().CreateObject("LightningEffect").ref();
    h.blockEffect = engine().CreateObject("BlockEffect").ref();
    h.slowTimeEffect = engine().CreateObject("SlowTimeEffect").ref();
    hero = &h;
    auto& recorder = engine().CreateObject("Results").AddComponent<ResultRecorder>();
    results = &recorder;
  }

  // The first frame: everything built has started.
  void Start() {
    ObserverCenter* bus = ObserverCenter::GetInstance();
    bus->AddObserver("OnEnemyKilled", "OnEnemyKilledReceived", results->gameObject());
    bus->AddObserver("OnPlayerKilled", "OnPlayerKilledReceived", results->gameObject());
    game.Step();
  }

  static NpcTemplate Template(Kind kind) {
    return [kind](NpcManager&, engine::Vec3 at) {
      auto& object = engine::Engine::Current().CreateObject(kind == Kind::Thug    ? "Thug"
                                                            : kind == Kind::Brute ? "Brute"
                                                                                  : "Blinker");
      object.transform().SetPosition(at);
      auto& npc = object.AddComponent<Npc>();
      npc.isBrute = kind == Kind::Brute;
      npc.isBlinker = kind == Kind::Blinker;
      return &npc;
    };
  }

  // An enemy of `side` (-1 left, 1 right) at x, running at `speed`, at the back of its list.
  Npc& Place(Kind kind, int side, float x, float speed = 3.0f) {
    Npc* npc = Template(kind)(*manager, {x, 0, 0});
    npc->Init(manager.get(), side, speed);
    manager->npcs[side == -1 ? 0 : 1].push_back(npc);
    return *npc;
  }

  // A tap on one half of the screen, as a finger makes it.
  void Tap(int side) {
    const auto& screen = engine().screen();
    engine().input().QueueTap({screen.width * (side == 1 ? 0.75f : 0.25f), screen.height * 0.4f});
  }

  // Delivers a skeleton event to the hero as its animation would.
  void AnimationEvent(std::string_view name, int value) {
    engine::EventData data{std::string(name)};
    engine::Event event;
    event.data = &data;
    event.intValue = value;
    engine::TrackEntry entry;
    hero->OnAnimationEvent(entry, event);
  }

  // Equips weapon `id` (in memory and in the store) before the hero's first frame.
  static void Equip(std::string_view id) { SetupManager::S().items.at(std::string(id))->Equip(); }

  float HeroX() { return hero->transform().position().x; }
};

}  // namespace game::test

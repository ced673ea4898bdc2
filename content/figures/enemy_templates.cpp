/*
 * Builds complete enemies and gives the manager one spawn function per kind. InstallEnemyTemplates
 * gets the skeleton data once, and each spawn then runs BuildEnemy, which assembles a root object
 * with its children and stores references to them in the Npc. Small components keep the parts
 * going afterwards: one follows the hip bone, one dims the blinker's glow at death, one fades the
 * hit flash. The flash begins with an animation start event, which schedules a delayed call on the
 * Npc.
 */
#include "content/figures/enemy_templates.h"

#include <algorithm>

#include "combat/npc.h"
#include "combat/npc_manager.h"
#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/world_draw.h"
#include "skeleton/skeleton_component.h"

namespace game {

namespace {

// The result is both part of the object's name and the skin picked in BuildEnemy, so it has to
// match the skin names in the skeleton data. An unknown kind counts as a thug.
const char* KindName(EnemyKind kind) {
  switch (kind) {
    case EnemyKind::Brute:
      return "brute";
    case EnemyKind::Blinker:
      return "blinker";
    case EnemyKind::Thug:
    default:
      return "thug";
  }
}

engine::ParticleSystem& AddBlood(engine::Engine& e, engine::GameObject& parent) {
  engine::GameObject& object = e.CreateObject("Blood", &parent);
  object.transform().localPosition = {0, 1.2f, 0};
  auto& blood = object.AddComponent<engine::ParticleSystem>();
  blood.startColor = engine::Color(0.72f, 0.02f, 0.02f, 1);
  blood.burstCount = 24;
  blood.startSpeedMin = 1.5f;
  blood.startSpeedMax = 4.5f;
  blood.directionDegrees = 70;
  blood.spreadDegrees = 110;
  blood.lifetimeMin = 0.35f;
  blood.lifetimeMax = 0.8f;
  blood.startSizeMin = 0.05f;
  blood.startSizeMax = 0.13f;
  blood.gravity = 12;
  blood.orderInLayer = 20;
  return blood;
}

// `y` is the height above the enemy's root, so several puffs can be stacked on one body.
engine::ParticleSystem& AddPuff(engine::Engine& e, engine::GameObject& parent, float y) {
  engine::GameObject& object = e.CreateObject("BlinkPuff", &parent);
  object.transform().localPosition = {0, y, 0};
  auto& puff = object.AddComponent<engine::ParticleSystem>();
  puff.startColor = engine::Color(0.45f, 0.9f, 0.35f, 0.8f);
  puff.burstCount = 18;
  puff.startSpeedMin = 0.6f;
  puff.startSpeedMax = 2.2f;
  puff.directionDegrees = 90;
  puff.spreadDegrees = 360;
  puff.gravity = -1.5f;  // smoke rises
  puff.drag = 2.5f;
  puff.lifetimeMin = 0.3f;
  puff.lifetimeMax = 0.6f;
  puff.startSizeMin = 0.15f;
  puff.startSizeMax = 0.35f;
  puff.emitBox = {0.3f, 0.5f};
  puff.orderInLayer = 21;
  return puff;
}

constexpr double kFlashDelay = 0.1;

// The first three names must match in full, while rfind from position 0 accepts whatever begins
// with "FistAttack0_", such as "FistAttack0_2". An attack animation missing from this list gets no
// flash.
bool IsAttack(const std::string& animation) {
  return animation == "BruteHit" || animation == "BlinkHit" || animation == "DaggerAttack0_1" ||
         animation.rfind("FistAttack0_", 0) == 0;
}

// Keeps the hip object on the figure's "Hip" bone, which the shadow tracks.
class HipFollower : public engine::Component {
 public:
  engine::Ref<engine::SkeletonComponent> anim;
  // Without a skeleton or its data the object stays where it was. The blinker's glow is a child of
  // this object, so it moves along too.
  void OnLateUpdate() override {
    engine::SkeletonComponent* a = anim.get();
    if (!a || !a->HasData()) return;
    transform().SetPosition(a->BoneWorldPosition("Hip"));
  }
};

// The blinker's glow: its tint darkens it to a shadow, so a haze of the tint's own green behind
// it keeps the lean shape readable on the darkest street. The corpse fades to the street's
// colour on its own; the glow goes out as the blinker dies.
class BlinkerGlow : public engine::Component {
 public:
  engine::Ref<Npc> npc;
  engine::Ref<engine::SpriteRenderer> sprite;
  // Opacity while alive. It is written to the sprite on every update, so changing only the
  // sprite's own alpha would not last.
  float alpha = 0.8f;
  void OnUpdate() override {
    engine::SpriteRenderer* s = sprite.get();
    const Npc* n = npc.get();
    if (!s || !n) return;
    const bool dead = n->state == Npc::States::Dead;
    // Death takes 4 off the opacity per second, so 0.8 is gone in 0.2 s; max stops it at zero.
    s->color.a = dead ? std::max(0.0f, s->color.a - 4 * engine().deltaTime()) : alpha;
  }
};

// The hit flash: shown by the enemy, it fades out quickly and hides itself again.
class HitFlash : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> sprite;
  float duration = 0.15f;
  // Each showing restarts the fade from full opacity, timed from this moment.
  void OnShown() override {
    shownAt_ = engine().time();
    if (engine::SpriteRenderer* s = sprite.get()) s->color.a = 1;
  }
  void OnUpdate() override {
    // Share of the duration that has passed: 0.06 after showing, t is 0.4 and the opacity 0.6. At
    // 1 the object switches itself off, ready to be shown again.
    const float t = static_cast<float>((engine().time() - shownAt_) / duration);
    if (engine::SpriteRenderer* s = sprite.get()) s->color.a = std::max(0.0f, 1.0f - t);
    if (t >= 1) gameObject().SetActive(false);
  }

 private:
  double shownAt_ = 0;
};

}  // namespace

// The returned Npc is a component of the new root object, so the caller must not delete it. The
// figure component comes first because the Npc, hip and head all point at it. Without skeleton
// data the enemy is still built, only without a skin or flash listener.
Npc* BuildEnemy(engine::Engine& e, EnemyKind kind,
                const std::shared_ptr<const engine::SkeletonData>& figure, engine::Vec3 position) {
  // Lives until the function returns, so every object is created and wired within the same batch.
  engine::World::CreationBatch batch(e.world());
  engine::GameObject& root = e.CreateObject(std::string("Enemy_") + KindName(kind));
  root.transform().localPosition = position;

  auto& figureComponent = root.AddComponent<engine::SkeletonComponent>(figure);
  if (figureComponent.HasData()) figureComponent.skeleton().SetSkin(KindName(kind));
  // Draw order within an enemy, back to front: shadow 1, range marker 2, glow 5, figure 10, blood
  // 20, puffs 21, flash 30. A new part needs a number that fits between these.
  figureComponent.orderInLayer = 10;

  auto& npc = root.AddComponent<Npc>();
  if (figureComponent.HasData()) {
    // The hit flash goes off as an attack swings through.
    engine::Ref<Npc> self(&npc);
    // The listener holds a Ref and checks it when the event fires, so an event arriving after the
    // Npc is gone does nothing. Only track 0 counts; "BruteHit" starting there schedules the
    // flash, while the same name on another track is ignored.
    figureComponent.state().AddStartListener([self](engine::TrackEntry& entry) {
      if (entry.TrackIndex() != 0 || !IsAttack(entry.AnimationName())) return;
      if (Npc* n = self.get()) n->Invoke("ProcHitEffect", kFlashDelay);
    });
  }
  // A thug is the kind with both flags false. isBlinker is read again further down to decide on
  // the puffs and the glow, so it has to be set before them.
  npc.isBrute = kind == EnemyKind::Brute;
  npc.isBlinker = kind == EnemyKind::Blinker;
  npc.anim = &figureComponent;
  npc.rend = &figureComponent;
  npc.audioSource = &root.AddComponent<engine::AudioSource>();
  npc.blood = &AddBlood(e, root);
  if (npc.isBlinker) {
    npc.blinkParticles.push_back(&AddPuff(e, root, 0.6f));
    npc.blinkParticles.push_back(&AddPuff(e, root, 1.4f));
  }

  engine::GameObject& shadow = e.CreateObject("Shadow", &root);
  auto& shadowSprite = shadow.AddComponent<engine::SpriteRenderer>();
  shadowSprite.picture = "Graphics/Fight/Shadow";
  shadowSprite.size = {1.4f, 0.35f};
  shadowSprite.orderInLayer = 1;
  npc.shadow = shadow.ref();

  // White until the enemy first shows; the enemy paints it its kind's colour.
  engine::GameObject& marker = e.CreateObject("RangeMarker", &root);
  auto& markerSprite = marker.AddComponent<engine::SpriteRenderer>();
  markerSprite.picture = "Graphics/Fight/RangeMarker";
  markerSprite.size = {1.1f, 0.28f};
  markerSprite.orderInLayer = 2;
  npc.rangeMarker = marker.ref();

  engine::GameObject& hip = e.CreateObject("Hip", &root);
  hip.AddComponent<HipFollower>().anim = &figureComponent;
  npc.hip = hip.ref();

  if (npc.isBlinker) {
    // Parented to the hip rather than the root, so the haze follows the body through its
    // animation.
    engine::GameObject& glow = e.CreateObject("Glow", &hip);
    glow.transform().localPosition = {0, 0.3f, 0};
    auto& glowSprite = glow.AddComponent<engine::SpriteRenderer>();
    glowSprite.picture = "Graphics/UI/Glow";
    glowSprite.size = {2.2f, 3.2f};
    glowSprite.orderInLayer = 5;  // behind the figure (10)
    glowSprite.color = engine::Color(0.45f, 1.0f, 0.32f, 0.8f);
    auto& g = glow.AddComponent<BlinkerGlow>();
    g.npc = &npc;
    g.sprite = &glowSprite;
  }

  engine::GameObject& head = e.CreateObject("Head", &root);
  head.AddComponent<NpcHead>().anim = &figureComponent;
  npc.head = head.ref();

  engine::GameObject& flash = e.CreateObject("HitEffect", &root);
  auto& flashSprite = flash.AddComponent<engine::SpriteRenderer>();
  flashSprite.picture = "Graphics/Fight/HitEffect";
  flashSprite.size = {0.7f, 0.7f};
  flashSprite.orderInLayer = 30;
  flash.AddComponent<HitFlash>().sprite = &flashSprite;
  // Starts hidden, otherwise every enemy would flash as it spawns.
  flash.SetActive(false);
  npc.hitEffect = flash.ref();
  return &npc;
}

// A failed load is logged and gives null instead of stopping the game; BuildEnemy therefore asks
// HasData before it touches the skeleton.
std::shared_ptr<const engine::SkeletonData> EnemyFigure(engine::Engine& e, EnemyKind kind) {
  const char* path = kind == EnemyKind::Brute     ? "Skeletons/Brute"
                     : kind == EnemyKind::Blinker ? "Skeletons/Blinker"
                                                  : "Skeletons/Fighter";
  std::string error;
  auto data = engine::SkeletonComponent::LoadData(e, path, &error);
  if (!data) e.log().Write(error);
  return data;
}

// Loads all three figures at once, before any spawn. Each stored function keeps its own
// shared_ptr, so the data outlives this call and all enemies of a kind share it. The engine is
// taken from the manager passed in at spawn time.
void InstallEnemyTemplates(NpcManager& director) {
  engine::Engine& e = director.engine();
  auto make = [](EnemyKind kind, std::shared_ptr<const engine::SkeletonData> figure) {
    return [figure, kind](NpcManager& m, engine::Vec3 position) {
      return BuildEnemy(m.engine(), kind, figure, position);
    };
  };
  director.thugTemplate = make(EnemyKind::Thug, EnemyFigure(e, EnemyKind::Thug));
  director.bruteTemplate = make(EnemyKind::Brute, EnemyFigure(e, EnemyKind::Brute));
  director.blinkerTemplate = make(EnemyKind::Blinker, EnemyFigure(e, EnemyKind::Blinker));
}

// Uses one ready figure for all three kinds and loads nothing. The kinds then differ by skin,
// flags and the blinker's extras, so the figure needs a skin for each name KindName returns.
void InstallEnemyTemplates(NpcManager& director,
                           std::shared_ptr<const engine::SkeletonData> figure) {
  auto make = [figure](EnemyKind kind) {
    return [figure, kind](NpcManager& m, engine::Vec3 position) {
      return BuildEnemy(m.engine(), kind, figure, position);
    };
  };
  director.thugTemplate = make(EnemyKind::Thug);
  director.bruteTemplate = make(EnemyKind::Brute);
  director.blinkerTemplate = make(EnemyKind::Blinker);
}

}  // namespace game

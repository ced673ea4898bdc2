/*
 * Assembles a fighter as one object tree and wires its parts together. The root gets the figure,
 * its renderer, the dresser and the weapon effects; the cloak and the two weapon trails become
 * child objects. The dresser is then handed references to the cloak, renderer, figure, effects and
 * trails, so it is the hub through which they are reached. Nothing optional shows after the build:
 * the glow effects are disabled, and the cloak and trail objects are inactive.
 */
#include "content/figures/fighter_figure.h"

#include "content/figures/weapon_glow.h"
#include "engine/game_object.h"
#include "engine/line_renderer.h"
#include "engine/sprite_effect.h"
#include "engine/trail_renderer.h"
#include "engine/world.h"
#include "engine/world_draw.h"

namespace game {

namespace {

// Sizes both the cape's line and its chain of nodes, so the two counts stay equal.
constexpr int kCloakNodes = 10;

// Returns the trail object and writes its tip through `tipOut`, which must not be null. The
// renderer sits on the tip, a child of the trail object, so activating the trail object alone is
// not enough: `emitting` starts false as well.
engine::ObjectRef AddTrail(engine::Engine& e, engine::GameObject& parent, const char* name,
                           int sortingLayer, int order, engine::ObjectRef* tipOut) {
  engine::GameObject& trail = e.CreateObject(name, &parent);
  engine::GameObject& tip = e.CreateObject(std::string(name) + "Tip", &trail);
  auto& t = tip.AddComponent<engine::TrailRenderer>();
  // A slash: the band the outer part of the weapon sweeps, narrowing towards the tip as it fades.
  t.time = 0.14f;
  t.sweep = 0.55f;
  t.sweepEnd = 0.15f;
  t.startColor = engine::Color(0.9f, 0.95f, 1.0f, 0.85f);
  t.endColor = engine::Color(0.45f, 0.65f, 1.0f, 0.0f);
  t.blend = engine::BlendMode::Additive;
  t.sortingLayer = sortingLayer;
  t.orderInLayer = order;
  t.emitting = false;
  trail.SetActive(false);
  *tipOut = tip.ref();
  return trail.ref();
}

}  // namespace

// The first two materials share a white tint and differ only in name. Each call makes new objects,
// so code that compares pointers must keep one returned list.
std::vector<std::shared_ptr<const engine::Material>> WeaponMaterials() {
  auto make = [](const char* name, engine::Color tint) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    m->accentTint = tint;
    return std::shared_ptr<const engine::Material>(m);
  };
  return {make("Weapon", engine::Color::White()), make("WeaponShine", engine::Color::White()),
          make("WeaponGold", engine::Color(1.0f, 0.84f, 0.45f)),
          make("WeaponLightning", engine::Color(0.8f, 0.92f, 1.0f))};
}

// Built on the first call and shared by reference afterwards.
const engine::PaintRoles& FighterPaintRoles() {
  static const engine::PaintRoles roles{{"Weapon", "InnerLeftHandWeapon", "OuterLeftHandWeapon",
                                         "InnerRightHandWeapon", "OuterRightHandWeapon"},
                                        "Cloth/"};
  return roles;
}

FighterFigure BuildFighterFigure(engine::Engine& e, const FighterFigureOptions& o,
                                 engine::GameObject* parent) {
  // A named local, so the batch stays open until the function returns and covers every object
  // created below.
  engine::World::CreationBatch batch(e.world());
  FighterFigure out;
  engine::GameObject& root = e.CreateObject(o.name, parent);
  root.transform().localPosition = o.position;
  out.root = root.ref();

  std::string error;
  auto data = engine::SkeletonComponent::LoadData(e, o.skeleton, &error);
  // There is no early return here: the figure component is still added with null data, so the
  // references in the result are set. The fight scene dereferences root and figure without
  // checking them.
  if (!data) e.log().Write(error);
  auto& figure = root.AddComponent<engine::FigureComponent>(data);
  figure.SetPaintRoles(FighterPaintRoles());
  figure.sortingLayer = o.sortingLayer;
  figure.orderInLayer = o.orderInLayer;
  auto& renderer = root.AddComponent<engine::MeshRenderer>();
  figure.SetRenderer(&renderer);
  out.figure = &figure;
  out.renderer = &renderer;

  auto& dresser = root.AddComponent<Dresser>();
  auto& effects = root.AddComponent<WeaponEffectAssigner>();
  // All three glows are the same component type on the same object, so the returned references are
  // what tells them apart.
  auto addEffect = [&](WeaponEffect kind) {
    auto& effect = root.AddComponent<engine::SpriteEffect>();
    effect.curve = GlowCurveOf(kind);
    effect.SetEnabled(false);
    return engine::Ref<engine::SpriteEffect>(&effect);
  };
  effects.shinyEffect = addEffect(WeaponEffect::Shine);
  effects.shinyEffect2 = addEffect(WeaponEffect::Gold);
  effects.lightningEffect = addEffect(WeaponEffect::Lightning);
  effects.materials = WeaponMaterials();
  out.effects = &effects;

  // The cape: node 0 rides on the cloak object, the others hang below it.
  engine::GameObject& cloakObject = e.CreateObject("Cloak", &root);
  auto& line = cloakObject.AddComponent<engine::LineRenderer>();
  line.SetPositionCount(kCloakNodes);
  line.sortingLayer = o.sortingLayer;
  // With the default order of 10 the cape's line draws at 8, the clasp at 9, the figure at 10 and
  // the trails at 11.
  line.orderInLayer = o.orderInLayer - 2;
  auto& cloak = cloakObject.AddComponent<Cloak>();
  cloak.lineRenderer = &line;
  engine::GameObject* previous = nullptr;
  for (int i = 0; i < kCloakNodes; ++i) {
    engine::GameObject& node = e.CreateObject("CloakNode" + std::to_string(i), &cloakObject);
    // Nodes are siblings under the cloak object, so each offset counts from the cloak and not from
    // the node before: node 9 starts at about (-0.18, -0.9).
    node.transform().localPosition = {-0.02f * i, -0.1f * i, 0};
    auto& part = node.AddComponent<CloakPart>();
    // The chain is linked here rather than by the object tree; node 0 has no predecessor and
    // leaves its parent unset.
    if (previous) part.parent = previous->ref();
    if (i == 0) {
      auto& clasp = node.AddComponent<engine::SpriteRenderer>();
      clasp.picture = "Graphics/Figures/CapeClasp";
      clasp.sortingLayer = o.sortingLayer;
      clasp.orderInLayer = o.orderInLayer - 1;
    }
    cloak.nodes.push_back(&part);
    previous = &node;
  }
  cloakObject.SetActive(false);
  out.cloak = &cloak;

  dresser.cloak = &cloak;
  dresser.renderer = &renderer;
  dresser.anim = &figure;
  dresser.isShowcase = o.isShowcase;
  dresser.weaponEffectAssigner = &effects;
  // Without such a picture in either format, the dresser keeps the default texture it was
  // constructed with.
  if (e.resources().Find("Textures/skin0", {".svg", ".png"}))
    dresser.defaultTexture = "Textures/skin0";
  dresser.weaponTrail =
      AddTrail(e, root, "WeaponTrail", o.sortingLayer, o.orderInLayer + 1, &dresser.weaponTrailTip);
  dresser.weaponTrail2 = AddTrail(e, root, "WeaponTrail2", o.sortingLayer, o.orderInLayer + 1,
                                  &dresser.weaponTrailTip2);
  out.dresser = &dresser;
  return out;
}

}  // namespace game

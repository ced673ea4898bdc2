#pragma once
// A dressed fighter as the scenes place it: the hero of a run (named "Character"), and the
// showcase figures of the menus. One object carries the figure (skeleton component painted
// through its renderer), the dresser, the weapon effect assigner with its shine, gold and
// lightning effects and the four weapon materials; its children are the cloak (ten nodes, a line
// and the clasp sprite on node 0) and the two weapon trails with their tips.
//
// Components are added in the order late per-frame work needs: the figure steps its skeleton,
// then the dresser moves the trails and the cloak anchors to the head, then the trails sample.

#include <string>

#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/mesh_renderer.h"
#include "progression/cloak.h"
#include "progression/dresser.h"
#include "progression/weapon_effect_assigner.h"
#include "skeleton/figure_component.h"

namespace game {

struct FighterFigureOptions {
  std::string name = "Character";  // the dresser sets up the trails only for "Character"
  std::string skeleton = "Skeletons/Fighter";
  engine::Vec3 position;
  bool isShowcase = false;
  int sortingLayer = 0;
  int orderInLayer = 10;  // the cloak draws just below it, the trails just above
};

struct FighterFigure {
  engine::ObjectRef root;
  engine::Ref<engine::FigureComponent> figure;
  engine::Ref<engine::MeshRenderer> renderer;
  engine::Ref<Dresser> dresser;
  engine::Ref<WeaponEffectAssigner> effects;
  engine::Ref<Cloak> cloak;
};

// Builds the figure (inside one creation batch). A skeleton that cannot be read is logged and
// leaves a figure that draws nothing.
FighterFigure BuildFighterFigure(engine::Engine& engine, const FighterFigureOptions& options,
                                 engine::GameObject* parent = nullptr);

// The four weapon materials by effect id: plain, shine, gold, lightning.
std::vector<std::shared_ptr<const engine::Material>> WeaponMaterials();

// How the fighters' rig is painted: its five weapon slots take the weapon's material and glow,
// and its outfit parts ("Cloth/...") take the character skin.
const engine::PaintRoles& FighterPaintRoles();

}  // namespace game

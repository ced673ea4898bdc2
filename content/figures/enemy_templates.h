#pragma once
// The three enemy templates of the fight: a thug, a brute and a blinker, each one scene object
// with its figure, its enemy component, blood, teleport puffs (blinkers), a range marker, a
// ground shadow, hip and head followers, a hit flash and its own audio source for screams.
// The fight scene hands them to the wave director.

#include <memory>

#include "engine/math.h"
#include "skeleton/skeleton_data.h"

namespace engine {
class Engine;
}

namespace game {

class Npc;
class NpcManager;

enum class EnemyKind { Thug, Brute, Blinker };

// Builds one enemy of `kind` at `position` on `figure` (the skin named "thug", "brute" or
// "blinker" is worn when the figure has it).
Npc* BuildEnemy(engine::Engine& engine, EnemyKind kind,
                const std::shared_ptr<const engine::SkeletonData>& figure, engine::Vec3 position);

// Gives the director its three templates, all on `figure`.
void InstallEnemyTemplates(NpcManager& director,
                           std::shared_ptr<const engine::SkeletonData> figure);

// The shipped figure of a kind: thugs wear the "thug" skin of "Skeletons/Fighter", brutes and
// blinkers have their own builds ("Skeletons/Brute", "Skeletons/Blinker"). Null, with a log
// line, when the file cannot be read.
std::shared_ptr<const engine::SkeletonData> EnemyFigure(engine::Engine& engine, EnemyKind kind);

// Gives the director the three templates on the shipped figures.
void InstallEnemyTemplates(NpcManager& director);

}  // namespace game

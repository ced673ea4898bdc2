#pragma once
// The game's sound effects, synthesised: swings, hits by weapon kind, screams by enemy kind, the
// block, the lightning, slowed time (start, seamless loop, end), the start and end jingles, the
// interface click and scroll, and a grunt. Each effect is first planned (name, exact length,
// recipe) and rendered only when wanted, so a headless run knows every length for free.

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace game {

// Every effect is lowered by this one level against the soundtrack, which plays at a volume of
// 0.2: a strike (its hit, swing and scream together) then stands a few decibels above the music
// instead of drowning it, and the effects keep their balance among themselves.
inline constexpr float kEffectsLevel = 0.15f;
// With the effects lowered the whole mix would sound quiet; it is raised by this (+7 dB) before
// the master bus holds it under its ceiling, which keeps the levels among all sounds as they are.
inline constexpr float kMixGain = 2.24f;

struct EffectPlan {
  std::string name;
  int frames = 0;     // mono frames at the clips' rate
  float peak = 0.9f;  // the rendered clip is scaled to this peak times kEffectsLevel
  bool loop = false;  // seamless: no fades at the edges
  // Adds the sound into a zeroed buffer of `frames` samples.
  std::function<void(std::span<float>)> render;
};

enum class WeaponSound { kUnarmed, kClaw, kDagger, kSword, kAxe, kPolearm };
enum class EnemyVoice { kThug, kBrute, kBlinker };

std::vector<EffectPlan> SwingPlans();
std::vector<EffectPlan> HitPlans(WeaponSound weapon);
std::vector<EffectPlan> ScreamPlans(EnemyVoice voice);
EffectPlan BlockPlan();
EffectPlan LightningPlan();
EffectPlan SlowStartPlan();
EffectPlan SlowLoopPlan();
EffectPlan SlowEndPlan();
EffectPlan StartJinglePlan();
EffectPlan EndJinglePlan();
EffectPlan ButtonPlan();
EffectPlan ScrollPlan();
EffectPlan GruntPlan();

// Runs the recipe and finishes the clip: scaled to its peak, edges faded unless it loops.
std::vector<float> RenderEffect(const EffectPlan& plan);

}  // namespace game

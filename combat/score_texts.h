#pragma once
// Counters that roll smoothly up to their figure: the run's souls on the HUD, the last score and
// the best score on the game-over screen. Each takes the text on its own object before its first
// frame and shows the figure with its thousands grouped ("1.000").
//
// Every frame the shown value moves towards the target by linear interpolation with factor
// 4 × deltaTime and is shown truncated. The target carries a fraction above the figure (0.9, or
// 1 for the best score), so that the truncated value arrives at the exact figure instead of
// stopping one below it.

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class Text;
}

namespace game {

class SurvivalManager;

// The base of the three counters: the rolling and the showing.
class RollingCounter : public engine::Component {
 public:
  engine::Ref<engine::Text> soulText;

  void OnStart() override;
  void OnUpdate() override;

 protected:
  // The figure to roll up to, with its fraction.
  virtual float Target() const = 0;
  // The shown value.
  virtual float& Shown() = 0;

 private:
  long long lastShown_ = -1;
};

// The souls gained in the run.
class SoulsTextSurvival : public RollingCounter {
 public:
  float souls = 0;
  engine::Ref<SurvivalManager> survivalManager;

 protected:
  float Target() const override;
  float& Shown() override { return souls; }
};

// The score of the last run.
class ScoreText : public RollingCounter {
 public:
  float score = 0;

 protected:
  float Target() const override;
  float& Shown() override { return score; }
};

// The daily best with a social id, else the best kept while offline.
class BestScoreText : public RollingCounter {
 public:
  float score = 0;

 protected:
  float Target() const override;
  float& Shown() override { return score; }
};

}  // namespace game

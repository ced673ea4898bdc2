/*
 * Rolls each counter's value towards its target every frame and rewrites the text only when the
 * truncated figure changes.
 */
#include "combat/score_texts.h"

#include "combat/survival_manager.h"
#include "engine/engine.h"
#include "engine/ui_text.h"
#include "foundation/setup_manager.h"
#include "foundation/tool_manager.h"

namespace game {

void RollingCounter::OnStart() {
  soulText = gameObject().GetComponent<engine::Text>();
}

void RollingCounter::OnUpdate() {
  float& shown = Shown();
  // The clamp keeps a long frame from overshooting: from 0.25 s on the factor is 1 and the value
  // lands on the target.
  shown = engine::Lerp(shown, Target(), engine::Clamp01(4 * engine().deltaTime()));
  const long long whole = static_cast<long long>(shown);
  // The text changes only when the whole figure does.
  if (whole == lastShown_) return;
  // Starts at -1, so even a first figure of 0 is written.
  lastShown_ = whole;
  if (engine::Text* text = soulText.get())
    text->text = ToolManager::SetNumberFormat(static_cast<int>(whole));
}

float SoulsTextSurvival::Target() const {
  // Without a run the target is 0.9, which shows as 0.
  const SurvivalManager* run = survivalManager.get();
  return (run ? static_cast<float>(run->soulsGained) : 0.0f) + 0.9f;
}

float ScoreText::Target() const {
  return static_cast<float>(SetupManager::S().lastScore) + 0.9f;
}

float BestScoreText::Target() const {
  const auto& s = SetupManager::S();
  const int best = s.socialId.empty() ? s.tempHighScore : s.dailyHighScore;
  return static_cast<float>(best) + 1.0f;
}

}  // namespace game

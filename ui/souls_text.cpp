/*
 * Runs the two wallet counters. Each frame OnUpdate reads the total, eases the component's own
 * double towards it and passes the whole part to Show. The fraction lives only in that double, so
 * slow progress is not lost to rounding.
 */
#include "ui/souls_text.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui_text.h"
#include "foundation/economy_manager.h"
#include "foundation/tool_manager.h"

namespace game {

double GlideTowards(double shown, int total, float gameDelta) {
  // The cap makes a frame of 0.25 s or longer land on the target instead of overshooting it.
  const double t = std::clamp(4.0 * gameDelta, 0.0, 1.0);
  // Without the 0.9, a count up to 100 would stay at 99.99 and show 99; nearing 100.9 it shows
  // 100.
  const double target = static_cast<double>(total) + 0.9;
  return shown + (target - shown) * t;
}

int ShownWhole(double shown) {
  // A total at the top of the wallet's range must not overflow the conversion.
  const double whole =
      std::trunc(std::clamp(shown, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
  return static_cast<int>(whole);
}

namespace {

void Show(const engine::Ref<engine::Text>& label, int value) {
  if (engine::Text* text = label.get()) {
    std::string s = ToolManager::SetNumberFormat(value);
    // Assigns only when the formatted string differs.
    if (text->text != s) text->text = std::move(s);
  }
}

}  // namespace

void SoulsText::OnStart() {
  // A label already set is kept.
  if (!soulText.get()) soulText = gameObject().GetComponent<engine::Text>();
}

void SoulsText::OnUpdate() {
  const int total = EconomyManager::GetInstance()->souls;
  souls = GlideTowards(souls, total, engine().deltaTime());
  Show(soulText, ShownWhole(souls));
}

void JadesText::OnStart() {
  if (!jadeText.get()) jadeText = gameObject().GetComponent<engine::Text>();
}

void JadesText::OnUpdate() {
  const int total = EconomyManager::GetInstance()->jades;
  jades = GlideTowards(jades, total, engine().deltaTime());
  Show(jadeText, ShownWhole(jades));
}

}  // namespace game

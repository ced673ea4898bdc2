#include "app/bridge.h"

#include "engine/engine.h"

namespace app {

nlohmann::json DumpState(engine::Engine& e) {
  nlohmann::json j;
  // The opening scene has no scene number; scene number n sits at list position n + 1.
  j["scene"] = e.activeScene() >= 1 ? nlohmann::json(e.activeScene() - 1) : nlohmann::json();
  j["timeScale"] = e.timeScale();
  for (const char* key : {"souls", "jades", "score", "lastScore", "dailyHighScore", "tempHighScore",
                          "mastery", "rating", "socialId"})
    j[key] = nullptr;
  j["openPopups"] = nlohmann::json::array();
  return j;
}

std::string StartupError(engine::Engine&) {
  return {};
}

bool ClickButton(engine::Engine&, const std::string&, const std::string*) {
  return false;
}

void DrawScene(engine::Engine&, engine::RenderDevice&) {}

void TypeText(engine::Engine&, const std::string&) {}

}  // namespace app

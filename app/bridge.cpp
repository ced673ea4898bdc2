#include "app/bridge.h"

#include "combat/npc_manager.h"
#include "engine/draw_system.h"
#include "engine/engine.h"
#include "engine/ui_system.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"

namespace app {

nlohmann::json DumpState(engine::Engine& e) {
  nlohmann::json j;
  // The opening scene has no scene number; scene number n sits at list position n + 1.
  j["scene"] = e.activeScene() >= 1 ? nlohmann::json(e.activeScene() - 1) : nlohmann::json();
  j["timeScale"] = e.timeScale();
  for (const char* key : {"souls", "jades", "score", "lastScore", "dailyHighScore", "tempHighScore",
                          "mastery", "rating", "socialId"})
    j[key] = nullptr;
  const auto& profile = game::SetupManager::S();
  if (profile.data) {
    // The wallet reads its totals when it is first used; asking for it here is that first use.
    auto* wallet = game::EconomyManager::GetInstance();
    j["souls"] = wallet->souls;
    j["jades"] = wallet->jades;
    j["lastScore"] = profile.lastScore;
    j["dailyHighScore"] = profile.dailyHighScore;
    j["tempHighScore"] = profile.tempHighScore;
    j["mastery"] = profile.mastery;
    j["rating"] = profile.rating;
    j["socialId"] = profile.socialId.empty() ? nlohmann::json() : nlohmann::json(profile.socialId);
  }
  j["openPopups"] = nlohmann::json::array();
  return j;
}

std::string StartupError(engine::Engine&) {
  return game::SetupManager::S().startupError;
}

bool ClickButton(engine::Engine& e, const std::string& method, const std::string* argument) {
  return engine::UiSystem::ClickByHandler(
      e, method, argument ? std::optional<std::string_view>(*argument) : std::nullopt);
}

void DrawScene(engine::Engine& e, engine::RenderDevice& device) {
  engine::DrawSystem::Draw(e, device);
}

void TypeText(engine::Engine& e, const std::string& utf8) {
  engine::UiSystem::TypeText(e, utf8);
}

}  // namespace app

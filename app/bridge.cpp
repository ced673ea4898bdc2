#include "app/bridge.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "combat/survival_manager.h"
#include "engine/draw_system.h"
#include "engine/engine.h"
#include "engine/ui_system.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"
#include "ui/pop_up.h"

namespace app {

nlohmann::json DumpState(engine::Engine& e) {
  using nlohmann::json;
  json j;
  // The opening scene has no scene number; scene number n sits at list position n + 1.
  j["scene"] = e.activeScene() >= 1 ? json(e.activeScene() - 1) : json();
  j["timeScale"] = e.timeScale();

  // The wallet reads the saved totals when it is first asked for, so a screen that never
  // touched it still reports them. Without a profile there is nothing to read.
  const game::EconomyManager* wallet =
      game::SetupManager::S().data ? game::EconomyManager::GetInstance() : nullptr;
  j["souls"] = wallet ? json(wallet->souls) : json();
  j["jades"] = wallet ? json(wallet->jades) : json();

  const game::SurvivalManager* run = game::SurvivalManager::instance();
  j["score"] = run ? json(run->score) : json();

  // The profile is in place once startup has read the catalogue.
  const auto& s = game::SetupManager::S();
  const bool profile = s.data != nullptr;
  j["lastScore"] = profile ? json(s.lastScore) : json();
  j["dailyHighScore"] = profile ? json(s.dailyHighScore) : json();
  j["tempHighScore"] = profile ? json(s.tempHighScore) : json();
  j["mastery"] = profile ? json(s.mastery) : json();
  j["rating"] = profile ? json(s.rating) : json();
  j["socialId"] = profile && !s.socialId.empty() ? json(s.socialId) : json();

  json popups = json::array();
  e.world().ForEachComponent([&popups](engine::Component& c) {
    auto* popup = dynamic_cast<game::PopUp*>(&c);
    if (popup && popup->isOpen && popup->gameObject().activeInHierarchy())
      popups.push_back(popup->gameObject().name());
  });
  j["openPopups"] = std::move(popups);

  // One number for the whole end state: what the dump shows, the frame reached and every saved
  // value, so a replay that differs anywhere gives another hash.
  std::string state = j.dump(-1, ' ', false, json::error_handler_t::replace);
  state += "\nframe " + std::to_string(e.frameCount()) + "\n";
  state += e.prefs().Contents();
  uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a, 64 bits
  for (unsigned char c : state) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  j["stateHash"] = hex;
  return j;
}

std::string StartupError(engine::Engine&) {
  return game::SetupManager::S().startupError;
}

void BindFullscreen(engine::Engine&, std::function<void(bool on)> set) {
  game::SetupManager::Statics& s = game::SetupManager::S();
  s.setFullscreen = std::move(set);
  if (s.fullscreen && s.setFullscreen) s.setFullscreen(true);
}

void FullscreenChanged(engine::Engine& e, bool on) {
  game::SetupManager::Statics& s = game::SetupManager::S();
  if (s.fullscreen == on) return;
  s.fullscreen = on;
  e.prefs().SetInt("fullscreen", on ? 1 : 0);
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

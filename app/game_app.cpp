#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/dump.h"
#include "content/scene_list.h"
#include "engine/engine.h"
#include "engine/platform.h"

namespace app {

namespace fs = std::filesystem;

GameApp::GameApp(Options options) : options_(std::move(options)) {}
GameApp::~GameApp() = default;

int GameApp::Run() {
  if (int status = Setup(); status != 0) return status;
  int status = options_.headless ? RunHeadless() : RunWindowed();
  WriteDump();
  return status;
}

int GameApp::Setup() {
  if (!options_.scriptFile.empty()) {
    std::string error;
    if (!LoadScript(options_.scriptFile, script_, error)) {
      std::fprintf(stderr, "soulstreet: %s\n", error.c_str());
      return 2;
    }
  }
  autoplay_ = options_.autoplay;
  dataDir_ = options_.dataDir.empty() ? engine::DefaultDataDir() : options_.dataDir;
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  if (ec) {
    std::fprintf(stderr, "soulstreet: cannot create the data folder %s: %s\n", dataDir_.c_str(),
                 ec.message().c_str());
    return 1;
  }

  engine::Engine::Options eo;
  eo.seed =
      options_.seed
          ? *options_.seed
          : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  eo.language = options_.language.empty() ? engine::SystemLanguageName() : options_.language;
  eo.assetRoot = engine::Resources::DefaultRoot();

  // The log comes first so that opening the store can report into it.
  auto log = std::make_unique<engine::Log>();
  std::string settingsError;
  engine::Settings settings;
  if (!settings.Load((eo.assetRoot / "Data" / "Settings.json").string(),
                     (fs::path(dataDir_) / "settings.json").string(), *log, &settingsError)) {
    std::fprintf(stderr, "soulstreet: %s\n", settingsError.c_str());
    return 1;
  }
  eo.settings = std::move(settings);
  engine_ = std::make_unique<engine::Engine>(std::move(eo));
  if (!options_.logFile.empty() && !engine_->log().OpenFile(options_.logFile)) return 1;
  engine_->ReplacePrefs(
      engine::PrefStore::OpenFile((fs::path(dataDir_) / "prefs.sqlite3").string(), engine_->log()));

  engine_->SetScenes(game::SceneList());
  engine_->LoadScene(0);
  if (std::string error = StartupError(*engine_); !error.empty()) {
    std::fprintf(stderr, "soulstreet: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

void GameApp::ApplyScriptEvents(double now) {
  auto& e = *engine_;
  while (nextEvent_ < script_.events.size() && script_.events[nextEvent_].time <= now + 1e-9) {
    const ScriptEvent& ev = script_.events[nextEvent_++];
    switch (ev.kind) {
      case ScriptEvent::Kind::Tap:
        e.input().QueueTap({ev.x * e.screen().width, ev.y * e.screen().height});
        break;
      case ScriptEvent::Kind::Click:
        if (!ClickButton(e, ev.method, ev.hasArgument ? &ev.argument : nullptr))
          e.log().Write("Script: no shown, interactable button is bound to " + ev.method +
                        (ev.hasArgument ? " with argument " + ev.argument : std::string()));
        break;
      case ScriptEvent::Kind::Key:
        e.PressKey(ev.key == "left"    ? engine::Key::Left
                   : ev.key == "right" ? engine::Key::Right
                                       : engine::Key::Escape);
        break;
      case ScriptEvent::Kind::Autoplay:
        autoplay_ = ev.on;
        break;
      case ScriptEvent::Kind::Quit:
        quit_ = true;
        break;
    }
  }
}

int GameApp::RunHeadless() {
  const double dt = 1.0 / options_.fps;
  int64_t limit = -1;
  if (options_.frames) limit = *options_.frames;
  if (options_.seconds)
    limit = static_cast<int64_t>(std::llround(*options_.seconds * options_.fps));
  for (int64_t frame = 0; limit < 0 || frame < limit; ++frame) {
    const double now = frame * dt;
    ApplyScriptEvents(now);
    if (quit_) break;
    engine_->Step(static_cast<float>(dt));
    if (limit < 0 && !options_.scriptFile.empty() && nextEvent_ >= script_.events.size() &&
        !script_.hasQuit() && !autoplay_)
      break;  // a script without quit ends with its last event
  }
  return 0;
}

int GameApp::RunWindowed() {
  std::fprintf(stderr, "soulstreet: the window is not available in this build; use --headless\n");
  return 1;
}

void GameApp::WriteDump() {
  if (options_.dumpFile.empty() || !engine_) return;
  std::ofstream out(options_.dumpFile, std::ios::binary | std::ios::trunc);
  if (!out) {
    std::fprintf(stderr, "soulstreet: cannot write the dump %s\n", options_.dumpFile.c_str());
    return;
  }
  out << DumpState(*engine_).dump(2) << "\n";
}

}  // namespace app

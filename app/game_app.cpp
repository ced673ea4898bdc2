#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/bridge.h"
#include "app/fps_overlay.h"
#include "content/audio/audio_setup.h"
#include "content/scenes/scene_list.h"
#include "engine/audio_device.h"
#include "engine/audio_source.h"
#include "engine/draw_system.h"
#include "engine/engine.h"
#include "engine/folder_lock.h"
#include "engine/platform.h"
#include "engine/platform_services.h"
#include "engine/render_device.h"
#include "engine/ui_system.h"
#include "engine/window.h"
#include "foundation/pad_controls.h"

namespace app {

namespace fs = std::filesystem;

GameApp::GameApp(Options options)
    : options_(std::move(options)),
      overlay_(options_.fpsOverlay),
      launch_(std::chrono::steady_clock::now()) {}
GameApp::~GameApp() = default;

int GameApp::Run() {
  if (int status = Setup(); status != 0) return status;
  int status = options_.headless ? RunHeadless() : RunWindowed();
  // The recording ends with the state it reached, so a replay can be checked against it.
  if (recorder_.open() && engine_)
    recorder_.Comment("end stateHash " + DumpState(*engine_).value("stateHash", std::string()));
  if (recorder_.open() && !recorder_.Close() && status == 0) {
    std::fprintf(stderr, "soulstreet: cannot write the recording %s\n",
                 options_.recordFile.c_str());
    status = 1;
  }
  if (stats_.open() && !stats_.Close(engine_.get(), autoplay_ ? &bot_ : nullptr) && status == 0) {
    std::fprintf(stderr, "soulstreet: cannot write the statistics %s\n",
                 options_.statsFile.c_str());
    status = 1;
  }
  if (journal_.open() && !journal_.ok() && status == 0) {
    std::fprintf(stderr, "soulstreet: cannot write the save journal %s\n",
                 options_.saveJournalFile.c_str());
    status = 1;
  }
  if (!WriteDump() && status == 0) status = 1;
  // The window goes before the engine; nothing may call into it afterwards.
  if (engine_) engine::UiSystem::SetTextInputHook(*engine_, nullptr);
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
  if (!options_.recordFile.empty()) {
    std::string error;
    if (!recorder_.Open(options_.recordFile, error)) {
      std::fprintf(stderr, "soulstreet: %s\n", error.c_str());
      return 1;
    }
  }
  dataDir_ = options_.dataDir.empty() ? engine::DefaultDataDir("soulstreet") : options_.dataDir;
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  if (ec) {
    std::fprintf(stderr, "soulstreet: cannot create the data folder %s: %s\n", dataDir_.c_str(),
                 ec.message().c_str());
    return 1;
  }
  // Two copies on one folder would each overwrite the other's progress, so the second one
  // leaves before it reads anything.
  std::string lockError;
  switch (engine::FolderLock::Take(dataDir_, "soulstreet.lock", lock_, &lockError)) {
    case engine::FolderLock::Result::Taken:
      break;
    case engine::FolderLock::Result::Busy:
      std::fprintf(stderr, "soulstreet: another copy of the game is using %s\n", dataDir_.c_str());
      return 1;
    case engine::FolderLock::Result::Failed:
      std::fprintf(stderr, "soulstreet: cannot lock the data folder (%s); playing on\n",
                   lockError.c_str());
      break;
  }

  if (!options_.statsFile.empty()) {
    std::string error;
    if (!stats_.Open(options_.statsFile, options_.statsEvery, fs::path(dataDir_) / "prefs.sqlite3",
                     error)) {
      std::fprintf(stderr, "soulstreet: %s\n", error.c_str());
      return 1;
    }
  }

  engine::Engine::Options eo;
  eo.seed =
      options_.seed
          ? *options_.seed
          : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  bot_.random.Seed(autoplay::BotSeed(eo.seed));
  recorder_.Comment("played with --seed " + std::to_string(eo.seed) + " at " +
                    std::to_string(options_.fps) + " frames a second");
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
  // The analytics stand-in writes inside the data folder unless told an absolute path.
  if (const std::string analytics = settings.GetString("analyticsFile");
      !analytics.empty() && fs::path(analytics).is_relative())
    settings.Merge({{"analyticsFile", (fs::path(dataDir_) / analytics).string()}});
  eo.settings = std::move(settings);
  engine_ = std::make_unique<engine::Engine>(std::move(eo));
  // In a window a store link opens the desktop's browser; headless it is only logged.
  engine::Services(*engine_).launchLinks = !options_.headless;
  if (!options_.logFile.empty() && !engine_->log().OpenFile(options_.logFile)) return 1;
  engine_->ReplacePrefs(
      engine::PrefStore::OpenFile((fs::path(dataDir_) / "prefs.sqlite3").string(), engine_->log()));
  if (!options_.saveJournalFile.empty()) {
    std::string error;
    if (!journal_.Open(options_.saveJournalFile, error)) {
      std::fprintf(stderr, "soulstreet: %s\n", error.c_str());
      return 1;
    }
    engine_->prefs().SetJournal([this](std::string_view lines) { journal_.Append(lines); });
  }

  // Links open in the desktop's browser from a window; headless they are only logged.
  engine::Services(*engine_).launchLinks = !options_.headless;
  if (!options_.headless) {
    // Sound only in a window: headless runs keep the null device and synthesise nothing.
    std::string audioError;
    auto device = engine::CreateAudioDevice(engine::AudioBackend::kSdl, &audioError);
    if (!audioError.empty()) engine_->log().Write("Sound is off: " + audioError);
    if (device) engine::AudioSource::InstallDevice(*engine_, std::move(device));
  }
  // The window opens while the sounds are synthesised; the opening scene then takes them.
  game::PrepareGameSoundBank(*engine_);
  if (!options_.headless && !OpenDisplay(false)) return 1;
  engine_->SetScenes(game::SceneList());
  engine_->LoadScene(0);
  // The game has already written its one line about the failure to the log (and so to stderr).
  if (!StartupError(*engine_).empty()) return 1;
  return 0;
}

void GameApp::RecordPending(double now) {
  if (!recorder_.open()) return;
  const auto& screen = engine_->screen();
  for (const PendingInput& input : pending_) {
    if (input.key && input.pad)
      recorder_.Pad(now, input.key);
    else if (input.key)
      recorder_.Key(now, input.key);
    else
      recorder_.Tap(now, input.position, screen.width, screen.height);
  }
  pending_.clear();
}

void GameApp::StepBot() {
  const int taps = bot_.taps;
  autoplay::Step(*engine_, bot_);
  // The tap reaches the game in the next frame, which is when a replay must give it.
  if (bot_.taps != taps && recorder_.open()) pending_.push_back({bot_.tapPosition, nullptr});
}

void GameApp::ApplyScriptEvents(double now) {
  auto& e = *engine_;
  RecordPending(now);
  while (nextEvent_ < script_.events.size() && script_.events[nextEvent_].time <= now + 1e-9) {
    const ScriptEvent& ev = script_.events[nextEvent_++];
    switch (ev.kind) {
      case ScriptEvent::Kind::Tap:
        game::PadControls::NoteDevice(e, game::InputDevice::Touch);
        e.input().QueueTap({ev.x * e.screen().width, ev.y * e.screen().height});
        if (recorder_.open())
          recorder_.Tap(now, {ev.x * e.screen().width, ev.y * e.screen().height}, e.screen().width,
                        e.screen().height);
        break;
      case ScriptEvent::Kind::Click:
        if (recorder_.open())
          recorder_.Click(now, ev.method, ev.hasArgument ? &ev.argument : nullptr);
        if (!ClickButton(e, ev.method, ev.hasArgument ? &ev.argument : nullptr))
          e.log().Write("Script: no shown, interactable button is bound to " + ev.method +
                        (ev.hasArgument ? " with argument " + ev.argument : std::string()));
        break;
      case ScriptEvent::Kind::Key:
        if (recorder_.open()) recorder_.Key(now, ev.key.c_str());
        game::PadControls::NoteDevice(e, game::InputDevice::Keys);
        e.PressKey(ev.key == "left"    ? engine::Key::Left
                   : ev.key == "right" ? engine::Key::Right
                                       : engine::Key::Escape);
        break;
      case ScriptEvent::Kind::Pad:
        if (recorder_.open()) recorder_.Pad(now, ev.key.c_str());
        game::PadControls::Command(e, ev.key);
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
  const bool wantsShot = !options_.screenshotFile.empty();
  if (wantsShot && !OpenDisplay(true)) return 1;
  bool shotTaken = false;
  int64_t steps = 0;
  for (int64_t frame = 0; limit < 0 || frame < limit; ++frame) {
    const double now = frame * dt;
    ApplyScriptEvents(now);
    if (quit_) break;
    engine_->Step(static_cast<float>(dt));
    ++steps;
    if (autoplay_) StepBot();
    stats_.Frame(*engine_, autoplay_ ? &bot_ : nullptr);
    // The picture of real time T is the first frame whose clock has reached T.
    if (wantsShot && !shotTaken && engine_->unscaledTime() + 1e-9 >= options_.screenshotAt) {
      device_->BeginFrame(engine::DrawSystem::ClearColor(*engine_));
      DrawScene(*engine_, *device_);
      overlay_.Draw(*device_);
      shotTaken = device_->SaveScreenshot(options_.screenshotFile);
      device_->EndFrame();
      if (!shotTaken) return 1;
      if (limit < 0 && options_.scriptFile.empty() && !autoplay_) break;
    }
    if (autoplay_ && autoplay::Finished(*engine_, bot_) && limit < 0 && !script_.hasQuit()) break;
    if (limit < 0 && !options_.scriptFile.empty() && nextEvent_ >= script_.events.size() &&
        !script_.hasQuit() && !autoplay_)
      break;  // a script without quit ends with its last event
  }
  // A replay stops after as many frames as the recorded game ran.
  recorder_.Quit(static_cast<double>(steps) * dt);
  if (wantsShot && !shotTaken) {
    std::fprintf(stderr, "soulstreet: the run ended before %.3f s; no screenshot was written\n",
                 options_.screenshotAt);
    return 1;
  }
  return 0;
}

bool GameApp::OpenDisplay(bool offscreen) {
  engine::WindowConfig wc;
  wc.backend = offscreen ? engine::WindowBackend::Offscreen : engine::WindowBackend::Desktop;
  wc.title = "Soul Street";
  wc.width = options_.width;
  wc.height = options_.height;
  // Gamepads in a window only: their start-up costs a headless screenshot time for nothing.
  wc.gamepads = !offscreen;
  // A player's own controller mappings, beside the saves, when there are any.
  wc.padMappingsFile = (fs::path(dataDir_) / "gamecontrollerdb.txt").string();
  engine::Log* log = &engine_->log();
  wc.log = [log](std::string_view line) { log->Write(line); };
  window_ = engine::OpenWindow(wc);
  if (!window_) {
    std::fprintf(stderr, "soulstreet: cannot open %s (see the log above)\n",
                 offscreen ? "the offscreen renderer" : "a window");
    return false;
  }
  engine::RenderConfig rc;
  rc.assetRoot = engine_->resources().root();
  rc.log = wc.log;
  device_ = window_->CreateRenderDevice(rc);
  if (!offscreen) {
    engine::Window* w = window_.get();
    engine::UiSystem::SetTextInputHook(
        *engine_, [w](bool on) { on ? w->StartTextInput() : w->StopTextInput(); });
    BindFullscreen(*engine_, [w](bool on) { w->SetFullscreen(on); });
  }
  return device_ != nullptr;
}

void GameApp::FeedPlatformEvents(const std::vector<engine::PlatformEvent>& events) {
  auto& in = engine_->input();
  for (const engine::PlatformEvent& ev : events) {
    switch (ev.type) {
      case engine::PlatformEventType::Touch:
        if (ev.phase == engine::TouchPhase::Began) {
          game::PadControls::NoteDevice(*engine_, game::InputDevice::Touch);
          in.QueueTouchDown(ev.touchId, ev.position);
          if (recorder_.open()) pending_.push_back({ev.position, nullptr});
        } else if (ev.phase == engine::TouchPhase::Moved)
          in.QueueTouchMove(ev.touchId, ev.position);
        else if (ev.phase == engine::TouchPhase::Ended)
          in.QueueTouchUp(ev.touchId, ev.position);
        break;
      case engine::PlatformEventType::KeyDown:
        if (ev.repeat) break;
        if (ev.key == engine::PlatformKey::Left || ev.key == engine::PlatformKey::Right ||
            ev.key == engine::PlatformKey::Escape)
          game::PadControls::NoteDevice(*engine_, game::InputDevice::Keys);
        if (ev.key == engine::PlatformKey::Left) PressKey(engine::Key::Left, "left");
        if (ev.key == engine::PlatformKey::Right) PressKey(engine::Key::Right, "right");
        if (ev.key == engine::PlatformKey::Escape) PressKey(engine::Key::Escape, "escape");
        if (ev.key == engine::PlatformKey::F3) overlay_.Toggle();
        if (ev.key == engine::PlatformKey::Backspace) engine::UiSystem::Backspace(*engine_);
        if (ev.key == engine::PlatformKey::Enter) engine::UiSystem::SubmitText(*engine_);
        // The window has already toggled itself; the saved choice follows.
        if (ev.key == engine::PlatformKey::F11 && window_)
          FullscreenChanged(*engine_, window_->IsFullscreen());
        break;
      case engine::PlatformEventType::FocusLost:
        engine_->SetAppPaused(true);
        break;
      case engine::PlatformEventType::FocusGained:
        engine_->SetAppPaused(false);
        break;
      case engine::PlatformEventType::Quit:
        quit_ = true;
        break;
      case engine::PlatformEventType::TextInput:
        TypeText(*engine_, ev.text);
        break;
      case engine::PlatformEventType::Hover:
        in.SetHover(ev.inside ? std::optional<engine::Vec2>(ev.position) : std::nullopt);
        // A mouse moved on purpose takes over from the pad (the focus leaves); the odd event
        // of a mouse at rest, as the window opens or the pointer enters, does not.
        if (ev.inside && lastHover_ && (ev.position - *lastHover_).Length() > 12)
          game::PadControls::NoteDevice(*engine_, game::InputDevice::Touch);
        if (ev.inside) lastHover_ = ev.position;
        break;
      case engine::PlatformEventType::PadAdded:
      case engine::PlatformEventType::PadRemoved:
      case engine::PlatformEventType::PadButton:
      case engine::PlatformEventType::PadAxis:
        if (const char* command = game::PadControls::Handle(*engine_, ev);
            command && recorder_.open())
          pending_.push_back({{}, command, true});
        break;
    }
  }
}

void GameApp::PressKey(engine::Key key, const char* name) {
  engine_->PressKey(key);
  if (recorder_.open()) pending_.push_back({{}, name});
}

int GameApp::RunWindowed() {
  // The first thing the player sees is the night colour, not an empty window, while the first
  // screen's pictures are drawn.
  device_->BeginFrame(engine::DrawSystem::ClearColor(*engine_));
  device_->EndFrame();
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  const auto start = last;
  // Where presenting does not wait for the display, our own limiter keeps the game at the
  // display's rate instead of drawing frames nobody sees on every core it can get.
  const auto framePeriod = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / std::max(window_->RefreshRate(), 30)));
  const bool paceOurselves = !device_->PacedByDisplay();
  auto nextFrame = last + framePeriod;
  bool firstFrame = true;
  std::vector<engine::PlatformEvent> events;
  while (!quit_) {
    events.clear();
    window_->PollEvents(events);
    FeedPlatformEvents(events);
    auto now = Clock::now();
    double sinceStart = std::chrono::duration<double>(now - start).count();
    ApplyScriptEvents(sinceStart);
    if (quit_) break;
    // A long stall (a dragged window, a breakpoint) must not become one giant step.
    float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
    last = now;
    engine_->Step(dt);
    if (autoplay_) StepBot();
    stats_.Frame(*engine_, autoplay_ ? &bot_ : nullptr);
    device_->BeginFrame(engine::DrawSystem::ClearColor(*engine_));
    DrawScene(*engine_, *device_);
    overlay_.Draw(*device_);
    if (!options_.screenshotFile.empty() && !shotTaken_ && sinceStart >= options_.screenshotAt)
      shotTaken_ = device_->SaveScreenshot(options_.screenshotFile);
    device_->EndFrame();
    const auto drawn = Clock::now();
    overlay_.Frame(std::chrono::duration<double>(drawn - now).count(), dt);
    if (firstFrame) {
      firstFrame = false;
      engine_->log().Write(StartupLine(std::chrono::duration<double>(drawn - launch_).count()));
    }
    if (paceOurselves) {
      if (drawn < nextFrame) std::this_thread::sleep_until(nextFrame);
      // A frame that ran late starts the count again rather than racing to catch up.
      nextFrame = std::max(nextFrame, Clock::now() - framePeriod) + framePeriod;
    }
    if (options_.seconds && sinceStart >= *options_.seconds) break;
    if (options_.frames && static_cast<int64_t>(engine_->frameCount()) >= *options_.frames) break;
  }
  recorder_.Quit(std::chrono::duration<double>(Clock::now() - start).count());
  return 0;
}

std::string GameApp::StartupLine(double secondsToFirstFrame) const {
  char first[64];
  std::snprintf(first, sizeof first, "First frame after %.0f ms: ", secondsToFirstFrame * 1000);
  return first + window_->Describe() + ", " + device_->Describe() + ", audio " +
         engine::AudioSource::Device(*engine_).BackendName();
}

bool GameApp::WriteDump() {
  if (options_.dumpFile.empty() || !engine_) return true;
  // Texts from the store or the server may hold bytes that are not UTF-8; they are written
  // replaced, so the dump stays valid JSON.
  const std::string text =
      DumpState(*engine_).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::ofstream out(options_.dumpFile, std::ios::binary | std::ios::trunc);
  if (out) out << text;
  if (out) out.flush();
  if (!out) {
    std::fprintf(stderr, "soulstreet: cannot write the dump %s\n", options_.dumpFile.c_str());
    return false;
  }
  return true;
}

}  // namespace app

#pragma once
// Runs the game: sets up the engine from the command line, then steps frames either in a window
// on the wall clock or headless on a fixed clock, feeding scripted input, and writes the dump.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/fps_overlay.h"
#include "app/options.h"
#include "app/recorder.h"
#include "app/save_journal.h"
#include "app/script.h"
#include "app/session_stats.h"
#include "engine/input.h"

namespace engine {
class Engine;
class Window;
class RenderDevice;
class FolderLock;
struct PlatformEvent;
}  // namespace engine

namespace app {

class GameApp {
 public:
  explicit GameApp(Options options);
  ~GameApp();
  // The process exit status: 0 on success, 1 when the game cannot start, 2 for bad input.
  int Run();

 private:
  int Setup();
  int RunHeadless();
  int RunWindowed();
  void ApplyScriptEvents(double now);
  // Writes the inputs taken since the last frame to the recording, at the time of this frame.
  void RecordPending(double now);
  void StepBot();
  void PressKey(engine::Key key, const char* name);
  void FeedPlatformEvents(const std::vector<engine::PlatformEvent>& events);
  // Opens the window (or the offscreen one for a screenshot) and its drawing device.
  bool OpenDisplay(bool offscreen);
  void DrawFrame();
  // False (with a line on stderr) when the dump file cannot be written.
  bool WriteDump();
  // The log line of the first window frame: how long it took and what draws and plays it.
  std::string StartupLine(double secondsToFirstFrame) const;

  Options options_;
  // Held from before the store opens until after it closes (members go in reverse order).
  std::unique_ptr<engine::FolderLock> lock_;
  Script script_;
  size_t nextEvent_ = 0;
  bool quit_ = false;
  bool autoplay_ = false;
  bool shotTaken_ = false;
  autoplay::Bot bot_;
  Recorder recorder_;
  SaveJournal journal_;  // outlives the engine, whose store writes to it
  SessionStats stats_;
  // Inputs the next frame takes: a tap (key null), the named key or the named pad command.
  struct PendingInput {
    engine::Vec2 position;
    const char* key = nullptr;
    bool pad = false;
  };
  std::vector<PendingInput> pending_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::RenderDevice> device_;
  std::string dataDir_;
  FpsOverlay overlay_;
  std::optional<engine::Vec2> lastHover_;  // where the mouse last rested over the window
  std::chrono::steady_clock::time_point launch_;
};

}  // namespace app

/*
 * Writes a session's figures as JSON lines, driven by one call per frame. Frame tracks scene
 * changes and decides when a line is due; Write gathers the figures and notes the frame number,
 * which Close compares to avoid repeating a line. A write error does not stop the session: it is
 * kept in failed_ and reported by Close.
 */
#include "app/session_stats.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "engine/engine.h"
#include "engine/platform.h"

namespace app {

namespace {

// A file that is missing or cannot be queried counts as 0 bytes instead of throwing.
int64_t FileBytes(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

}  // namespace

SessionStats::~SessionStats() {
  Close(nullptr, nullptr);
}

bool SessionStats::Open(const std::string& path, double every, std::filesystem::path store,
                        std::string& error) {
  Close(nullptr, nullptr);
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot write the statistics " + path + ": " + std::strerror(errno);
    return false;
  }
  failed_ = false;
  every_ = every;
  nextAt_ = 0;
  store_ = std::move(store);
  return true;
}

void SessionStats::Frame(engine::Engine& engine, const autoplay::Bot* bot) {
  if (!file_) return;
  // The opening scene has no number; scene number n sits at list position n + 1.
  if (const int scene = engine.activeScene() - 1; scene != scene_) {
    scene_ = scene;
    // The opening scene gives -1 and is not counted, but scene_ still changes, so returning from
    // it to a numbered scene counts as a new entry.
    if (scene >= 0) {
      if (sceneLoads_.size() <= static_cast<size_t>(scene))
        sceneLoads_.resize(static_cast<size_t>(scene) + 1);
      ++sceneLoads_[static_cast<size_t>(scene)];
    }
  }
  // The tolerance absorbs rounding in the summed time. With an interval of 60, the first frame
  // writes at once; if time then jumps to 185, one line is written and the next is due at 240. The
  // interval must be above zero for the loop below to end.
  if (engine.unscaledTime() + 1e-9 < nextAt_) return;
  Write(engine, bot);
  // Whole multiples of the interval, so a long session's lines do not drift.
  while (nextAt_ <= engine.unscaledTime() + 1e-9) nextAt_ += every_;
}

void SessionStats::Write(engine::Engine& engine, const autoplay::Bot* bot) {
  using nlohmann::json;
  json line = {{"seconds", engine.unscaledTime()},
               {"frames", engine.frameCount()},
               {"storeBytes", FileBytes(store_)},
               {"walBytes", FileBytes(store_.string() + "-wal")},
               {"sceneLoads", sceneLoads_},
               {"storeKeys", engine.prefs().KeysWithPrefix("").size()},
               {"storeTextBytes", engine.prefs().Contents().size()}};
  if (auto usage = engine::ReadProcessUsage()) {
    line["residentKb"] = usage->residentKb;
    line["openFiles"] = usage->openFiles;
    line["heapBytes"] = usage->heapBytes;
  }
  if (bot)
    line["bot"] = {{"runs", bot->runsFinished},       {"taps", bot->taps},
                   {"purchases", bot->purchases},     {"upgrades", bot->upgrades},
                   {"tiersOpened", bot->tiersOpened}, {"packsOpened", bot->packsOpened}};
  const std::string text = line.dump() + "\n";
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
  // Flushed as it goes, so a session that is stopped still leaves its figures.
  if (std::fflush(file_) != 0) failed_ = true;
  lastFrame_ = engine.frameCount();
}

// With a null engine, as from Open and the destructor, no last line is written. Closing again just
// returns the remembered result.
bool SessionStats::Close(engine::Engine* engine, const autoplay::Bot* bot) {
  if (!file_) return !failed_;
  if (engine && engine->frameCount() != lastFrame_) Write(*engine, bot);
  // Closing can itself report a failed write, so its result counts too.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace app

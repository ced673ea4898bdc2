#pragma once
// Watches a long session from inside the game: at regular intervals of game time it appends one
// JSON line to a file with what the process holds (resident memory, open files), the size of the
// save store and its write-ahead log, how often each screen was entered and what the autoplay bot
// has done. A soak reads these lines to check that nothing grows with the hours played.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

namespace autoplay {
struct Bot;
}

class SessionStats {
 public:
  SessionStats() = default;
  ~SessionStats();
  SessionStats(const SessionStats&) = delete;
  SessionStats& operator=(const SessionStats&) = delete;

  // Creates (or empties) the file; a line every `every` seconds of game time about the store
  // file `store`. False with `error` set when the file cannot be written.
  bool Open(const std::string& path, double every, std::filesystem::path store, std::string& error);
  bool open() const { return file_ != nullptr; }

  // After each frame: counts a newly entered screen and writes the line when one is due. `bot`
  // is null when no bot plays.
  void Frame(engine::Engine& engine, const autoplay::Bot* bot);
  // The last line, at the session's end (unless one was just written), then closes; false when
  // some line could not be written.
  bool Close(engine::Engine* engine, const autoplay::Bot* bot);

 private:
  void Write(engine::Engine& engine, const autoplay::Bot* bot);
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  double every_ = 60;
  double nextAt_ = 0;
  uint64_t lastFrame_ = UINT64_MAX;
  std::filesystem::path store_;
  int scene_ = -1;
  std::vector<int64_t> sceneLoads_;  // by scene number, as the dump numbers scenes
};

}  // namespace app

#pragma once
// Writes every input of a game to a file in the script format (app/script.h), at the times the
// game took it, so that `--script` plays the game back. Taps are written as fractions of the
// screen; the bot's own choices are not written, only the taps it made, so a recording of an
// autoplay run replays without the bot.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/math.h"

namespace app {

class Recorder {
 public:
  Recorder() = default;
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Creates (or empties) the file; false with `error` set when it cannot be written.
  bool Open(const std::string& path, std::string& error);
  bool open() const { return file_ != nullptr; }

  // `time` is the script time at which the input must reach the game; `position` is in screen
  // pixels, origin lower left.
  void Tap(double time, engine::Vec2 position, int width, int height);
  void Click(double time, const std::string& method, const std::string* argument);
  void Key(double time, const char* name);
  void Pad(double time, const char* name);
  void Quit(double time);
  void Comment(const std::string& text);
  // Flushes and closes; false when some line could not be written.
  bool Close();

  // The time as the script writes it: never later than `time`, so the line is taken by the same
  // frame.
  static std::string TimeText(double time);

 private:
  void Line(double time, const std::string& rest);
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace app

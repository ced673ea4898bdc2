/*
 * Writes a game's inputs as lines of text that the script option can play back. Timed entries go
 * through Line, which stamps them, while Comment writes untimed ones; both do nothing when no file
 * is open. A failed write only sets failed_, and the caller learns of it from Close.
 */
#include "app/recorder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace app {

Recorder::~Recorder() {
  Close();
}

bool Recorder::Open(const std::string& path, std::string& error) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot write the recording " + path + ": " + std::strerror(errno);
    return false;
  }
  failed_ = false;
  Comment("soulstreet recording: play it back with --script");
  return true;
}

// At 60 frames a second, frame 1 falls at 0.0166666... s and is written as 0.016666. Rounded to
// 0.016667 it would lie after that frame, and the replay would take it one frame late.
std::string Recorder::TimeText(double time) {
  // A frame takes every line whose time it has reached; rounding down to the microsecond keeps
  // the line inside its frame (frames are far longer than a microsecond apart).
  const double micros = std::floor(std::max(0.0, time) * 1e6 + 1e-6);
  char text[48];
  std::snprintf(text, sizeof text, "%.6f", micros / 1e6);
  return text;
}

void Recorder::Line(double time, const std::string& rest) {
  if (!file_) return;
  const std::string line = TimeText(time) + " " + rest + "\n";
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) failed_ = true;
}

// Stored as fractions of the screen, so a replay can run at another size: x 400 on a width of 1600
// becomes 0.25.
void Recorder::Tap(double time, engine::Vec2 position, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const double x = std::clamp(static_cast<double>(position.x) / width, 0.0, 1.0);
  const double y = std::clamp(static_cast<double>(position.y) / height, 0.0, 1.0);
  char text[64];
  std::snprintf(text, sizeof text, "tap %.9f %.9f", x, y);
  Line(time, text);
}

void Recorder::Click(double time, const std::string& method, const std::string* argument) {
  Line(time, "click " + method + (argument ? " " + *argument : std::string()));
}

void Recorder::Key(double time, const char* name) {
  Line(time, std::string("key ") + name);
}

void Recorder::Pad(double time, const char* name) {
  Line(time, std::string("pad ") + name);
}

void Recorder::Quit(double time) {
  Line(time, "quit");
}

void Recorder::Comment(const std::string& text) {
  if (!file_) return;
  const std::string line = "# " + text + "\n";
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) failed_ = true;
}

// Buffered data may fail to reach the disk only here, so flush and close are both checked. Calling
// it again is harmless and repeats the earlier result.
bool Recorder::Close() {
  if (!file_) return !failed_;
  if (std::fflush(file_) != 0) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace app

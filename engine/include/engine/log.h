#pragma once
// The engine's log: one line per call, written as given, to stderr and/or a file; tests can
// capture the lines. It has no levels or format of its own.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
 public:
  Log() = default;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;
  ~Log();

  void Write(std::string_view line);

  void SetEchoToStderr(bool on) { echo_ = on; }
  // Appends every later line to `path`; false (and a line on stderr) when it cannot be opened.
  bool OpenFile(const std::string& path);
  void SetCapture(bool on) { capture_ = on; }
  const std::vector<std::string>& captured() const { return lines_; }
  void ClearCaptured() { lines_.clear(); }
  bool Contains(std::string_view text) const;  // some captured line contains `text`

 private:
  bool echo_ = true;
  bool capture_ = false;
  std::FILE* file_ = nullptr;
  std::vector<std::string> lines_;
};

}  // namespace engine

#pragma once
// Scripted input: one event per line, "T verb args", T in unscaled engine seconds since start;
// "#" starts a comment.
//   T tap X Y            a finger down at (X, Y), fractions 0..1 of the screen, origin lower left
//   T click METHOD [ARG] press the first shown, interactable button bound to METHOD (and ARG)
//   T key left|right|escape
//   T pad left|right|up|down|a|b|start   a gamepad's button, pressed and let go
//   T autoplay on|off
//   T quit

#include <cstddef>
#include <string>
#include <vector>

namespace app {

struct ScriptEvent {
  enum class Kind { Tap, Click, Key, Pad, Autoplay, Quit };
  double time = 0;
  Kind kind = Kind::Quit;
  float x = 0, y = 0;    // tap
  std::string method;    // click
  std::string argument;  // click, optional
  bool hasArgument = false;
  std::string key;  // key: left, right, escape; pad: its command
  bool on = false;  // autoplay
};

struct Script {
  std::vector<ScriptEvent> events;  // sorted by time, stable
  bool hasQuit() const;
};

inline constexpr size_t kMaxScriptBytes = 32u << 20;
inline constexpr size_t kMaxScriptLine = 1024;
// A click's method and argument together: far above any button's, and short enough that its
// recording (the time written out in full) always fits in a line the reader takes back.
inline constexpr size_t kMaxClickText = 256;

// Parses the text; on error returns false and sets `error` to "line N: reason".
bool ParseScript(const std::string& text, Script& out, std::string& error);
// Reads and parses the file; a folder, an unreadable file, a file larger than kMaxScriptBytes
// or a line longer than kMaxScriptLine is an error naming the file.
bool LoadScript(const std::string& path, Script& out, std::string& error);

}  // namespace app

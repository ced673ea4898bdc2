// The headless driver's script file: any text either parses into events the game can take or is
// refused with the line at fault; what parses and is written back by the recorder reads again as
// the same events.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/recorder.h"
#include "app/script.h"
#include "foundation/pad_controls.h"
#include "fuzz_check.h"

namespace {

using app::ScriptEvent;

// Game time the recorder writes exactly to the microsecond: decades of play.
constexpr double kRecordableSeconds = 1e9;

bool WellFormed(const ScriptEvent& e) {
  if (!std::isfinite(e.time) || e.time < 0) return false;
  switch (e.kind) {
    case ScriptEvent::Kind::Tap:
      return e.x >= 0 && e.x <= 1 && e.y >= 0 && e.y <= 1;
    case ScriptEvent::Kind::Click:
      return !e.method.empty() && e.method.find_first_of(" \t\r\n\v\f#") == std::string::npos &&
             (!e.hasArgument || (!e.argument.empty() &&
                                 e.argument.find_first_of(" \t\r\n\v\f#") == std::string::npos));
    case ScriptEvent::Kind::Key:
      return e.key == "left" || e.key == "right" || e.key == "escape";
    case ScriptEvent::Kind::Pad:
      return game::PadControls::IsCommand(e.key);
    case ScriptEvent::Kind::Autoplay:
    case ScriptEvent::Kind::Quit:
      return true;
  }
  return false;
}

// The recording of a script's events, as the game writes the inputs it took.
bool Record(const app::Script& script, const std::string& path) {
  app::Recorder recorder;
  std::string error;
  FUZZ_REQUIRE(recorder.Open(path, error));
  for (const ScriptEvent& e : script.events) {
    switch (e.kind) {
      case ScriptEvent::Kind::Tap:
        recorder.Tap(e.time, {e.x, e.y}, 1, 1);
        break;
      case ScriptEvent::Kind::Click:
        recorder.Click(e.time, e.method, e.hasArgument ? &e.argument : nullptr);
        break;
      case ScriptEvent::Kind::Key:
        recorder.Key(e.time, e.key.c_str());
        break;
      case ScriptEvent::Kind::Pad:
        recorder.Pad(e.time, e.key.c_str());
        break;
      case ScriptEvent::Kind::Quit:
        recorder.Quit(e.time);
        break;
      case ScriptEvent::Kind::Autoplay:
        break;  // the bot's switch is not an input: a recording holds only the taps it made
    }
  }
  return recorder.Close();
}

bool SameEvent(const ScriptEvent& a, const ScriptEvent& b) {
  // The recorder rounds a time down to the microsecond and writes a tap to nine decimals.
  const bool timeKept = b.time <= a.time + 1e-9 && b.time >= a.time - 1e-6 - a.time * 1e-15;
  if (!timeKept || a.kind != b.kind) return false;
  switch (a.kind) {
    case ScriptEvent::Kind::Tap:
      return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f;
    case ScriptEvent::Kind::Click:
      return a.method == b.method && a.hasArgument == b.hasArgument && a.argument == b.argument;
    case ScriptEvent::Kind::Key:
    case ScriptEvent::Kind::Pad:
      return a.key == b.key;
    case ScriptEvent::Kind::Autoplay:
      return a.on == b.on;
    case ScriptEvent::Kind::Quit:
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::Script script;
  std::string error;
  if (!app::ParseScript(text, script, error)) {
    FUZZ_REQUIRE(error.rfind("line ", 0) == 0);
    return 0;
  }
  bool recordable = true;
  for (size_t i = 0; i < script.events.size(); ++i) {
    const ScriptEvent& e = script.events[i];
    FUZZ_REQUIRE(WellFormed(e));
    FUZZ_REQUIRE(i == 0 || script.events[i - 1].time <= e.time);
    recordable = recordable && e.time <= kRecordableSeconds;
  }
  if (!recordable) return 0;

  static const std::string path = fuzz::ScratchFile("recording.script");
  FUZZ_REQUIRE(Record(script, path));
  app::Script replayed;
  if (!app::LoadScript(path, replayed, error)) fuzz::Fail(error.c_str(), __FILE__, __LINE__);
  size_t next = 0;
  for (const ScriptEvent& e : script.events) {
    if (e.kind == ScriptEvent::Kind::Autoplay) continue;
    FUZZ_REQUIRE(next < replayed.events.size());
    FUZZ_REQUIRE(SameEvent(e, replayed.events[next]));
    ++next;
  }
  FUZZ_REQUIRE(next == replayed.events.size());
  return 0;
}

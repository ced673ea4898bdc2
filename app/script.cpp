/*
 * Turns script text into a time-ordered list of input events. LoadScript reads the file under a
 * size limit and hands the text to ParseScript, which goes line by line: strip the comment, read
 * the time, then let the verb decide which words must follow. The first bad line stops the parse,
 * and its message gains the line number there and the path in LoadScript.
 */
#include "app/script.h"

#include "engine/json_document.h"
#include "foundation/pad_controls.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>

namespace app {

bool Script::hasQuit() const {
  return std::any_of(events.begin(), events.end(),
                     [](const ScriptEvent& e) { return e.kind == ScriptEvent::Kind::Quit; });
}

namespace {
// The whole word must be a number: for "1.5s" stod uses 3 of 4 characters, so it is refused. The
// finite check turns away "nan" and "inf", which stod accepts, and the catch covers words it
// throws on.
bool ReadNumber(std::istringstream& in, double& out) {
  std::string word;
  if (!(in >> word)) return false;
  try {
    size_t used = 0;
    out = std::stod(word, &used);
    return used == word.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}
}  // namespace

bool ParseScript(const std::string& text, Script& out, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // After a failure this holds the events of the lines before the bad one, still unsorted.
  out.events.clear();
  while (std::getline(lines, line)) {
    ++number;
    // Checked before the comment is cut, so comment text counts towards the limit.
    if (line.size() > kMaxScriptLine) {
      error = "line " + std::to_string(number) + ": longer than " + std::to_string(kMaxScriptLine) +
              " characters";
      return false;
    }
    // Cuts at the first "#" even inside a word, so a click's argument cannot contain one.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string first;
    if (!(in >> first)) continue;  // blank or comment
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    ScriptEvent e;
    std::istringstream timeIn(first);
    if (!ReadNumber(timeIn, e.time) || e.time < 0) return fail("'" + first + "' is not a time");
    std::string verb;
    if (!(in >> verb))
      return fail("a verb (tap, click, key, pad, autoplay, quit) must follow the time");
    if (verb == "tap") {
      double x, y;
      if (!ReadNumber(in, x) || !ReadNumber(in, y) || x < 0 || x > 1 || y < 0 || y > 1)
        return fail("tap takes X and Y as fractions from 0 to 1");
      e.kind = ScriptEvent::Kind::Tap;
      e.x = static_cast<float>(x);
      e.y = static_cast<float>(y);
    } else if (verb == "click") {
      e.kind = ScriptEvent::Kind::Click;
      if (!(in >> e.method)) return fail("click takes a method name");
      if (in >> e.argument) e.hasArgument = true;
      // The 1 is the space between the two words: a method of 200 characters leaves room for an
      // argument of 55.
      if (e.method.size() + (e.hasArgument ? 1 + e.argument.size() : 0) > kMaxClickText)
        return fail("a click's method and argument take at most " + std::to_string(kMaxClickText) +
                    " characters");
    } else if (verb == "key") {
      e.kind = ScriptEvent::Kind::Key;
      if (!(in >> e.key) || (e.key != "left" && e.key != "right" && e.key != "escape"))
        return fail("key takes left, right or escape");
    } else if (verb == "pad") {
      e.kind = ScriptEvent::Kind::Pad;
      if (!(in >> e.key) || !game::PadControls::IsCommand(e.key))
        return fail("pad takes left, right, up, down, a, b or start");
    } else if (verb == "autoplay") {
      e.kind = ScriptEvent::Kind::Autoplay;
      std::string v;
      if (!(in >> v) || (v != "on" && v != "off")) return fail("autoplay takes on or off");
      e.on = v == "on";
    } else if (verb == "quit") {
      e.kind = ScriptEvent::Kind::Quit;
    } else {
      return fail("unknown verb '" + verb + "'");
    }
    std::string extra;
    if (in >> extra) return fail("unexpected '" + extra + "' at the end of the line");
    out.events.push_back(std::move(e));
  }
  // Lines may come in any time order. Stability keeps events with equal times in file order, so a
  // tap written before a quit at the same time stays ahead of it.
  std::stable_sort(out.events.begin(), out.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  return true;
}

bool LoadScript(const std::string& path, Script& out, std::string& error) {
  // A script is a hand-written or recorded list of events: far below this size. Reading stops at
  // the limit, so an endless source (/dev/zero) cannot fill the memory.
  auto text = engine::ReadTextFile(path, kMaxScriptBytes, &error);
  if (!text) return false;
  if (!ParseScript(*text, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace app

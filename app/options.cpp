/*
 * Turns the argument list into Options or a single line of error. ParseOptions reads left to right
 * and stops at the first bad argument, so a repeated option keeps its last value. Numbers go
 * through ParseNumber or ParseReal, and each option then applies its own range. Rules that span
 * several options wait until the whole line has been read, since options may come in any order.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace app {

namespace {

// Succeeds only when the number uses up the whole text: "60x" stops at the x, short of end, and is
// refused. Empty text, a leading space or plus sign, and a value too large for T fail as well, and
// so does "-1" when T is unsigned, which is why --seed needs no range test.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// std::from_chars also reads "inf" and "nan". A NaN would slip through the callers' range tests,
// because every comparison such as s < 0 is false for it.
bool ParseReal(const std::string& text, double& out) {
  if (!ParseNumber(text, out)) return false;
  return std::isfinite(out);
}

}  // namespace

std::string UsageText() {
  return "usage: soulstreet [--headless] [--seconds S | --frames N] [--fps F] [--seed N]\n"
         "                  [--data-dir DIR] [--language NAME] [--script FILE] [--autoplay]\n"
         "                  [--screenshot FILE.png [--at SECONDS]] [--log FILE] [--dump FILE]\n"
         "                  [--record FILE] [--save-journal FILE]\n"
         "                  [--stats FILE [--stats-every SECONDS]]\n"
         "                  [--width W --height H] [--fps-overlay] [--help] [--version]\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  auto fail = [&](std::string message) {
    if (r.error.empty()) r.error = std::move(message);
  };
  for (size_t i = 0; i < args.size() && r.error.empty(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, so "--log --dump" logs to a file named
    // "--dump". Advancing i here keeps the loop from reading the value as an option; a still
    // refers to the option's own name.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        fail("option " + a + " needs a value");
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--fps-overlay") {
      o.fpsOverlay = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--seconds") {
      double s;
      // With the value missing, value() has recorded the error and s was never set, so the second
      // branch must test the error before storing. The other numeric options follow the same
      // pattern.
      if (value(v) && (!ParseReal(v, s) || s < 0))
        fail("--seconds takes a number of seconds ≥ 0, not '" + v + "'");
      else if (r.error.empty())
        o.seconds = s;
    } else if (a == "--frames") {
      int64_t n;
      if (value(v) && (!ParseNumber(v, n) || n < 0))
        fail("--frames takes a whole number ≥ 0, not '" + v + "'");
      else if (r.error.empty())
        o.frames = n;
    } else if (a == "--fps") {
      double f;
      if (value(v) && (!ParseReal(v, f) || f < 1 || f > 1000))
        fail("--fps takes a number from 1 to 1000, not '" + v + "'");
      else if (r.error.empty())
        o.fps = f;
    } else if (a == "--seed") {
      uint64_t s;
      if (value(v) && !ParseNumber(v, s))
        fail("--seed takes a whole number ≥ 0, not '" + v + "'");
      else if (r.error.empty())
        o.seed = s;
    } else if (a == "--at") {
      double t;
      if (value(v) && (!ParseReal(v, t) || t < 0))
        fail("--at takes a number of seconds ≥ 0, not '" + v + "'");
      else if (r.error.empty())
        o.screenshotAt = t;
    } else if (a == "--stats-every") {
      double t;
      if (value(v) && (!ParseReal(v, t) || t <= 0))
        fail("--stats-every takes a number of seconds > 0, not '" + v + "'");
      else if (r.error.empty())
        o.statsEvery = t;
    } else if (a == "--width" || a == "--height") {
      int n;
      // The lower limit of 16 leaves 0 free to mean "not given", which the pairing check after the
      // loop relies on.
      if (value(v) && (!ParseNumber(v, n) || n < 16 || n > 8192))
        fail(a + " takes a whole number of pixels from 16 to 8192, not '" + v + "'");
      else if (r.error.empty())
        (a == "--width" ? o.width : o.height) = n;
    } else if (a == "--data-dir") {
      value(o.dataDir);
    } else if (a == "--language") {
      value(o.language);
    } else if (a == "--script") {
      value(o.scriptFile);
    } else if (a == "--screenshot") {
      value(o.screenshotFile);
    } else if (a == "--log") {
      value(o.logFile);
    } else if (a == "--dump") {
      value(o.dumpFile);
    } else if (a == "--record") {
      value(o.recordFile);
    } else if (a == "--save-journal") {
      value(o.saveJournalFile);
    } else if (a == "--stats") {
      value(o.statsFile);
    } else {
      fail("unknown option '" + a + "' (see --help)");
    }
  }
  if (!r.error.empty()) return r;
  // Only the first broken rule is reported. Opening a recording empties its file, hence the test
  // against the script's path. --width 800 alone compares false with true and is refused. --help
  // and --version are exempt from the headless rule because main answers them without running a
  // game.
  if (o.seconds && o.frames)
    fail("--seconds and --frames cannot be used together");
  else if (!o.recordFile.empty() && o.recordFile == o.scriptFile)
    fail("--record cannot write over the --script it plays");
  else if ((o.width == 0) != (o.height == 0))
    fail("--width and --height go together");
  else if (o.headless && !o.seconds && !o.frames && o.scriptFile.empty() && !o.autoplay &&
           !o.help && !o.version)
    fail("--headless needs --frames, --seconds, --autoplay or a --script that ends with quit");
  return r;
}

}  // namespace app

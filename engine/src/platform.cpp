#include "engine/platform.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <filesystem>

namespace engine {

std::string SystemLanguageName() {
  icu::UnicodeString name;
  icu::Locale::getDefault().getDisplayLanguage(icu::Locale::getEnglish(), name);
  std::string out;
  name.toUTF8String(out);
  // The C/POSIX locale names no language; the game's own fallback language then applies.
  if (out.empty() || out == "c" || out == "C" || out == "posix" || out == "POSIX") return "English";
  return out;
}

std::string DefaultDataDir(const std::string& appName) {
  namespace fs = std::filesystem;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return (fs::path(xdg) / appName).string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local" / "share" / appName).string();
}

}  // namespace engine

namespace engine {

std::string PlatformName() {
#if defined(__APPLE__)
  return "OSX";
#elif defined(__linux__)
  return "Linux";
#elif defined(_WIN32)
  return "Windows";
#else
  return "Unknown";
#endif
}

bool IsApplePlatform() {
#if defined(__APPLE__)
  return true;
#else
  return false;
#endif
}

}  // namespace engine

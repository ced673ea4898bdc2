#include "engine/platform.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

// The allocator whose count of live bytes the usage reports: the address sanitizer's in a
// sanitized build (its own malloc replaces the C library's), else the C library's.
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_HEAP_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_HEAP_SANITIZER 1
#endif
#endif
#if defined(ENGINE_HEAP_SANITIZER)
// The sanitizer runtime's own count (declared here: not every compiler ships its header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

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

namespace engine {

std::optional<ProcessUsage> ReadProcessUsage() {
  namespace fs = std::filesystem;
  ProcessUsage usage;
  std::ifstream status("/proc/self/status");
  if (!status) return std::nullopt;
  bool found = false;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) {
      std::istringstream(line.substr(6)) >> usage.residentKb;
      found = true;
      break;
    }
  if (!found) return std::nullopt;
  std::error_code ec;
  int entries = 0;
  for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec))
    ++entries;
  if (ec) return std::nullopt;
  // The listing itself holds one descriptor while it runs.
  usage.openFiles = entries > 0 ? entries - 1 : 0;
#if defined(ENGINE_HEAP_SANITIZER)
  usage.heapBytes = static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  // Bytes handed out by malloc, small and mapped ones alike, over every arena.
  const struct mallinfo2 info = mallinfo2();
  usage.heapBytes = static_cast<long long>(info.uordblks + info.hblkhd);
#endif
  return usage;
}

}  // namespace engine

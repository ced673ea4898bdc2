#pragma once
// What the fuzz harnesses share: a broken invariant aborts, which the fuzzer reports as a crash
// and keeps the input that caused it; scratch files live in a folder of the process's own.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
  std::abort();
}

// A file path in a folder of this process's own; the folder is removed when the process ends
// normally.
inline std::string ScratchFile(std::string_view name) {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      // Memory-backed when the system has such a folder: a target writes a file per input.
      std::error_code ec;
      const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
      std::string pattern = base / "soulstreet-fuzz-XXXXXX";
      if (!mkdtemp(pattern.data())) Fail("a scratch folder can be made", __FILE__, __LINE__);
      path = pattern;
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static Folder folder;
  return (folder.path / name).string();
}

}  // namespace fuzz

#define FUZZ_REQUIRE(condition)                                     \
  do {                                                              \
    if (!(condition)) ::fuzz::Fail(#condition, __FILE__, __LINE__); \
  } while (0)

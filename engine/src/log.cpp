/*
 * Sends each line to up to three places: stderr, a file opened for appending, and a list in memory
 * that Contains searches.
 */
#include "engine/log.h"

#include <cerrno>
#include <cstring>

namespace engine {

Log::~Log() {
  if (file_) std::fclose(file_);
}

void Log::Write(std::string_view line) {
  if (echo_) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (file_) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    // Flushed line by line, so that the last lines survive a crash of the process.
    std::fflush(file_);
  }
  if (capture_) lines_.emplace_back(line);
}

bool Log::OpenFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    std::fprintf(stderr, "cannot open log file %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  // The old file is closed only once the new one is open; a failed open leaves logging as it was.
  if (file_) std::fclose(file_);
  file_ = f;
  return true;
}

bool Log::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine

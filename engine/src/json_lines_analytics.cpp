/*
 * Records each analytics event as one line of JSON appended to a file, or as a log message when no
 * path is set. The file is opened and closed for every event, so no handle is kept between calls.
 */
#include <chrono>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/analytics_service.h"
#include "engine/log.h"

namespace engine {

namespace {

std::string UtcTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  // strftime has no fractions of a second, so they are appended: 7 ms gives ".007Z".
  std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
  return buf;
}

}  // namespace

void JsonLinesAnalytics::CustomEvent(std::string_view name) {
  nlohmann::json event;
  event["event"] = std::string(name);
  event["time"] = UtcTimestamp();
  // Invalid UTF-8 in a name is replaced rather than making the line unreadable.
  const std::string line =
      event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (path_.empty()) {
    log_.Write("Analytics event " + std::string(name));
    return;
  }
  std::FILE* f = std::fopen(path_.c_str(), "a");
  if (!f) {
    log_.Write("Analytics file " + path_ + " cannot be opened; event " + std::string(name) +
               " dropped");
    return;
  }
  const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  // Buffered data may fail to be written only at fclose, so its result counts too. It comes first
  // in the test so that the file is closed even after a short write.
  if (std::fclose(f) != 0 || !ok)
    log_.Write("Analytics file " + path_ + " cannot be written; event " + std::string(name) +
               " may be incomplete");
}

}  // namespace engine

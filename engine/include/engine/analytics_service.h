#pragma once
// The platform's analytics service: custom events by name, without parameters. The stand-in
// appends one JSON object per event ({"event": name, "time": UTC timestamp}) to a file.

#include <string>
#include <string_view>

namespace engine {

class Log;

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void CustomEvent(std::string_view name) = 0;
};

// The desktop stand-in: appends to `path` (no file: the event is only logged). A file that
// cannot be written is logged and the event dropped.
class JsonLinesAnalytics : public AnalyticsService {
 public:
  JsonLinesAnalytics(std::string path, Log& log) : path_(std::move(path)), log_(log) {}
  void CustomEvent(std::string_view name) override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  Log& log_;
};

}  // namespace engine

#pragma once
// The game's settings: the shipped defaults (assets/Data/Settings.json) with the player's own
// DIR/settings.json merged over them key by key.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Log;

class Settings {
 public:
  Settings() = default;
  explicit Settings(nlohmann::json values) : values_(std::move(values)) {}

  // Reads the defaults and merges the override file when present. A missing or malformed
  // defaults file is an error (false, `error` set); a malformed override is logged and ignored.
  bool Load(const std::string& defaultsPath, const std::string& overridePath, Log& log,
            std::string* error);
  void Merge(const nlohmann::json& overrides);

  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  bool GetBool(std::string_view key, bool fallback = false) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  const nlohmann::json& Get(std::string_view key) const;  // null when absent
  const nlohmann::json& values() const { return values_; }

 private:
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace engine

#pragma once
// The game's settings: the shipped defaults (assets/Data/Settings.json) with the player's own
// DIR/settings.json merged over them key by key.

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Log;

class Settings {
 public:
  Settings();
  explicit Settings(const nlohmann::json& values);
  Settings(const Settings& other);
  Settings& operator=(const Settings& other);
  Settings(Settings&&) noexcept;
  Settings& operator=(Settings&&) noexcept;
  ~Settings();

  // Reads the defaults and merges the override file when present. A missing or malformed
  // defaults file is an error (false, `error` set); a malformed override is logged and ignored.
  bool Load(const std::string& defaultsPath, const std::string& overridePath, Log& log,
            std::string* error);
  void Merge(const nlohmann::json& overrides);

  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  bool GetBool(std::string_view key, bool fallback = false) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  const nlohmann::json& Get(std::string_view key) const;  // null when absent
  const nlohmann::json& values() const { return *values_; }

 private:
  // Kept behind a pointer so that the many files that include the engine do not all compile
  // the JSON library.
  std::unique_ptr<nlohmann::json> values_;
};

}  // namespace engine

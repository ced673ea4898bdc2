#include "engine/settings.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace engine {

namespace {
std::optional<nlohmann::json> ReadJson(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot be opened";
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  try {
    auto j = nlohmann::json::parse(ss.str());
    if (!j.is_object()) {
      if (error) *error = path + ": not a JSON object";
      return std::nullopt;
    }
    return j;
  } catch (const nlohmann::json::parse_error& e) {
    if (error) *error = path + ": " + e.what();
    return std::nullopt;
  }
}
}  // namespace

Settings::Settings() : values_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}
Settings::Settings(const nlohmann::json& values)
    : values_(std::make_unique<nlohmann::json>(values)) {}
Settings::Settings(const Settings& other)
    : values_(std::make_unique<nlohmann::json>(*other.values_)) {}
Settings& Settings::operator=(const Settings& other) {
  if (this != &other) *values_ = *other.values_;
  return *this;
}
Settings::Settings(Settings&& other) noexcept : values_(std::move(other.values_)) {
  other.values_ = std::make_unique<nlohmann::json>(nlohmann::json::object());
}
Settings& Settings::operator=(Settings&& other) noexcept {
  std::swap(values_, other.values_);
  return *this;
}
Settings::~Settings() = default;

bool Settings::Load(const std::string& defaultsPath, const std::string& overridePath, Log& log,
                    std::string* error) {
  auto defaults = ReadJson(defaultsPath, error);
  if (!defaults) return false;
  *values_ = std::move(*defaults);
  std::error_code ec;
  if (!overridePath.empty() && std::filesystem::exists(overridePath, ec)) {
    std::string why;
    if (auto overrides = ReadJson(overridePath, &why))
      Merge(*overrides);
    else
      log.Write("Settings override ignored: " + why);
  }
  return true;
}

void Settings::Merge(const nlohmann::json& overrides) {
  if (!overrides.is_object()) return;
  for (auto it = overrides.begin(); it != overrides.end(); ++it) (*values_)[it.key()] = it.value();
}

const nlohmann::json& Settings::Get(std::string_view key) const {
  static const nlohmann::json kNull;
  auto it = values_->find(key);
  return it == values_->end() ? kNull : *it;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
  const auto& v = Get(key);
  return v.is_string() ? v.get<std::string>() : std::string(fallback);
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
  const auto& v = Get(key);
  return v.is_boolean() ? v.get<bool>() : fallback;
}

int Settings::GetInt(std::string_view key, int fallback) const {
  const auto& v = Get(key);
  return v.is_number_integer() ? v.get<int>() : fallback;
}

}  // namespace engine

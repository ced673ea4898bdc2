/*
 * Holds settings as one JSON object, read from a defaults file and overlaid with an optional
 * override file. Load replaces the values and lets Merge apply the overrides; the typed getters go
 * through Get and return their fallback when a value is missing or of another type. values_ points
 * to a JSON value even after a move, so the methods use it without a null check.
 */
#include "engine/settings.h"

#include <cstdint>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/json_document.h"
#include "engine/log.h"

namespace engine {

namespace {
std::optional<nlohmann::json> ReadJson(const std::string& path, std::string* error) {
  nlohmann::json j;
  if (!ReadJsonFile(path, j, error)) return std::nullopt;
  if (!j.is_object()) {
    if (error) *error = path + ": not a JSON object";
    return std::nullopt;
  }
  return j;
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
// The moved-from object gets a fresh empty object, because its methods still dereference values_.
Settings::Settings(Settings&& other) noexcept : values_(std::move(other.values_)) {
  other.values_ = std::make_unique<nlohmann::json>(nlohmann::json::object());
}
Settings& Settings::operator=(Settings&& other) noexcept {
  // Swapping keeps both pointers set; other ends up with this object's former values.
  std::swap(values_, other.values_);
  return *this;
}
Settings::~Settings() = default;

bool Settings::Load(const std::string& defaultsPath, const std::string& overridePath, Log& log,
                    std::string* error) {
  auto defaults = ReadJson(defaultsPath, error);
  // Without defaults the load fails and the current values stay untouched. A bad override is
  // merely logged.
  if (!defaults) return false;
  *values_ = std::move(*defaults);
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as present and its read error
  // is logged instead of being passed over.
  if (!overridePath.empty() &&
      std::filesystem::exists(std::filesystem::symlink_status(overridePath, ec))) {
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
  // Replaces whole top-level values: {"a":{"x":1}} over {"a":{"y":2}} leaves just x in a.
  for (auto it = overrides.begin(); it != overrides.end(); ++it) (*values_)[it.key()] = it.value();
}

const nlohmann::json& Settings::Get(std::string_view key) const {
  // Shared by lookups that find nothing, so Get can return a reference; a missing key and a stored
  // null look alike to callers.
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
  // A whole number beyond the int range is not this setting's value; it keeps the fallback.
  if (v.is_number_unsigned())
    return v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
               ? static_cast<int>(v.get<uint64_t>())
               : fallback;
  // is_number_integer is also true for unsigned values, so those are handled first. A float such
  // as 3.0 passes neither test and gets the fallback.
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    return n >= INT32_MIN && n <= INT32_MAX ? static_cast<int>(n) : fallback;
  }
  return fallback;
}

}  // namespace engine

// Checks of the values the game sends. Every value comes from outside and is untrusted; a check
// answers the short reason a value is refused, or nothing when it is sound.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

constexpr size_t kMaxPlayerIdBytes = 128;
constexpr size_t kMaxNameCodePoints = 64;
constexpr size_t kMaxNameBytes = 256;
constexpr size_t kMaxItemIdBytes = 64;
constexpr int64_t kMaxScore = 2'147'483'647;  // the game's score is a 32-bit int
constexpr int64_t kMasteryLimit = 1'000'000;  // mastery has no bound in the game; this is ours

// Valid UTF-8 (no overlong forms, no surrogates) without control characters; the number of code
// points, or nothing.
std::optional<size_t> CountText(std::string_view s);

// A plain decimal integer ("-" allowed when min < 0) within [min, max].
std::optional<int64_t> ParseInteger(std::string_view s, int64_t min, int64_t max);

// The reason a value is refused, or nothing when it is accepted.
std::optional<std::string> CheckPlayerId(std::string_view id, bool mayBeEmpty);
std::optional<std::string> CheckPlayerName(std::string_view name);
// The equipped-items string: six ";"-separated fields, the weapon level first, then five item ids
// of letters, digits and "_" (each field after the level may be empty).
std::optional<std::string> CheckItemsList(std::string_view items);

}  // namespace server

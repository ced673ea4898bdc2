/*
 * Turns server text into checked values and works out board positions and reward tiers from them.
 * Each reader returns nullopt for anything malformed, so callers never see a half-read result.
 * FirstBoardPosition and StandingOf then work on numbers that parsed but may still make no sense,
 * and check those themselves.
 */
#include "online/server_answers.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <nlohmann/json.hpp>

#include "online/answer_fields.h"

namespace game {

namespace {

// from_chars accepts a minus sign, so the first character must be a digit. It also stops quietly
// at the first foreign character, hence the end check: "12x" fails, as does a number too large for
// int.
bool ParseWhole(std::string_view text, int& out) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// The highest top percentage of each reward tier, best tier first.
constexpr std::array<int, 6> kNormalTiers = {1, 5, 10, 20, 50, 80};
// At 12 percent a normal player is in tier 3 (up to 20), a duel player in tier 2 (up to 15).
constexpr std::array<int, 6> kDuelTiers = {1, 5, 15, 30, 50, 80};

}  // namespace

std::optional<RewardText> ParseRewardText(std::string_view text) {
  const size_t split = text.find(';');
  if (split == std::string_view::npos) return std::nullopt;
  RewardText r;
  // Only the first semicolon splits, so "1;2;3" leaves "2;3" as the amount and is refused.
  if (!ParseWhole(text.substr(0, split), r.type) || !ParseWhole(text.substr(split + 1), r.amount))
    return std::nullopt;
  // The type needs no lower bound, since ParseWhole never yields a negative number.
  if (r.type > kMaxRewardType || r.amount < 1 || r.amount > kMaxRewardAmount) return std::nullopt;
  return r;
}

std::optional<SetupManager::PlayerData> ReadPlayerData(std::string_view answer, std::string* why) {
  // The last argument turns exceptions off; broken JSON comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (why) *why = "not a JSON object";
    return std::nullopt;
  }
  SetupManager::PlayerData d;
  // The chain stops at the first failing field, so `why` describes that one.
  if (!ReadIntField(j, "dailyHighScore", d.dailyHighScore, why) ||
      !ReadTextField(j, "dailyReward", d.dailyReward, why, false, 64) ||
      !ReadTextField(j, "weeklyReward", d.weeklyReward, why, false, 64) ||
      !ReadIntField(j, "rating", d.rating, why) ||
      !ReadTextField(j, "duelIp", d.duelIp, why, false, 256))
    return std::nullopt;
  return d;
}

std::optional<std::vector<LeaderboardRecord>> ReadLeaderboard(std::string_view answer,
                                                              size_t maxRecords, size_t* length,
                                                              std::string* why) {
  const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
  if (j.is_discarded() || !j.is_array()) {
    if (why) *why = "not a JSON array";
    return std::nullopt;
  }
  // The full array size, even when it exceeds maxRecords.
  if (length) *length = j.size();
  std::vector<LeaderboardRecord> rows;
  rows.reserve(std::min(maxRecords, j.size()));
  // One bad record within the limit refuses the whole board; records past it are not looked at.
  for (size_t i = 0; i < j.size() && i < maxRecords; ++i) {
    const nlohmann::json& r = j[i];
    if (!r.is_object()) {
      if (why) *why = "record " + std::to_string(i) + " is not an object";
      return std::nullopt;
    }
    LeaderboardRecord d;
    std::string fieldWhy;
    const bool ok = ReadTextField(r, "playerId", d.playerId, &fieldWhy, true, 256) &&
                    ReadTextField(r, "playerName", d.playerName, &fieldWhy, true, 64) &&
                    ReadTextField(r, "rating", d.rating, &fieldWhy, true, 32) &&
                    ReadTextField(r, "dailyHighScore", d.dailyHighScore, &fieldWhy, true, 32) &&
                    ReadTextField(r, "itemsList", d.itemsList, &fieldWhy, false, 512) &&
                    ReadTextField(r, "multiplier", d.multiplier, &fieldWhy, true, 32) &&
                    ReadIntField(r, "ranking", d.ranking, &fieldWhy) &&
                    ReadIntField(r, "totalCount", d.totalCount, &fieldWhy) &&
                    ReadIntField(r, "playedDuelThisWeek", d.playedDuelThisWeek, &fieldWhy);
    if (!ok) {
      if (why) *why = "record " + std::to_string(i) + ": " + fieldWhy;
      return std::nullopt;
    }
    rows.push_back(std::move(d));
  }
  return rows;
}

int64_t FirstBoardPosition(const std::vector<LeaderboardRecord>& rows, std::string_view playerId,
                           std::string* why) {
  if (playerId.empty()) return 1;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].playerId != playerId) continue;
    // Counts back from the player's row to the first: ranking 57 at index 3 makes the first row
    // 54. Ranking 2 at index 5 would give -3, so numbering falls back to 1 and `why` is filled.
    const int64_t first = static_cast<int64_t>(rows[i].ranking) - static_cast<int64_t>(i);
    if (first >= 1) return first;
    if (why)
      *why = "the player's row " + std::to_string(i + 1) + " gives the ranking " +
             std::to_string(rows[i].ranking);
    return 1;
  }
  return 1;
}

std::optional<BoardStanding> StandingOf(int totalNumber, int ranking, bool isNormal) {
  if (totalNumber < 1 || ranking < 1) return std::nullopt;
  // Single precision as the board was designed; a ranking past the total is clamped to 100.
  float x = static_cast<float>(ranking) / static_cast<float>(totalNumber) * 100.0f + 0.5f;
  // The added half makes the later cast round to nearest: 3 of 40 is 7.5, becomes 8 and lands in
  // tier 2. 1 of 1000 rounds to 0, still the best tier.
  x = std::clamp(x, 0.0f, 100.0f);
  BoardStanding s;
  s.percentage = static_cast<int>(x);
  const auto& tiers = isNormal ? kNormalTiers : kDuelTiers;
  // Limits ascend, so the first match is the best tier; above 80 nothing matches and the tier
  // keeps its default.
  for (size_t i = 0; i < tiers.size(); ++i) {
    if (s.percentage <= tiers[i]) {
      s.tier = static_cast<int>(i);
      break;
    }
  }
  return s;
}

}  // namespace game

// The leaderboard answers: any bytes either read as a board or are refused with a reason. What
// reads holds at most the screen's rows with their texts within their lengths as whole
// characters, says the same when written back as an answer, numbers its rows from position 1 up
// whoever the player is, and puts every standing within 0 to 100 % in a tier of the board.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "answer_text.h"
#include "fuzz_check.h"
#include "online/server_answers.h"

namespace {

using game::LeaderboardRecord;

// The rows of the leaderboards screen.
constexpr size_t kBoardRows = 99;

bool Same(const LeaderboardRecord& a, const LeaderboardRecord& b) {
  return a.playerId == b.playerId && a.playerName == b.playerName && a.rating == b.rating &&
         a.dailyHighScore == b.dailyHighScore && a.itemsList == b.itemsList &&
         a.multiplier == b.multiplier && a.ranking == b.ranking && a.totalCount == b.totalCount &&
         a.playedDuelThisWeek == b.playedDuelThisWeek;
}

nlohmann::json Written(const LeaderboardRecord& r) {
  return {{"playerId", r.playerId},
          {"playerName", r.playerName},
          {"rating", r.rating},
          {"dailyHighScore", r.dailyHighScore},
          {"itemsList", r.itemsList},
          {"multiplier", r.multiplier},
          {"ranking", r.ranking},
          {"totalCount", r.totalCount},
          {"playedDuelThisWeek", r.playedDuelThisWeek}};
}

void CheckRecord(const LeaderboardRecord& r) {
  const std::pair<const std::string*, size_t> texts[] = {
      {&r.playerId, 256},      {&r.playerName, 64}, {&r.rating, 32},
      {&r.dailyHighScore, 32}, {&r.itemsList, 512}, {&r.multiplier, 32}};
  for (auto [text, limit] : texts) {
    FUZZ_REQUIRE(text->size() <= limit);
    FUZZ_REQUIRE(fuzz::IsUtf8(*text));
  }
  for (bool normal : {true, false}) {
    const auto standing = game::StandingOf(r.totalCount, r.ranking, normal);
    FUZZ_REQUIRE(standing.has_value() == (r.totalCount >= 1 && r.ranking >= 1));
    if (!standing) continue;
    FUZZ_REQUIRE(standing->percentage >= 0 && standing->percentage <= 100);
    FUZZ_REQUIRE(standing->tier >= -1 && standing->tier <= 5);
    FUZZ_REQUIRE((standing->tier == -1) == (standing->percentage > 80));
    FUZZ_REQUIRE((standing->tier == 0) == (standing->percentage <= 1));
    if (r.ranking <= r.totalCount / 100) FUZZ_REQUIRE(standing->tier == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  std::string why;
  size_t length = 0;
  const auto rows = game::ReadLeaderboard(answer, kBoardRows, &length, &why);
  if (!rows) {
    FUZZ_REQUIRE(!why.empty());
    return 0;
  }
  FUZZ_REQUIRE(rows->size() == std::min(length, kBoardRows));
  nlohmann::json back = nlohmann::json::array();
  for (const LeaderboardRecord& r : *rows) {
    CheckRecord(r);
    back.push_back(Written(r));
  }

  size_t againLength = 0;
  const auto again = game::ReadLeaderboard(back.dump(), kBoardRows, &againLength, &why);
  FUZZ_REQUIRE(again && again->size() == rows->size() && againLength == rows->size());
  for (size_t i = 0; i < rows->size(); ++i) FUZZ_REQUIRE(Same((*again)[i], (*rows)[i]));

  // Whoever looks at the board (no one, or any player on it), its rows count from 1 up.
  FUZZ_REQUIRE(game::FirstBoardPosition(*rows, "") == 1);
  for (const LeaderboardRecord& r : *rows) {
    const int64_t first = game::FirstBoardPosition(*rows, r.playerId);
    FUZZ_REQUIRE(first >= 1);
  }
  return 0;
}

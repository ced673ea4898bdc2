// The rules of our boards: when periods begin, how a duel win moves the rating, which ranks earn
// which reward and which rows a board read answers. Both storage backends use these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// The four boards the game reads. The normal boards rank by score, the duel boards by rating.
enum class Board { Daily = 0, Overall = 1, Weekly = 2, Duels = 3 };

inline bool IsDuelBoard(Board b) {
  return b == Board::Weekly || b == Board::Duels;
}
std::string_view BoardSlug(Board b);  // "daily", "overall", "weekly", "duels"

constexpr int kStartRating = 1000;
constexpr int kDuelWinRatingStep = 25;
// The game's leaderboards screen holds 99 rows, three to a line.
constexpr int kBoardRows = 99;
// Rows shown above the player's own: one line of the grid.
constexpr int kRowsAbovePlayer = 3;

constexpr int64_t kMsPerDay = 86'400'000;
constexpr int64_t kResetOffsetMs = 7 * 3'600'000;  // boards reset at 07:00 UTC

// Day n begins at 07:00 UTC of the n-th calendar day after 1970-01-01; week n begins on a Sunday
// at 07:00 UTC. Periods are numbered so that the index of a time never decreases.
int64_t DayIndex(int64_t nowMs);
int64_t WeekIndex(int64_t nowMs);
int64_t DayStartMs(int64_t day);
int64_t WeekStartMs(int64_t week);

struct Periods {
  int64_t day = 0;
  int64_t week = 0;
};
Periods PeriodsAt(int64_t nowMs);
// The period a board's rows belong to: the day, the week, or 0 for the overall boards.
int64_t PeriodOf(Board b, const Periods& p);
// Milliseconds until the board next resets; 0 for the overall boards, which never do.
int64_t MsUntilReset(Board b, int64_t nowMs);

// The top percentage exactly as the leaderboards screen computes it (single precision, half added,
// truncated, capped at 100), so the server rewards the tier the player sees.
int TopPercentage(int64_t ranking, int64_t totalCount);
// The reward tier (0 best .. 5) of a percentage on the daily board or the weekly board; -1: none.
int RewardTier(bool daily, int percentage);
// The reward in "type;amount" form for a final position on a finished daily or weekly board;
// empty when the position earns nothing.
std::string RewardFor(bool daily, int64_t ranking, int64_t totalCount);

// The first 1-based position of the rows a board read answers: the player's line one line below
// the top of the screen's grid, and the 99 rows filled when the board has that many.
int64_t WindowStart(int64_t ranking, int64_t totalCount);

}  // namespace server

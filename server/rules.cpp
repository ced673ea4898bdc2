/*
 * Computes periods, rewards and row windows purely from its arguments, with no clock or stored
 * state. Times become day indexes, and week indexes are derived from those, so both kinds of board
 * turn over at the same hour. A reward goes from position to percentage to tier to table entry.
 */
#include "server/rules.h"

#include <algorithm>
#include <array>

namespace server {

namespace {

// Plain division truncates toward zero, which would give the days on both sides of day 0 the same
// index. Here -1 over 7 gives -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// 1970-01-01 was a Thursday: calendar day n is a Sunday when (n + 4) % 7 == 0.
constexpr int64_t kSundayShift = 4;

struct Reward {
  int type;
  int amount;
};

// type 0 souls, 1 jades, 2..5 packs of pack id 0..3; the tiers follow the screen's bounds.
constexpr std::array<Reward, 6> kDailyRewards{
    {{1, 20}, {1, 10}, {3, 1}, {2, 1}, {0, 250}, {0, 100}}};
constexpr std::array<Reward, 6> kWeeklyRewards{
    {{1, 100}, {1, 50}, {4, 1}, {3, 1}, {0, 1000}, {0, 500}}};
// Inclusive upper percentages in ascending order. The index found here also picks the reward, so
// these arrays and the reward tables must keep the same length and order.
constexpr std::array<int, 6> kDailyBounds{1, 5, 10, 20, 50, 80};
constexpr std::array<int, 6> kWeeklyBounds{1, 5, 15, 30, 50, 80};

}  // namespace

std::string_view BoardSlug(Board b) {
  switch (b) {
    case Board::Daily:
      return "daily";
    case Board::Overall:
      return "overall";
    case Board::Weekly:
      return "weekly";
    case Board::Duels:
      return "duels";
  }
  return "daily";
}

int64_t DayIndex(int64_t nowMs) {
  return FloorDiv(nowMs - kResetOffsetMs, kMsPerDay);
}
int64_t WeekIndex(int64_t nowMs) {
  // Day 3, a Sunday, gives (3 + 4) / 7 = week 1; WeekStartMs inverts this with 1 * 7 - 4 = day 3.
  return FloorDiv(DayIndex(nowMs) + kSundayShift, 7);
}
int64_t DayStartMs(int64_t day) {
  return day * kMsPerDay + kResetOffsetMs;
}
int64_t WeekStartMs(int64_t week) {
  return DayStartMs(week * 7 - kSundayShift);
}

Periods PeriodsAt(int64_t nowMs) {
  return {DayIndex(nowMs), WeekIndex(nowMs)};
}

int64_t PeriodOf(Board b, const Periods& p) {
  switch (b) {
    case Board::Daily:
      return p.day;
    case Board::Weekly:
      return p.week;
    default:
      return 0;
  }
}

int64_t MsUntilReset(Board b, int64_t nowMs) {
  switch (b) {
    case Board::Daily:
      // At the very moment of a reset the index has already moved on, so the answer is a whole
      // day, not 0.
      return DayStartMs(DayIndex(nowMs) + 1) - nowMs;
    case Board::Weekly:
      return WeekStartMs(WeekIndex(nowMs) + 1) - nowMs;
    default:
      return 0;
  }
}

int TopPercentage(int64_t ranking, int64_t totalCount) {
  if (totalCount <= 0) return 100;
  // Position 1 of 8 gives 12.5 + 0.5, so 13.
  const float x = static_cast<float>(ranking) / static_cast<float>(totalCount) * 100.0f + 0.5f;
  return std::min(100, static_cast<int>(x));
}

int RewardTier(bool daily, int percentage) {
  const auto& bounds = daily ? kDailyBounds : kWeeklyBounds;
  for (size_t i = 0; i < bounds.size(); ++i)
    if (percentage <= bounds[i]) return static_cast<int>(i);
  return -1;
}

std::string RewardFor(bool daily, int64_t ranking, int64_t totalCount) {
  if (ranking < 1 || totalCount < 1) return {};
  const int tier = RewardTier(daily, TopPercentage(ranking, totalCount));
  if (tier < 0) return {};
  const Reward r = (daily ? kDailyRewards : kWeeklyRewards)[static_cast<size_t>(tier)];
  return std::to_string(r.type) + ";" + std::to_string(r.amount);
}

int64_t WindowStart(int64_t ranking, int64_t totalCount) {
  // With 200 players the last full window starts at 102, so position 150 reads from 102 rather
  // than 147. Boards shorter than a window start at 1.
  const int64_t lastFull = std::max<int64_t>(1, totalCount - kBoardRows + 1);
  return std::max<int64_t>(1, std::min(ranking - kRowsAbovePlayer, lastFull));
}

}  // namespace server

/*
 * Pins down the arithmetic of the boards at its edges: when days and weeks turn, what a position
 * is worth, and which rows a player is shown. The index functions number the periods and the start
 * functions lead back from a number to a time. For rewards, position and total become a
 * percentage, the percentage a tier, and the tier a text. Times are passed in, so no clock or
 * running server is involved.
 */
#include "server/rules.h"

#include <gtest/gtest.h>

#include <chrono>

#include "server_fixture.h"

namespace server {
namespace {

using server_test::UtcMs;

TEST(BoardPeriods, DayTurnsAtSevenUtc) {
  // The last millisecond of the old day, hence the single millisecond left until the reset below.
  const int64_t before = UtcMs(2026, 3, 4, 6, 59, 59) + 999;
  const int64_t at = UtcMs(2026, 3, 4, 7);
  EXPECT_EQ(DayIndex(at), DayIndex(before) + 1);
  EXPECT_EQ(DayIndex(UtcMs(2026, 3, 5, 6, 59)), DayIndex(at));
  EXPECT_EQ(DayStartMs(DayIndex(UtcMs(2026, 3, 4, 23))), at);
  EXPECT_EQ(MsUntilReset(Board::Daily, before), 1);
  // At the turn itself the whole new day remains, not zero.
  EXPECT_EQ(MsUntilReset(Board::Daily, at), kMsPerDay);
  EXPECT_EQ(MsUntilReset(Board::Overall, at), 0);
}

TEST(BoardPeriods, WeekTurnsOnSundayAtSevenUtc) {
  using namespace std::chrono;
  // 2026-03-08 is a Sunday.
  ASSERT_EQ(weekday(sys_days(year(2026) / 3 / 8)), Sunday);
  const int64_t sunday7 = UtcMs(2026, 3, 8, 7);
  // Offsets are relative to the week starting on 8 March, so the test does not depend on the
  // absolute week number.
  const struct {
    int64_t t;
    int64_t weekOffset;
  } cases[] = {
      {UtcMs(2026, 3, 8, 6, 59, 59), -1}, {sunday7, 0},
      {UtcMs(2026, 3, 9, 0), 0},          {UtcMs(2026, 3, 14, 23, 59), 0},
      {UtcMs(2026, 3, 15, 6, 59), 0},     {UtcMs(2026, 3, 15, 7), 1},
      {UtcMs(2026, 3, 7, 12), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(WeekIndex(c.t), WeekIndex(sunday7) + c.weekOffset) << c.t;
  EXPECT_EQ(WeekStartMs(WeekIndex(UtcMs(2026, 3, 11, 3))), sunday7);
  EXPECT_EQ(MsUntilReset(Board::Weekly, UtcMs(2026, 3, 15, 6)), 3'600'000);
}

TEST(BoardPeriods, PeriodsBeforeNineteenSeventyStillCountUp) {
  // Needs rounding down: -7 h / 24 h cut towards zero would give 0, and the days on both sides of
  // the first reset would share an index.
  EXPECT_EQ(DayIndex(0), -1);  // 1970-01-01 00:00 is before that day's 07:00
  EXPECT_EQ(DayIndex(kResetOffsetMs), 0);
  EXPECT_LT(WeekIndex(-kMsPerDay), WeekIndex(kMsPerDay * 10));
}

TEST(Rewards, PercentageMatchesTheScreen) {
  // Rounded to the nearest percent with halves going up: 3 of 200 is 1.5 and gives 2, 1 of 1000 is
  // 0.1 and gives 0. An empty board counts as 100, without a division by zero.
  const struct {
    int64_t ranking, total;
    int percentage;
  } cases[] = {{3, 200, 2},     {1, 1000, 0}, {30, 100, 30}, {1, 1, 100},
               {200, 200, 100}, {1, 2, 50},   {5, 1000, 1},  {0, 0, 100}};
  for (const auto& c : cases)
    EXPECT_EQ(TopPercentage(c.ranking, c.total), c.percentage) << c.ranking << "/" << c.total;
}

TEST(Rewards, TiersFollowEachBoardsBounds) {
  // Tier 0 is the best and -1 means no reward. The boards part at 11%, which is tier 3 daily but
  // still tier 2 weekly.
  const struct {
    int percentage;
    int daily, weekly;
  } cases[] = {{0, 0, 0},  {1, 0, 0},  {2, 1, 1},    {10, 2, 2},   {11, 3, 2},
               {15, 3, 2}, {16, 3, 3}, {20, 3, 3},   {30, 4, 3},   {31, 4, 4},
               {50, 4, 4}, {80, 5, 5}, {81, -1, -1}, {100, -1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(RewardTier(true, c.percentage), c.daily) << c.percentage;
    EXPECT_EQ(RewardTier(false, c.percentage), c.weekly) << c.percentage;
  }
}

TEST(Rewards, RewardTextIsTypeAndAmount) {
  EXPECT_EQ(RewardFor(true, 1, 1000), "1;20");
  EXPECT_EQ(RewardFor(false, 1, 1000), "1;100");
  EXPECT_EQ(RewardFor(true, 700, 1000), "0;100");
  EXPECT_EQ(RewardFor(true, 900, 1000), "");
  EXPECT_EQ(RewardFor(true, 1, 1), "");  // alone on a board is the top 100%
  // Position 0 would work out as 0%, the best tier, so it has to be turned away separately.
  EXPECT_EQ(RewardFor(true, 0, 10), "");
}

TEST(BoardWindow, PlayerSitsOnTheSecondLineAndTheGridFills) {
  // The window starts three positions above the player, 500 giving 497, but not before 1. Near the
  // end it is pulled back to stay full: 950 of 1000 would start at 947 with 54 rows left, so it
  // starts at 902 and shows 99.
  const struct {
    int64_t ranking, total, first;
  } cases[] = {{1, 10, 1},       {4, 10, 1},        {1, 1000, 1},     {4, 1000, 1}, {5, 1000, 2},
               {500, 1000, 497}, {1000, 1000, 902}, {950, 1000, 902}, {99, 99, 1},  {100, 100, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(WindowStart(c.ranking, c.total), c.first) << c.ranking << "/" << c.total;
}

}  // namespace
}  // namespace server

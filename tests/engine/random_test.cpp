// The engine's random source maps its raw draws to ranges with its own arithmetic, so a seed
// gives the same run with any standard library.

#include "engine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace engine {
namespace {

// One generator runs through the three groups in turn, so an expected number depends on the draws
// before it. Inserting or reordering a case shifts the results that follow.
TEST(RandomMapping, ASeedGivesTheseDrawsEverywhere) {
  Random r(42);
  struct Whole {
    int lo, hi;
    std::vector<int> expected;
  };
  // The span from INT_MIN to INT_MAX is 4294967295, which does not fit in an int, so that case
  // needs wider arithmetic.
  const Whole wholes[] = {
      {0, 10, {7, 6, 7, 1, 9, 0}},
      {-5, 5, {0, -2, -3, -2}},
      {INT_MIN, INT_MAX, {-2094300051, 101814728, 795734116}},
      {0, 1 << 30, {684336619, 887501042, 1015436017}},
  };
  for (const Whole& w : wholes) {
    SCOPED_TRACE(testing::Message() << "[" << w.lo << ", " << w.hi << ")");
    for (int expected : w.expected) EXPECT_EQ(r.Range(w.lo, w.hi), expected);
  }
  struct Real {
    float lo, hi;
    std::vector<float> expected;
  };
  const Real reals[] = {
      {0, 1, {0.753218532f, 0.448916078f, 0.0468029976f, 0.0645945072f}},
      {2, -1, {1.24280787f, -0.55204463f, 0.275764704f}},
  };
  for (const Real& c : reals) {
    SCOPED_TRACE(testing::Message() << "[" << c.lo << ", " << c.hi << "]");
    for (float expected : c.expected) EXPECT_FLOAT_EQ(r.Range(c.lo, c.hi), expected);
  }
  for (float expected : {0.100046933f, 0.143914044f, 0.0941724181f})
    EXPECT_FLOAT_EQ(r.Value(), expected);
}

TEST(RandomMapping, WholeRangesAreHalfOpenAndEven) {
  Random r(3);
  struct Case {
    int lo, hi;
  } cases[] = {{0, 3}, {-2, 1}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.lo << ", " << c.hi << ")");
    int counts[3] = {};
    // 30000 draws over three values give about 10000 apiece. The standard deviation is near 82, so
    // a margin of 500 is some six deviations wide.
    for (int i = 0; i < 30000; ++i) {
      const int v = r.Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      ++counts[v - c.lo];
    }
    for (int n : counts) EXPECT_NEAR(n, 10000, 500);
  }
  EXPECT_EQ(r.Range(5, 6), 5) << "a range of one holds only its start";
  EXPECT_EQ(r.Range(5, 5), 5);
  // A reversed whole range gives its start, unlike a reversed real range, which is drawn from
  // normally.
  EXPECT_EQ(r.Range(5, -5), 5);
}

TEST(RandomMapping, RealRangesAreClosedInEitherOrder) {
  Random r(11);
  // Both start at or beyond the opposite end of the range, so the first draw sets them.
  float least = 2, most = -1;
  for (int i = 0; i < 20000; ++i) {
    const float v = r.Range(1.0f, -1.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
    least = std::min(least, v);
    most = std::max(most, v);
  }
  EXPECT_LT(least, -0.99f);
  EXPECT_GT(most, 0.99f);
  EXPECT_EQ(r.Range(0.25f, 0.25f), 0.25f);
}

}  // namespace
}  // namespace engine

// The one ear clipper behind filled polygons and the rigs' polygon shapes.

#include "engine/triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

// Twice the signed area of a, b, c: positive when they run anticlockwise, negative when clockwise,
// zero on one line. (0,0), (2,0), (2,2) gives 2 * 2 - 0 * 2 = 4, an area of 2.
float Cross(Vec2 a, Vec2 b, Vec2 c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

struct Case {
  const char* name;
  std::vector<Vec2> outline;
  // Looked for as a part of the returned message. The bow tie's two halves cancel to zero area,
  // yet it must be reported as crossing itself.
  const char* problem;  // nullptr: the outline is cut
  float area;
  // An outline of n corners gives n - 2 triangles, counting a corner on a straight edge: five
  // corners there, three triangles.
  size_t triangles;
};

TEST(TriangulatorTest, CutsSimpleOutlinesAndNamesWhatIsWrongWithTheRest) {
  const Case cases[] = {
      {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, nullptr, 4, 2},
      {"ell", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, nullptr, 3, 4},
      {"arrow with a deep notch", {{0, 0}, {4, 2}, {0, 4}, {3, 2}}, nullptr, 2, 2},
      {"straight-through corner", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, nullptr, 4, 3},
      {"two points", {{0, 0}, {1, 1}}, "at least three points", 0, 0},
      {"a line", {{0, 0}, {1, 1}, {2, 2}}, "no area", 0, 0},
      {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "crosses itself", 0, 0},
      {"figure eight", {{0, 0}, {2, 0}, {2, 1}, {-1, 1}, {-1, 2}, {0, 2}}, "crosses itself", 0, 0},
  };
  // One Triangulator serves every case, so anything kept from a rejected outline would show in the
  // next.
  Triangulator triangulator;
  std::vector<int> triangles;
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reversed ? ", clockwise" : ", anticlockwise"));
      std::vector<Vec2> outline = c.outline;
      if (reversed) std::reverse(outline.begin(), outline.end());
      // Stale entries, wrong in number and out of range: Cut must replace them on success and
      // leave the vector empty on failure.
      triangles.assign(5, 99);
      const char* problem = triangulator.Cut(outline, triangles);
      if (c.problem) {
        ASSERT_NE(problem, nullptr);
        EXPECT_NE(std::string(problem).find(c.problem), std::string::npos) << problem;
        EXPECT_TRUE(triangles.empty());
        continue;
      }
      ASSERT_EQ(problem, nullptr) << problem;
      ASSERT_EQ(triangles.size(), c.triangles * 3);
      float area = 0;
      for (size_t t = 0; t < triangles.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) {
          ASSERT_GE(triangles[t + k], 0);
          ASSERT_LT(triangles[t + k], static_cast<int>(outline.size()));
        }
        const float twice =
            Cross(outline[triangles[t]], outline[triangles[t + 1]], outline[triangles[t + 2]]);
        // With every area positive, overlaps and gaps cannot hide behind negative terms in the
        // sum.
        EXPECT_GT(twice, 0) << "every triangle runs anticlockwise";
        area += twice / 2;
      }
      EXPECT_NEAR(area, c.area, 1e-5f) << "the triangles cover the outline exactly once";
    }
  }
}

}  // namespace
}  // namespace engine

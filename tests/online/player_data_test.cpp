#include <gtest/gtest.h>

#include <ostream>

#include "foundation/setup_manager.h"
#include "support/game_fixture.h"

namespace game {
namespace {

struct MasteryCase {
  int mastery;
  int lastLevel;
  int expected;
};
void PrintTo(const MasteryCase& c, std::ostream* os) {
  *os << "mastery " << c.mastery << ", level " << c.lastLevel;
}

class MasteryTest : public ::testing::TestWithParam<MasteryCase> {};

// A run that got few waves beyond its start lowers the mastery, a long one raises it.
TEST_P(MasteryTest, FollowsTheLengthOfTheRun) {
  const MasteryCase& c = GetParam();
  test::GameFixture game;
  game.prefs().SetInt("mastery", c.mastery);
  ASSERT_TRUE(game.Boot());
  ASSERT_EQ(SetupManager::S().mastery, c.mastery);
  SetupManager::UpdateMastery(c.lastLevel);
  EXPECT_EQ(SetupManager::S().mastery, c.expected);
  EXPECT_EQ(game.prefs().GetInt("mastery", 12345), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Runs, MasteryTest,
                         ::testing::Values(MasteryCase{4, 6, 3}, MasteryCase{4, 7, 4},
                                           MasteryCase{4, 9, 4}, MasteryCase{4, 10, 5},
                                           MasteryCase{0, 1, 0}, MasteryCase{0, 2, 1},
                                           MasteryCase{0, 0, -1}, MasteryCase{-1, 0, 0},
                                           MasteryCase{-1, -5, -2}));

TEST(SocialId, IsKeptAndSaved) {
  test::GameFixture game;
  ASSERT_TRUE(game.Boot());
  SetupManager::UpdateSocialId("player-7");
  EXPECT_EQ(SetupManager::S().socialId, "player-7");
  EXPECT_EQ(game.prefs().GetString("socialId"), "player-7");
}

}  // namespace
}  // namespace game

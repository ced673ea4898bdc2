/*
 * Checks how touches turn into "OnInput" messages. Touches are queued on the engine's input, a
 * single Step reads them and delivers the result over the observer bus, and a SideRecorder on a
 * second object keeps the sides that arrived, -1 for left and 1 for right. One test body runs over
 * a table of touch layouts; another switches the reader's object off and on.
 */
#include "foundation/input_manager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "foundation/observer_center.h"
#include "support/game_fixture.h"
#include "support/side_recorder.h"

namespace game {
namespace {

using test::GameFixture;

using test::SideRecorder;

// Positions as fractions of the 1920 × 1080 screen, origin lower left.
struct Finger {
  float x, y;
};

struct TouchCase {
  const char* name;
  std::vector<Finger> heldFromBefore;  // down in an earlier frame, still held
  std::vector<Finger> landing;         // down in this frame, in list order
  std::vector<int> expected;
};
void PrintTo(const TouchCase& c, std::ostream* os) {
  *os << c.name;
}

class InputManagerTest : public ::testing::TestWithParam<TouchCase> {};

TEST_P(InputManagerTest, PostsOneMessagePerSidePerFrame) {
  GameFixture game;
  auto& scene = game.engine().CreateObject("FightInput");
  auto& reader = scene.AddComponent<InputManager>();
  auto& hero = game.engine().CreateObject("Hero").AddComponent<SideRecorder>();
  ObserverCenter::GetInstance()->AddObserver("OnInput", "OnInputReceived", hero.gameObject());
  ASSERT_EQ(InputManager::instance(), &reader);
  ASSERT_FLOAT_EQ(reader.width, 1920);
  ASSERT_FLOAT_EQ(reader.height, 1080);

  auto& input = game.engine().input();
  // Ids run on through both loops, so a landing finger does not share an id with one still held.
  int finger = 1;
  auto at = [](Finger f) { return engine::Vec2{f.x * 1920, f.y * 1080}; };
  for (Finger f : GetParam().heldFromBefore) input.QueueTouchDown(finger++, at(f));
  game.Step();
  // Held touches were new in the step above and posted their sides then; clearing leaves what the
  // second frame alone produced.
  hero.sides.clear();
  for (Finger f : GetParam().landing) input.QueueTouchDown(finger++, at(f));
  game.Step();
  EXPECT_EQ(hero.sides, GetParam().expected);
}

// The corner is the upper right one, and a touch there ends the walk over the list: with (0.7,
// 0.3) ahead of it the 1 stands, while the left touch behind it is lost. Both coordinates must
// pass the line, as (0.99, 0.76) and (0.76, 0.99) still count as right.
const TouchCase kTouchCases[] = {
    {"TwoFingersOnTheRight", {}, {{0.7f, 0.3f}, {0.9f, 0.5f}}, {1}},
    {"OneFingerEachSideInTouchOrder", {}, {{0.2f, 0.3f}, {0.8f, 0.3f}}, {-1, 1}},
    {"RightThenLeft", {}, {{0.8f, 0.3f}, {0.1f, 0.3f}, {0.3f, 0.6f}}, {1, -1}},
    {"AHeldTouchYieldsNothing", {{0.2f, 0.3f}, {0.8f, 0.3f}}, {}, {}},
    {"HeldAndNewOnOneSide", {{0.8f, 0.3f}}, {{0.7f, 0.4f}}, {1}},
    {"CornerEndsTheWalk", {}, {{0.9f, 0.9f}, {0.7f, 0.3f}, {0.2f, 0.3f}}, {}},
    {"TouchesBeforeTheCornerStand", {}, {{0.7f, 0.3f}, {0.95f, 0.95f}, {0.2f, 0.3f}}, {1}},
    {"UpperLeftCornerIsAnOrdinaryTap", {}, {{0.05f, 0.95f}}, {-1}},
    {"LowerRightCornerIsAnOrdinaryTap", {}, {{0.95f, 0.05f}}, {1}},
    {"RightEdgeBelowTheCornerLine", {}, {{0.99f, 0.76f}}, {1}},
    {"TopEdgeLeftOfTheCornerLine", {}, {{0.76f, 0.99f}}, {1}},
    {"ExactMiddleIsLeft", {}, {{0.5f, 0.5f}}, {-1}},
};

INSTANTIATE_TEST_SUITE_P(Cases, InputManagerTest, ::testing::ValuesIn(kTouchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputManagerSwitch, AHiddenReaderPostsNothing) {
  GameFixture game;
  auto& scene = game.engine().CreateObject("FightInput");
  scene.AddComponent<InputManager>();
  auto& hero = game.engine().CreateObject("Hero").AddComponent<SideRecorder>();
  ObserverCenter::GetInstance()->AddObserver("OnInput", "OnInputReceived", hero.gameObject());
  scene.SetActive(false);
  game.engine().input().QueueTouchDown(1, {200, 200});
  game.engine().input().QueueTouchDown(2, {1700, 200});
  game.Step();
  EXPECT_TRUE(hero.sides.empty());
  // No release was queued for fingers 1 and 2, yet the result is a single 1 from finger 3: the
  // left touch that landed while the reader was inactive is not made up for.
  scene.SetActive(true);
  game.engine().input().QueueTouchDown(3, {1700, 200});
  game.Step();
  EXPECT_EQ(hero.sides, (std::vector<int>{1}));
}

}  // namespace
}  // namespace game

/*
 * Checks the number formatting and the loading dots, which work through static calls without any
 * ToolManager object, and the instance pointer, which follows the life of the component. The dots
 * depend on the engine clock, so they need a running fixture and stepped frames.
 */
#include "foundation/tool_manager.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;

TEST(ToolManagerTest, GroupsThousandsWithDots) {
  GameFixture game;
  // The cases cover both sides of a group boundary, such as 999 and 1000. INT_MIN has no positive
  // int counterpart, so negating it as an int would overflow.
  const struct {
    int number;
    const char* text;
  } cases[] = {
      {1234567, "1.234.567"},
      {999, "999"},
      {-1500, "-1.500"},
      {0, "0"},
      {1000, "1.000"},
      {-999, "-999"},
      {100000, "100.000"},
      {INT_MAX, "2.147.483.647"},
      {INT_MIN, "-2.147.483.648"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToolManager::SetNumberFormat(c.number), c.text);
}

TEST(ToolManagerTest, LoadingDotsCycleWithGameTime) {
  GameFixture game;
  const struct {
    int frames;  // at 60 frames a second
    const char* dots;
  } cases[] = {{0, "."}, {28, "."}, {30, ".."}, {60, "..."}, {90, "."}, {120, ".."}};
  int stepped = 0;
  for (const auto& c : cases) {
    // Frames in the table are totals, so only the difference is stepped. A dot is added every 30
    // frames, or half a second: 30 gives two, 60 three, and 90 starts over.
    game.Step(c.frames - stepped);
    stepped = c.frames;
    EXPECT_EQ(ToolManager::GetLoadingDots(), c.dots) << "after " << c.frames << " frames";
  }
  // Game time, not real time: a paused game keeps its dots.
  game.engine().SetTimeScale(0);
  game.Step(45);
  EXPECT_EQ(ToolManager::GetLoadingDots(), "..");
}

TEST(ToolManagerTest, IsReachedThroughItsInstance) {
  GameFixture game;
  EXPECT_EQ(ToolManager::instance(), nullptr);
  auto& object = game.engine().CreateObject("Tools");
  auto& tools = object.AddComponent<ToolManager>();
  EXPECT_EQ(ToolManager::instance(), &tools);
  EXPECT_EQ(ToolManager::instance()->SetNumberFormat(5000), "5.000");
  // The pointer is checked after a further frame, once the destruction has been carried out.
  game.engine().Destroy(object);
  game.Step();
  EXPECT_EQ(ToolManager::instance(), nullptr);
}

}  // namespace
}  // namespace game

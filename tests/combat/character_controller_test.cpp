/*
 * Plays short fights frame by frame and checks how the hero dashes, strikes, misses, blocks and
 * dies. A test builds a street, equips a weapon if it needs one, starts the street, and only then
 * places enemies, queues taps and steps frames. It reads the outcome from the hero's and enemies'
 * states and from the kills and deaths gathered in the results. Special moves and blocks advance
 * through animation events that the tests send by hand. Tests that loop over cases build a
 * separate street for each.
 */
#include "combat/character_controller.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "combat/street_fixture.h"

namespace game {
namespace {

using test::Kind;
using States = CharacterController::States;

class HeroTest : public ::testing::Test, public test::Street {};

TEST_F(HeroTest, LandingStrikeKillsAThugAndPostsTheKill) {
  Build();
  Start();
  // Bare fists and no hat: range (10 - 10) / 20 + 2 = 2, reach 0.6.
  ASSERT_FLOAT_EQ(hero->baseRange, 2.0f);
  ASSERT_FLOAT_EQ(hero->baseReach, 0.6f);
  Npc& thug = Place(Kind::Thug, 1, 2.0f, 0.0f);
  // Six units to the left is well beyond range plus reach (2.6), so this thug can only witness the
  // fight: it would walk closer if the dash did not hold the street.
  Npc& bystander = Place(Kind::Thug, -1, -6.0f);

  Tap(1);
  game.Step(2);  // the tap is delivered, then taken: the dash starts
  ASSERT_EQ(hero->state, States::Running);
  const float bystanderX = bystander.transform().position().x;
  EXPECT_TRUE(hero->willHit);
  EXPECT_TRUE(hero->NpcStopCheck()) << "a landing dash holds the street";
  // The position is checked before each frame, and the loop ends as soon as the dash does, so the
  // bystander may move again afterwards. Six frames cap the wait.
  for (int i = 0; i < 6 && hero->state == States::Running; ++i) {
    EXPECT_FLOAT_EQ(bystander.transform().position().x, bystanderX)
        << "nobody moves while a strike lands";
    game.Step();
  }

  EXPECT_EQ(thug.state, Npc::States::Dead);
  ASSERT_EQ(results->kills.size(), 1u);
  EXPECT_EQ(results->kills[0].soul, 1);
  EXPECT_FLOAT_EQ(results->kills[0].score, 1.0f);
  EXPECT_EQ(hero->state, States::Idle);
  // The dash stops reach short of the target.
  EXPECT_NEAR(HeroX(), 2.0f - 0.6f, 1e-4);
}

TEST_F(HeroTest, EnemyAtTheEdgeOfReachIsStruckAndOneBeyondItIsWhiffed) {
  struct Case {
    float x;
    bool lands;
  };
  // Range 2 plus reach 0.6 gives 2.6, and the edge itself still counts. The first two cases both
  // expect a dash to 2.0 (2.6 - 0.6, and the full range of a whiff), so only willHit tells them
  // apart.
  for (Case c : {Case{2.6f, true}, Case{2.61f, false}, Case{0.3f, true}}) {
    SCOPED_TRACE(c.x);
    test::Street street;
    street.Build();
    street.Start();
    // Held still, so one inside striking distance does not attack first.
    street.Place(Kind::Thug, 1, c.x, 0.0f).Stop();
    street.Tap(1);
    street.game.Step(2);
    EXPECT_EQ(street.hero->willHit, c.lands);
    // Within reach already: a token step of 0.1.
    const float expected = !c.lands ? 2.0f : c.x < 0.6f ? 0.1f : c.x - 0.6f;
    EXPECT_NEAR(street.hero->runTarget, expected, 1e-4);
  }
}

TEST_F(HeroTest, WhiffLeavesTheHeroHelplessAndAnEnemyInRangeKillsHim) {
  Build();
  Start();
  hero->hatOn = false;  // no lucky block in this test
  ASSERT_FLOAT_EQ(hero->baseRecovery, 0.7f);

  Tap(1);  // nothing on the right
  double missedAt = -1;
  for (int i = 0; i < 10 && missedAt < 0; ++i) {
    game.Step();
    if (hero->state == States::Recovering) missedAt = now();
  }
  ASSERT_GT(missedAt, 0) << "a tap at an empty side whiffs";
  EXPECT_NEAR(HeroX(), 2.0f, 1e-4) << "a whiff dashes the full range";

  // Two frames would be enough to deliver and take an ordinary tap. An empty queue here means the
  // tap was discarded, not kept until the recovery ends.
  Tap(-1);  // dropped while helpless
  game.Step(2);
  EXPECT_TRUE(hero->moveQueue.empty());

  double idleAt = -1;
  for (int i = 0; i < 120 && idleAt < 0; ++i) {
    game.Step();
    if (hero->state == States::Idle) idleAt = now();
  }
  ASSERT_GT(idleAt, 0);
  // The recovery must last at least 0.7 s. Two extra frames are allowed because both moments are
  // only noticed at frame ends, and 1e-6 absorbs rounding in the clock.
  EXPECT_GE(idleAt - missedAt, 0.7 - 1e-6);
  EXPECT_LT(idleAt - missedAt, 0.7 + 2 * test::GameFixture::kFrame);

  // Helpless again, with a thug at arm's length: it strikes and the hero dies.
  Tap(-1);
  for (int i = 0; i < 10 && hero->state != States::Recovering; ++i) game.Step();
  ASSERT_EQ(hero->state, States::Recovering);
  // Placed relative to the hero, because the second whiff has moved him, and only once he is
  // recovering, so no tap can strike it first.
  Place(Kind::Thug, 1, HeroX() + 0.5f);
  game.Step(2);
  EXPECT_EQ(hero->state, States::Dead);
  EXPECT_EQ(results->playerKilled, 1);
  EXPECT_TRUE(hero->moveQueue.empty());
}

TEST_F(HeroTest, TapsDuringADashAreStruckOneAfterAnother) {
  Build();
  Start();
  Npc& a = Place(Kind::Thug, 1, 1.5f, 0.0f);
  // At 3.0 this thug is out of reach from the start (limit 2.6). The first strike leaves the hero
  // at 1.5 - 0.6 = 0.9, and from there it is only 2.1 away, so the second tap must wait for the
  // first dash to end.
  Npc& b = Place(Kind::Thug, 1, 3.0f, 0.0f);
  Tap(1);
  game.Step(2);
  ASSERT_EQ(hero->state, States::Running);
  Tap(1);
  game.Step(20);
  EXPECT_EQ(a.state, Npc::States::Dead);
  EXPECT_EQ(b.state, Npc::States::Dead);
  EXPECT_EQ(results->kills.size(), 2u);
}

struct ProcCase {
  const char* name;
  const char* weapon;
  bool lightningDue;
  bool slowTimeDue;
  const char* fires;  // "lightning", "slowTime" or "" (the tap strikes)
};
// GoogleTest calls this to describe a parameter in failure messages; without it, the struct would
// be printed as raw bytes.
void PrintTo(const ProcCase& c, std::ostream* os) {
  *os << c.name;
}

class ProcTest : public ::testing::TestWithParam<ProcCase>, public test::Street {};

TEST_P(ProcTest, ADueSpecialMoveTakesTheTap) {
  const ProcCase& c = GetParam();
  Build();
  Equip(c.weapon);
  Start();
  // A proc time of -1 has already passed when the tap comes, while 1e6 seconds lies far beyond the
  // end of the test, so each move is clearly due or clearly not.
  hero->lightningProcTime = c.lightningDue ? -1.0f : 1e6f;
  hero->slowTimeProcTime = c.slowTimeDue ? -1.0f : 1e6f;
  Npc& thug = Place(Kind::Thug, 1, 2.0f, 0.0f);
  Tap(1);
  game.Step(2);
  const std::string fires = c.fires;
  if (fires.empty()) {
    EXPECT_FALSE(hero->blockState);
    EXPECT_EQ(hero->state, States::Running) << "no move fired: the tap strikes";
    return;
  }
  EXPECT_TRUE(hero->blockState);
  EXPECT_EQ(hero->state, States::Idle) << "the tap is spent on the move";
  EXPECT_FALSE(InputManager::instance()->gameObject().activeSelf()) << "input waits";
  EXPECT_EQ(hero->timeSlowed, fires == "slowTime");
  // Firing a move pushes its own proc time to the current time plus its cooldown. The 0.05 covers
  // the frames stepped since it fired.
  const float cooldown = fires == "lightning" ? hero->lightningCooldown : hero->slowTimeCooldown;
  const float next = fires == "lightning" ? hero->lightningProcTime : hero->slowTimeProcTime;
  EXPECT_NEAR(next, now() + cooldown, 0.05);
  if (fires == "lightning") {
    // Event 1 deals the damage and event 2 ends the move. Until the second arrives the hero stays
    // in the block state and the input object stays inactive.
    AnimationEvent("lightningStrike", 1);
    EXPECT_EQ(thug.state, Npc::States::Dead) << "the bolt burns the street";
    AnimationEvent("lightningStrike", 2);
    EXPECT_FALSE(hero->blockState);
    EXPECT_TRUE(InputManager::instance()->gameObject().activeSelf());
  }
}

// The lambda turns each case's name into part of the test name, so names must be unique and
// contain only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Weapons, ProcTest,
    ::testing::Values(ProcCase{"BareFistsHaveNoMoves", "fist1", true, true, ""},
                      ProcCase{"LightningWhenDue", "fist2", true, false, "lightning"},
                      ProcCase{"LightningWinsWhenBothAreDue", "fist3", true, true, "lightning"},
                      ProcCase{"SlowTimeWhenOnlyItIsDue", "fist3", false, true, "slowTime"},
                      ProcCase{"NothingBeforeTheCooldown", "fist3", false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Recovery discards an ordinary tap, but a due special move is still served. Lightning is first
// put far off so that the opening tap whiffs, then made due for the second tap.
TEST_F(HeroTest, AHelplessHeroStillFiresADueMove) {
  Build();
  Equip("fist2");
  Start();
  hero->lightningProcTime = 1e6f;
  Tap(1);
  for (int i = 0; i < 10 && hero->state != States::Recovering; ++i) game.Step();
  ASSERT_EQ(hero->state, States::Recovering);
  hero->lightningProcTime = -1;
  Tap(-1);
  game.Step();
  EXPECT_TRUE(hero->blockState);
}

TEST_F(HeroTest, TheHatBlocksOneFatalBlowOnce) {
  Build();
  Start();
  hero->hatBlockChance = 100;  // the draw always blocks while the hat is on
  Npc& first = Place(Kind::Thug, 1, 0.3f);
  Npc& waiting = Place(Kind::Thug, -1, -5.0f);
  game.Step(2);
  ASSERT_NE(hero->state, States::Dead);
  EXPECT_EQ(results->playerKilled, 0);
  EXPECT_FALSE(hero->hatOn);
  EXPECT_TRUE(hero->blockState);
  EXPECT_EQ(waiting.state, Npc::States::Idle) << "the street is frozen by the block";

  AnimationEvent("block", 1);
  game.Step();
  EXPECT_EQ(first.state, Npc::States::Dead) << "the counter burns the attacker";
  EXPECT_EQ(results->kills.size(), 1u);
  AnimationEvent("block", 2);
  EXPECT_FALSE(hero->blockState);
  EXPECT_EQ(waiting.state, Npc::States::Running);

  // The block chance is still 100 here, so this death shows that losing the hat is what rules out
  // another block.
  Place(Kind::Thug, 1, HeroX() + 0.3f);
  game.Step(2);
  EXPECT_EQ(hero->state, States::Dead) << "there is no second block";
  EXPECT_EQ(results->playerKilled, 1);
}

TEST_F(HeroTest, SlowedTimeRunsAtPointSevenForSevenSecondsThenTheCooldownRestarts) {
  Build();
  Equip("fist3");
  Start();
  hero->lightningProcTime = 1e6f;
  hero->slowTimeProcTime = -1;
  Tap(1);
  game.Step(2);
  ASSERT_TRUE(hero->timeSlowed);
  // The tap only marks time as slowed; the scale drops when this event arrives, and the seven
  // seconds are measured from here.
  AnimationEvent("stopTime", 1);
  EXPECT_FLOAT_EQ(engine().timeScale(), 0.7f);
  const double slowedAt = now();

  // 7 s of game time are 10 s of real time at this scale.
  game.StepSeconds(9.9);
  EXPECT_FLOAT_EQ(engine().timeScale(), 0.7f);
  EXPECT_TRUE(hero->timeSlowed);
  game.StepSeconds(0.2);
  EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
  EXPECT_FALSE(hero->timeSlowed);
  EXPECT_EQ(hero->slowTimeProccedTime, 0.0f);
  EXPECT_NEAR(hero->slowTimeProcTime, slowedAt + 7.0 + hero->slowTimeCooldown, 0.05);
}

TEST_F(HeroTest, AFatalBlowDuringSlowedTimeEndsItAtOnce) {
  Build();
  Equip("fist3");
  Start();
  hero->hatOn = false;
  hero->lightningProcTime = 1e6f;
  hero->slowTimeProcTime = -1;
  Tap(1);
  game.Step(2);
  AnimationEvent("stopTime", 1);
  // The move is played to its end so that the thug can strike. The check below confirms that time
  // is still slowed afterwards.
  AnimationEvent("stopTime", 2);
  ASSERT_FLOAT_EQ(engine().timeScale(), 0.7f);
  Place(Kind::Thug, 1, HeroX() + 0.3f);
  game.Step(2);
  EXPECT_EQ(hero->state, States::Dead);
  EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
  EXPECT_FALSE(hero->timeSlowed);
  game.StepSeconds(10);
  EXPECT_EQ(results->playerKilled, 1) << "one death, one message";
}

TEST_F(HeroTest, PunishedTapsMakeTheWaitingEnemyStrikeAtOnce) {
  struct Case {
    const char* name;
    Kind kind;
    int tap;  // the side the player taps after the first strike
    bool dies;
  };
  // A brute blocks where it stands (right); a blinker teleports behind the hero (left).
  for (Case c : {Case{"AwayFromABlockingBrute", Kind::Brute, -1, true},
                 Case{"TowardsABlockingBrute", Kind::Brute, 1, false},
                 Case{"WhereTheBlinkerCameFrom", Kind::Blinker, 1, true},
                 Case{"WhereTheBlinkerStands", Kind::Blinker, -1, false}}) {
    SCOPED_TRACE(c.name);
    test::Street street;
    street.Build();
    street.Start();
    street.hero->hatOn = false;
    Npc& enemy = street.Place(c.kind, 1, 1.5f, 0.0f);
    street.Tap(1);
    street.game.Step(8);
    // One strike does not kill either of these kinds: it puts them in the Triggered state, where
    // the next tap decides who dies.
    ASSERT_EQ(enemy.state, Npc::States::Triggered);
    street.Tap(c.tap);
    street.game.Step(8);
    // Exactly one of the two dies in every case. The hat is off, so a lucky block cannot hide a
    // punished tap.
    EXPECT_EQ(street.hero->state == States::Dead, c.dies);
    EXPECT_EQ(enemy.state == Npc::States::Dead, !c.dies);
  }
}

}  // namespace
}  // namespace game

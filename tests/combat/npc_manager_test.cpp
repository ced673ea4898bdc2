// The wave director: the difficulty, the waves it spawns and where, the drawn wave strings, the
// tutorial's special waves, and freezing, releasing and burning everyone.

#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "skeleton/skeleton_component.h"
#include "tests/support/combat_fixture.h"

namespace game::testing {
namespace {

// Counts the filled slots in one half of a wave string. It must be given a single half, since it
// would also count the spaces and the bar of the separator as enemies.
int Count(std::string_view part) {
  int n = 0;
  for (char c : part)
    if (c != '0') ++n;
  return n;
}

// The profile starts with the tutorial finished, so the director goes straight to drawn waves.
// Each test calls Build itself, which lets it change the profile first: the director reads mastery
// and tutorial flags while the street is built.
class NpcManagerTest : public CombatTest {
 protected:
  void SetUp() override { FinishedTutorialProfile(); }
  void Build() {
    BuildStreet();
    // Enemies may reach the hero during long runs. He survives and merely records their blows, so
    // a test can check that none were struck.
    hero_->survivesBlows = true;
  }
  // Taps in the middle of the right or left half of the screen, then steps one frame so that the
  // tap is handled before the caller looks at the result.
  void Tap(bool right) {
    const float w = static_cast<float>(engine().screen().width);
    engine().input().QueueTap({right ? w * 0.75f : w * 0.25f, 400});
    Step();
  }
};

struct DifficultyCase {
  int mastery;
  float speed;
  float variety;
};

// Variety is 1 plus 0.1 per point of mastery, without a cap: 10 gives 2.0 and 1000 gives 101.
// Speed grows more slowly the higher it gets and stops at 4.0. A negative mastery gives the
// difficulty of 0, yet the wave counter still takes the value as it is.
TEST_F(NpcManagerTest, TheStartingDifficultyFollowsTheMastery) {
  Build();
  const DifficultyCase cases[] = {{0, 0, 1.0f},      {1, 0.5f, 1.1f},  {2, 1.0f, 1.2f},
                                  {5, 1.75f, 1.5f},  {10, 2.2f, 2.0f}, {20, 2.7f, 3.0f},
                                  {40, 3.31f, 5.0f}, {-3, 0, 1.0f},    {1000, 4.0f, 101.0f}};
  for (const DifficultyCase& c : cases) {
    director_->SetDifficulty(c.mastery);
    EXPECT_NEAR(director_->speed, c.speed, 1e-3f) << c.mastery;
    EXPECT_NEAR(director_->variety, c.variety, 1e-2f) << c.mastery;
    EXPECT_EQ(director_->numberOfWaves, c.mastery);
  }
}

TEST_F(NpcManagerTest, TheDirectorTakesItsDifficultyFromTheProfileBeforeItsFirstFrame) {
  SetupManager::S().mastery = 10;
  Build();
  EXPECT_NEAR(director_->speed, 2.2f, 1e-4f);
  EXPECT_NEAR(director_->variety, 2.0f, 1e-4f);
  EXPECT_EQ(director_->numberOfWaves, 10);
  EXPECT_TRUE(director_->groupObject[0]);
  // Group 0 is the left side and group 1 the right. Their positions, 12 units either side of the
  // centre, are the points from which the slots of a wave are laid out.
  EXPECT_FLOAT_EQ(director_->groupObject[0]->transform().position().x, -12);
  EXPECT_FLOAT_EQ(director_->groupObject[1]->transform().position().x, 12);
}

TEST_F(NpcManagerTest, EnemiesRunFasterWaveByWaveUpToTheCap) {
  Build();
  const float expected[] = {2.5f, 3.5f, 4.0f, 4.5f, 4.6f, 4.7f, 4.8f, 4.9f, 5.0f, 5.1f,
                            5.2f, 5.3f, 5.4f, 5.5f, 5.6f, 6.0f, 6.4f, 6.5f, 6.5f, 6.5f};
  const std::string oneThug = "00000000000000000000 | 10000000000000000000";
  int wave = 0;
  for (float enemySpeed : expected) {
    ++wave;
    // Checked before the spawn, so the first wave runs at variety 1.0 and the second at 1.1: each
    // wave raises the difficulty for the one after it.
    EXPECT_NEAR(director_->variety, 1.0f + 0.1f * (wave - 1), 1e-4f) << wave;
    director_->SpawnNewWave(oneThug);
    Npc* npc = director_->GetFrontNpc(1);
    ASSERT_NE(npc, nullptr);
    EXPECT_NEAR(npc->speed, enemySpeed, 1e-4f) << "wave " << wave;
    // The thug dies from one blow, which clears the right side so that the front enemy of the next
    // round is the newly spawned one.
    npc->GotHit();
  }
  EXPECT_EQ(director_->numberOfWaves, wave);
}

TEST_F(NpcManagerTest, AWaveFillsBothSidesAlternatelyNearestSlotFirst) {
  Build();
  // Left slots 0 (a brute), 3 (a blinker) and 19 (a thug); right slots 0 (a blinker), 1 and 19.
  const std::string wave = "10000000000000003002 | 31000000000000000001";
  ASSERT_EQ(CheckWaveString(wave), "");
  director_->SpawnNewWave(wave);
  const auto& left = director_->npcs[0];
  const auto& right = director_->npcs[1];
  ASSERT_EQ(left.size(), 3u);
  ASSERT_EQ(right.size(), 3u);
  EXPECT_TRUE(left[0]->isBrute);
  EXPECT_TRUE(left[1]->isBlinker);
  EXPECT_FALSE(left[2]->isBrute || left[2]->isBlinker);
  EXPECT_TRUE(right[0]->isBlinker);
  EXPECT_FALSE(right[1]->isBrute || right[1]->isBlinker);
  const int leftSlots[] = {0, 3, 19}, rightSlots[] = {0, 1, 19};
  for (int i = 0; i < 3; ++i) {
    const float lx = left[i]->transform().position().x;
    const float rx = right[i]->transform().position().x;
    // Slots lie 2 units apart and each enemy is shifted by 0 to 0.7 towards positive x on both
    // sides. Left slot 3 therefore lands between -18 and -17.3, right slot 1 between 14 and 14.7.
    EXPECT_GE(lx, -12.0f - 2.0f * leftSlots[i] - 1e-4f);
    EXPECT_LE(lx, -12.0f - 2.0f * leftSlots[i] + 0.7f + 1e-4f);
    EXPECT_GE(rx, 12.0f + 2.0f * rightSlots[i] - 1e-4f);
    EXPECT_LE(rx, 12.0f + 2.0f * rightSlots[i] + 0.7f + 1e-4f);
    EXPECT_EQ(left[i]->side, -1);
    EXPECT_EQ(right[i]->side, 1);
    EXPECT_FLOAT_EQ(left[i]->speed, 2.5f);
  }
  // Created alternately: left slot 0, right slot 0, right slot 1, left slot 3, …
  auto order = [](const engine::Ref<Npc>& n) { return n->gameObject().id().index; };
  EXPECT_LT(order(left[0]), order(right[0]));
  EXPECT_LT(order(right[0]), order(right[1]));
  EXPECT_LT(order(right[1]), order(left[1]));
  EXPECT_LT(order(left[2]), order(right[2]));
  EXPECT_EQ(director_->GetFrontNpc(-1), left[0].get());
  EXPECT_EQ(director_->GetFrontNpc(1), right[0].get());
  EXPECT_EQ(director_->GetFrontNpc(0), right[0].get()) << "any side but -1 reads the right list";
  EXPECT_EQ(director_->GetFrontNpc(7), right[0].get());
  EXPECT_EQ(director_->GetNpcCount(), 6);
}

TEST_F(NpcManagerTest, AMalformedWaveStringCountsAsAWaveButSpawnsNothing) {
  Build();
  // The counter still moves on, but speed and variety stay at their starting values, so a bad
  // string does not make later waves harder.
  director_->SpawnNewWave("0000 | 1111");
  EXPECT_EQ(director_->numberOfWaves, 1);
  EXPECT_EQ(director_->GetNpcCount(), 0);
  EXPECT_FLOAT_EQ(director_->speed, 0);
  EXPECT_FLOAT_EQ(director_->variety, 1);
  // Unknown letters of a well-sized string stay empty slots.
  director_->SpawnNewWave("x0000000000000000000 | 9000000000000000000z");
  EXPECT_EQ(director_->GetNpcCount(), 0);
}

TEST(WaveStringCheck, NamesWhatIsWrong) {
  struct Case {
    std::string wave;
    bool ok;
  };
  // A valid string is 20 slots, the separator " | " and 20 more slots, 43 characters in all, with
  // only the digits 0 to 3 in the slots. A wave with no enemies is still valid.
  const Case cases[] = {
      {std::string(NpcManager::firstTutorialWave), true},
      {"00000000000000000000 | 00000000000000000000", true},
      {"0000000000000000000 | 00000000000000000000", false},
      {"000000000000000000000 | 00000000000000000000", false},
      {"00000000000000000000 + 00000000000000000000", false},
      {"00000000000000000004 | 00000000000000000000", false},
      {"00000000000000000000 | 0000000000000000000x", false},
      {"", false},
  };
  // The check returns a description of the problem, so an empty result means that the string is
  // good.
  for (const Case& c : cases) EXPECT_EQ(CheckWaveString(c.wave).empty(), c.ok) << c.wave;
  EXPECT_EQ(NpcManager::CheckTutorialWaves(), "");
}

TEST_F(NpcManagerTest, AMalformedTutorialWaveInTheSceneIsReportedOnceAndReplaced) {
  {
    // The bad string has to be set while the batch is open, so that it is already in place when
    // the batch closes. The checks below follow without a frame being stepped.
    engine::World::CreationBatch batch(engine().world());
    director_ = &engine().CreateObject("NpcManager").AddComponent<NpcManager>();
    director_->tutorialWave = "00000 | 1";
  }
  EXPECT_FALSE(director_->tutorialWaveValid());
  EXPECT_EQ(director_->tutorialWave, NpcManager::firstTutorialWave);
  EXPECT_TRUE(engine().log().Contains("NpcManager: the tutorial wave \"00000 | 1\""));
}

TEST_F(NpcManagerTest, TheNextWaveComesInTheFirstFrameWithoutALivingEnemy) {
  Build();
  Step(10);
  EXPECT_EQ(director_->GetNpcCount(), 0) << "nothing spawns before the run starts the waves";
  // Clears the director to send waves. Until then an empty street stays empty, as the ten frames
  // above show.
  director_->Continue();
  Step();
  const int first = director_->GetNpcCount();
  EXPECT_GE(director_->npcs[0].size(), 5u);
  EXPECT_GE(director_->npcs[1].size(), 5u);
  EXPECT_EQ(director_->numberOfWaves, 1);
  // Killing all but one changes nothing.
  for (int killed = 0; killed < first - 1; ++killed) {
    // Takes the front enemy of whichever side still has one, preferring the left, so the loop
    // works however the draw divided the wave.
    Npc* npc = director_->GetFrontNpc(director_->npcs[0].empty() ? 1 : -1);
    // Burning kills every kind at once, whereas a brute would answer a first blow with its block
    // and stay alive.
    npc->LightningStruct(false);
  }
  Step(3);
  EXPECT_EQ(director_->numberOfWaves, 1);
  director_->GetFrontNpc(director_->npcs[0].empty() ? 1 : -1)->GotHit();
  EXPECT_EQ(director_->GetNpcCount(), 0);
  Step();
  EXPECT_EQ(director_->numberOfWaves, 2) << "corpses do not hold the next wave back";
  EXPECT_GT(director_->GetNpcCount(), 0);
  // Paused before the street is emptied; otherwise the next frame would find no living enemy and
  // send a third wave.
  director_->Pause();
  director_->StructLightning(nullptr);
  Step();
  EXPECT_EQ(director_->GetNpcCount(), 0);
  EXPECT_EQ(director_->numberOfWaves, 2);
}

TEST_F(NpcManagerTest, BurningEveryoneEmptiesBothListsWithOneKillEach) {
  Build();
  // Four enemies on each side, with thugs, brutes and blinkers mixed. Eight recorded kills
  // therefore mean that nobody was missed and nobody counted twice.
  director_->SpawnNewWave("00000000000000003121 | 12310000000000000000");
  ASSERT_EQ(director_->GetNpcCount(), 8);
  director_->GetFrontNpc(1)->GotHit();  // a brute answering with its block
  director_->StructLightning(nullptr);
  EXPECT_TRUE(director_->npcs[0].empty());
  EXPECT_TRUE(director_->npcs[1].empty());
  Step();
  EXPECT_EQ(kills_->kills.size(), 8u);
  Step(60);
  EXPECT_TRUE(hero_->blows.empty()) << "the blocking brute burned before its attack";
}

TEST_F(NpcManagerTest, FreezingHoldsEveryoneAndReleasingLetsTheRunnersGoOn) {
  Build();
  director_->SpawnNewWave("00000000000000000011 | 21000000000000000000");
  Step();
  Npc* brute = director_->GetFrontNpc(1);
  // The blow puts the brute into its block, with an attack pending. Freezing stops its animation
  // like the others' but leaves it Triggered, while the runners drop to Idle.
  brute->GotHit();
  director_->StopAllNpcs();
  for (const auto& list : director_->npcs)
    for (const auto& npc : list) {
      EXPECT_EQ(npc->anim->state().TimeScale(), 0.0f);
      EXPECT_EQ(npc->state, npc.get() == brute ? Npc::States::Triggered : Npc::States::Idle);
    }
  // Sampled while frozen and used twice: the thug must still be here after 30 frames, and further
  // right once it has been released.
  const float x = director_->GetFrontNpc(-1)->transform().position().x;
  Step(30);
  EXPECT_FLOAT_EQ(director_->GetFrontNpc(-1)->transform().position().x, x);
  director_->ContinueAllNpcs();
  for (const auto& list : director_->npcs)
    for (const auto& npc : list) {
      EXPECT_EQ(npc->anim->state().TimeScale(), 1.0f);
      EXPECT_EQ(npc->state, npc.get() == brute ? Npc::States::Triggered : Npc::States::Running);
    }
  Step(60);
  EXPECT_GT(director_->GetFrontNpc(-1)->transform().position().x, x);
  EXPECT_TRUE(hero_->blows.empty()) << "release does not reschedule the cancelled attack";
}

// The fewest and most enemies allowed per side at one variety. From 4.0 upwards the left side
// stays at 7 to 9 while the right goes on growing.
struct DrawCase {
  float variety;
  int leftMin, leftMax, rightMin, rightMax;
};

TEST_F(NpcManagerTest, DrawnWavesHaveTheDesignedCountsAndAlwaysTheFirstSlotOfEachGroup) {
  Build();
  const DrawCase cases[] = {{0.1f, 4, 5, 4, 5},   {1.0f, 5, 6, 5, 6},  {2.5f, 6, 8, 6, 8},
                            {3.2f, 7, 9, 7, 9},   {4.0f, 7, 9, 8, 11}, {5.5f, 7, 9, 9, 12},
                            {8.0f, 7, 9, 12, 17}, {9.5f, 7, 9, 13, 19}};
  for (const DrawCase& c : cases) {
    director_->variety = c.variety;
    // A side holds 0 to 20 enemies, hence 21 counters.
    int leftSeen[21] = {}, rightSeen[21] = {};
    for (int i = 0; i < 400; ++i) {
      const std::string wave = director_->CreateWaveString();
      ASSERT_EQ(CheckWaveString(wave), "") << wave;
      const std::string_view left = std::string_view(wave).substr(0, 20);
      // The right half starts at 23: 20 left slots plus the three characters of the separator.
      const std::string_view right = std::string_view(wave).substr(23, 20);
      const int l = Count(left), r = Count(right);
      EXPECT_GE(l, c.leftMin) << c.variety << " " << wave;
      EXPECT_LE(l, c.leftMax) << c.variety << " " << wave;
      EXPECT_GE(r, c.rightMin) << c.variety << " " << wave;
      EXPECT_LE(r, c.rightMax) << c.variety << " " << wave;
      ++leftSeen[l];
      ++rightSeen[r];
      // The slots form four groups of five, and the first slot of each is filled in every wave.
      // The left index is 19 - slot because that half is written with its nearest slot last.
      for (int slot : {0, 5, 10, 15}) {
        EXPECT_NE(left[static_cast<size_t>(19 - slot)], '0') << wave;
        EXPECT_NE(right[static_cast<size_t>(slot)], '0') << wave;
      }
    }
    // Only the minimum has to turn up in the 400 draws. The maximum is checked as an upper limit
    // but need not be reached.
    EXPECT_GT(leftSeen[c.leftMin], 0) << c.variety;
    EXPECT_GT(rightSeen[c.rightMin], 0) << c.variety;
  }
}

TEST_F(NpcManagerTest, TheShareOfSpecialEnemiesRisesWithVariety) {
  Build();
  struct Share {
    float variety;
    double lo, hi;
  };
  // At variety 0 no special enemy may appear at all. The other shares are random, so each gets a
  // band 0.08 wide, for example 0.66 to 0.74 at variety 8.
  for (const Share& s : {Share{0.0f, 0, 0}, Share{1.0f, 0.03, 0.11}, Share{3.0f, 0.15, 0.23},
                         Share{8.0f, 0.66, 0.74}}) {
    director_->variety = s.variety;
    int enemies = 0, brutes = 0, blinkers = 0;
    for (int i = 0; i < 600; ++i)
      for (char c : director_->CreateWaveString()) {
        // Counting only 1, 2 and 3 skips both the empty slots and the separator, so the whole
        // string can be read in one pass.
        if (c == '1' || c == '2' || c == '3') ++enemies;
        if (c == '2') ++brutes;
        if (c == '3') ++blinkers;
      }
    const double share = static_cast<double>(brutes + blinkers) / enemies;
    EXPECT_GE(share, s.lo) << s.variety;
    EXPECT_LE(share, s.hi) << s.variety;
    // The even split between brutes and blinkers is checked only here, where special enemies are
    // common enough for the ratio to settle within 0.05.
    if (s.variety >= 8) {
      EXPECT_NEAR(static_cast<double>(brutes) / (brutes + blinkers), 0.5, 0.05);
    }
  }
}

TEST_F(NpcManagerTest, TheTutorialPlaysItsThreeFightsAndWaitsForTheRightTaps) {
  auto& s = SetupManager::S();
  // Set before Build, so the director sees an unplayed tutorial. The markers are switched off as
  // well, to make it visible that the tutorial turns them on.
  s.tutorial1Played = s.tutorial2Played = s.tutorial3Played = false;
  s.isRangeMarkersOn = false;
  Build();
  director_->isSurvival = true;
  director_->Continue();
  Step();
  EXPECT_TRUE(s.isRangeMarkersOn) << "markers are forced on during the tutorial";

  // Fight 1: a thug in right slot 0 and one in left slot 1.
  ASSERT_EQ(director_->npcs[1].size(), 1u);
  ASSERT_EQ(director_->npcs[0].size(), 1u);
  Npc* right = director_->GetFrontNpc(1);
  Npc* left = director_->GetFrontNpc(-1);
  // The frame that spawned the pair may also have moved it, so each bound allows one frame at
  // speed 2.5. The left thug is in slot 1: -12 - 2 + 0.7 = -13.3 at the nearest.
  EXPECT_GE(right->transform().position().x, 12.0f - 2.5f * kFrame);
  EXPECT_LE(left->transform().position().x, -13.3f + 2.5f * kFrame);
  EXPECT_FLOAT_EQ(director_->variety, 0.1f);
  EXPECT_FLOAT_EQ(director_->speed, 1.0f);
  EXPECT_FLOAT_EQ(right->speed, 2.5f);

  StepUntil([&] { return engine().timeScale() == 0; });
  EXPECT_TRUE(right->marked);
  EXPECT_TRUE(director_->tapRight->activeSelf());
  EXPECT_FALSE(director_->tapLeft->activeSelf());
  Tap(false);
  EXPECT_EQ(engine().timeScale(), 0) << "a left tap waits while the right side is not clear";
  EXPECT_TRUE(hero_->moveQueue.empty());
  Tap(true);
  // The accepted tap does two things: it starts time again and is passed on to the hero as a move.
  // The refused left tap did neither.
  EXPECT_EQ(engine().timeScale(), 1);
  ASSERT_EQ(hero_->moveQueue.size(), 1u);
  EXPECT_EQ(hero_->moveQueue.front(), 1);
  EXPECT_FALSE(director_->tapRight->activeSelf());
  // The hero of this street only collects moves, so the test empties the queue and deals the blow
  // itself.
  hero_->moveQueue.clear();
  right->GotHit();

  StepUntil([&] { return engine().timeScale() == 0; });
  EXPECT_TRUE(director_->tapLeft->activeSelf());
  // The same left tap that was refused a moment ago now counts, because the right side has been
  // cleared.
  Tap(false);
  ASSERT_EQ(hero_->moveQueue.size(), 1u);
  EXPECT_EQ(hero_->moveQueue.front(), -1);
  hero_->moveQueue.clear();
  left->GotHit();
  EXPECT_TRUE(s.tutorial1Played);

  // Fight 2: a lone brute, which blocks and stops time until the right tap.
  Step();
  ASSERT_EQ(director_->GetNpcCount(), 1);
  Npc* brute = director_->GetFrontNpc(1);
  EXPECT_TRUE(brute->isBrute);
  EXPECT_EQ(director_->numberOfWaves, 1) << "the lone tutorial enemies are not waves";
  EXPECT_FLOAT_EQ(director_->speed, 0);
  EXPECT_FLOAT_EQ(director_->variety, 0.1f);
  StepUntil([&] { return engine().timeScale() == 0; });
  Tap(true);
  hero_->moveQueue.clear();
  brute->GotHit();
  // The first blow only makes the brute block, so time stops a second time. The limit of 30 keeps
  // the wait short if it does not.
  StepUntil([&] { return engine().timeScale() == 0; }, 30);
  EXPECT_EQ(engine().timeScale(), 0) << "the block stops time a quarter second later";
  EXPECT_TRUE(director_->tapRight->activeSelf());
  Step(120);
  EXPECT_TRUE(hero_->blows.empty()) << "its attack waits while time stands still";
  Tap(false);
  EXPECT_EQ(engine().timeScale(), 0);
  Tap(true);
  EXPECT_EQ(engine().timeScale(), 1);
  EXPECT_EQ(hero_->moveQueue.front(), 1);
  hero_->moveQueue.clear();
  // The second blow kills the brute and ends the fight. The flag is written to the preferences at
  // that moment, not at the end of the run.
  brute->GotHit();
  EXPECT_TRUE(s.tutorial2Played);
  EXPECT_EQ(engine().prefs().GetInt("tutorial2Played"), 1);

  // Fight 3: a lone blinker, which teleports and waits for a left tap.
  Step();
  Npc* blinker = director_->GetFrontNpc(1);
  ASSERT_NE(blinker, nullptr);
  EXPECT_TRUE(blinker->isBlinker);
  StepUntil([&] { return engine().timeScale() == 0; });
  Tap(true);
  hero_->moveQueue.clear();
  // The first blow sends the blinker to the hero's left, so the side to tap changes: a right tap
  // is now refused and a left one starts time again.
  blinker->GotHit();
  StepUntil([&] { return engine().timeScale() == 0; }, 30);
  EXPECT_TRUE(director_->tapLeft->activeSelf());
  Tap(true);
  EXPECT_EQ(engine().timeScale(), 0);
  Tap(false);
  EXPECT_EQ(engine().timeScale(), 1);
  EXPECT_EQ(hero_->moveQueue.front(), -1);
  blinker->GotHit();
  EXPECT_TRUE(s.tutorial3Played);
  EXPECT_EQ(engine().prefs().GetInt("tutorial3Played"), 1);
  EXPECT_TRUE(hero_->blows.empty());

  // Then the drawn waves, from speed 0 and variety 0.1.
  Step();
  // Only the opening fight counted as a wave, so the first drawn wave is number 2. Variety is
  // still 0.1, which gives 4 or 5 enemies on the left.
  EXPECT_EQ(director_->numberOfWaves, 2);
  EXPECT_GE(director_->npcs[0].size(), 4u);
  EXPECT_LE(director_->npcs[0].size(), 5u);
  EXPECT_FLOAT_EQ(director_->GetFrontNpc(1)->speed, 2.5f);
}

TEST_F(NpcManagerTest, APendingReplayPlaysTheBruteTutorialAgain) {
  auto& s = SetupManager::S();
  // Building the street uses up the request: the state returns to 0 and only the brute fight is
  // marked as unplayed. The first fight stays finished, so the run opens with the lone brute.
  s.tutorial2ReplayState = 1;
  Build();
  EXPECT_FALSE(s.tutorial2Played);
  EXPECT_EQ(s.tutorial2ReplayState, 0);
  director_->isSurvival = true;
  director_->Continue();
  Step();
  ASSERT_EQ(director_->GetNpcCount(), 1);
  EXPECT_TRUE(director_->GetFrontNpc(1)->isBrute);
}

}  // namespace
}  // namespace game::testing

// The combo and animation names: the weapon's combo walk, the pause that restarts it, the step
// counter shared with the thugs, and the got-hit variants.

#include <gtest/gtest.h>

#include "combat/combo_manager.h"
#include "engine/game_object.h"
#include "foundation/setup_manager.h"
#include "tests/support/combat_fixture.h"

namespace game::testing {
namespace {

class ComboTest : public ::testing::Test {
 protected:
  ComboTest() : engine_(testsupport::MakeQuietEngine(11)) {}

  // A started combo manager whose one combo is that of weapon kind `kind`.
  ComboManager& Combo(int kind) {
    ComboManager& c = engine_->CreateObject("ComboManager").AddComponent<ComboManager>();
    // Whatever combo the manager adds in its first frame is cleared afterwards. Left in place, it
    // would be a second candidate whenever a combo restarts.
    engine_->Step(kFrame);
    c.combos.clear();
    c.AddNewCombo(ComboManager::BuildCombo(kind));
    return c;
  }
  void Wait(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 9.9 s is 594 frames even if the product comes out
    // slightly below 594.
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) engine_->Step(kFrame);
  }

  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(ComboTest, StrikesWalkThroughTheFourStepsAndRoundAgain) {
  ComboManager& c = Combo(2);
  // Six names for four steps, so the last two show the wrap to step 0. The 0.2 s between strikes
  // stays far below the pause that restarts the combo.
  const char* expected[] = {"SwordAttack0_0", "SwordAttack0_1", "SwordAttack0_2",
                            "SwordAttack0_3", "SwordAttack0_0", "SwordAttack0_1"};
  for (const char* name : expected) {
    EXPECT_EQ(c.GetHitString(), name);
    Wait(0.2);
  }
}

TEST_F(ComboTest, APauseOfMoreThanTenSecondsStartsAgainAtTheFirstStep) {
  ComboManager& c = Combo(1);
  EXPECT_EQ(c.GetHitString(), "DaggerAttack0_0");
  Wait(9.9);
  EXPECT_EQ(c.GetHitString(), "DaggerAttack0_1") << "ten seconds are not yet too long";
  // The pause is counted from the latest strike, not from the start of the combo, so the earlier
  // 9.9 s does not add to this one.
  Wait(10.2);
  EXPECT_EQ(c.GetHitString(), "DaggerAttack0_0");
}

// The hero takes steps 0 and 1, the thug 2, the hero 3, and the thug wraps to 0. Only the name
// prefix depends on who strikes.
TEST_F(ComboTest, ThugAttacksShareTheHerosStepCounter) {
  ComboManager& c = Combo(0);
  c.GetHitString();
  c.GetHitString();
  EXPECT_EQ(c.GetHitString("Fist"), "FistAttack0_2");
  EXPECT_EQ(c.GetHitString(), "FistAttack0_3");
  EXPECT_EQ(c.GetHitString("Fist"), "FistAttack0_0");
}

TEST_F(ComboTest, EachStepSaysHowTheVictimReels) {
  struct Kind {
    int subCategory;
    // One entry per combo step: 0 reels sideways, 1 up, 2 down. Kind 9 is unknown and gives 0 at
    // every step.
    int reactions[4];
  };
  const Kind kinds[] = {{0, {0, 0, 1, 2}}, {1, {1, 2, 0, 2}}, {2, {2, 1, 1, 0}},
                        {3, {2, 1, 0, 1}}, {4, {0, 0, 2, 1}}, {9, {0, 0, 0, 0}}};
  for (const Kind& k : kinds) {
    ComboManager& c = Combo(k.subCategory);
    for (int step = 0; step < 4; ++step) {
      // The movement type belongs to the strike named last, so a strike has to be drawn before
      // each reading.
      c.GetHitString();
      EXPECT_EQ(c.GetMovementType(), k.reactions[step]) << k.subCategory << " step " << step;
    }
  }
}

// Out-of-range kinds, negative ones included, give an empty prefix instead of failing, so the
// names keep their numbering: "Attack0_0", "Idle0".
TEST_F(ComboTest, AnUnknownWeaponKindHasUnprefixedNames) {
  ComboManager& c = Combo(7);
  EXPECT_EQ(c.GetHitString(), "Attack0_0");
  EXPECT_EQ(c.GetHitString(), "Attack0_1");
  EXPECT_EQ(ComboManager::GetTypeString(7), "");
  EXPECT_EQ(ComboManager::GetTypeString(-1), "");
  SetupManager::Item item;
  item.subCategory = 7;
  EXPECT_EQ(ComboManager::GetIdleString(item), "Idle0");
  item.subCategory = 1;
  EXPECT_EQ(ComboManager::GetIdleString(item), "DaggerIdle0");
  EXPECT_EQ(ComboManager::GetGotHitTypeString(3), "");
  EXPECT_EQ(ComboManager::GetGotHitTypeString(1), "Up");
}

TEST_F(ComboTest, TwoVariantTypesAlternateStartingWithTheSecond) {
  ComboManager& c = Combo(2);  // the sword's second step makes the victim reel upwards
  c.GetHitString();
  c.GetHitString();
  ASSERT_EQ(c.GetMovementType(), 1);
  // The stored variant starts at 0 and is switched before use, so the first reaction is variant 1.
  EXPECT_EQ(c.GetGotHitString(false, 0), "GotHitUp1");
  EXPECT_EQ(c.GetGotHitString(false, 0), "GotHitUp0");
  EXPECT_EQ(c.GetGotHitString(false, 0), "GotHitUp1");
}

TEST_F(ComboTest, TheSameSideVariantNeverPlaysTwiceInARow) {
  ComboManager& c = Combo(0);
  c.GetHitString();
  std::string last = "GotHitSide0";  // the stored value starts at variant 0
  int seen[3] = {};
  for (int i = 0; i < 200; ++i) {
    const std::string name = c.GetGotHitString(false, 0);
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix and leaves the variant digit open.
    ASSERT_EQ(name.rfind("GotHitSide", 0), 0u) << name;
    EXPECT_NE(name, last);
    ++seen[name.back() - '0'];
    last = name;
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
}

// The first argument marks the hero as the victim and the second is the attacker's kind: 0 a thug,
// 1 a blinker, 2 a brute. Variants vary, so only the prefix is compared.
TEST_F(ComboTest, TheHerosReactionDependsOnTheAttacker) {
  ComboManager& c = Combo(3);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(c.GetGotHitString(true, 2).rfind("GotHitSide", 0), 0u) << "a brute: sideways";
    EXPECT_EQ(c.GetGotHitString(true, 1).rfind("GotHitDown", 0), 0u) << "a blinker: downwards";
  }
  // A thug's blow follows its own fist step: 0 and 1 sideways, 2 up, 3 down.
  const char* prefixes[] = {"GotHitSide", "GotHitSide", "GotHitUp", "GotHitDown"};
  for (const char* prefix : prefixes) {
    // No strike has been drawn before this loop, so the thug's blows start at step 0 and run
    // through all four fist reactions in order.
    c.GetHitString("Fist");
    EXPECT_EQ(c.GetGotHitString(true, 0).rfind(prefix, 0), 0u) << prefix;
  }
}

TEST_F(ComboTest, ARestartPicksAnotherComboWhenThereAreSeveral) {
  ComboManager& c = Combo(0);
  c.AddNewCombo(ComboManager::BuildCombo(2));
  c.AddNewCombo(ComboManager::BuildCombo(4));
  for (int i = 0; i < 30; ++i) {
    const int before = c.currentComboIndex;
    c.StartNewCombo();
    EXPECT_NE(c.currentComboIndex, before);
    EXPECT_GE(c.currentComboIndex, 0);
    EXPECT_LT(c.currentComboIndex, 3);
    // A restart leaves the hit index at 1, not 0, whichever combo it picks.
    EXPECT_EQ(c.currentHitIndex, 1);
  }
}

TEST_F(ComboTest, BeforeItsFirstFrameItBuildsTheEquippedWeaponsCombo) {
  engine_->CreateObject("Setup").AddComponent<SetupManager>();
  ASSERT_TRUE(SetupManager::S().data) << SetupManager::S().startupError;
  // The axe must be equipped before the manager's first frame, because that is when the combo is
  // built. The static instance is already set as soon as the component is added.
  SetupManager::S().items.at("axe1")->Equip();
  ComboManager& c = engine_->CreateObject("ComboManager").AddComponent<ComboManager>();
  EXPECT_EQ(ComboManager::instance(), &c);
  engine_->Step(kFrame);
  ASSERT_EQ(c.combos.size(), 1u);
  EXPECT_EQ(c.GetHitString(), "AxeAttack0_0");
  EXPECT_EQ(c.GetIdleString(), "AxeIdle0");
  engine_->Destroy(c.gameObject());
  engine_->Step(kFrame);
  EXPECT_EQ(ComboManager::instance(), nullptr);
}

}  // namespace
}  // namespace game::testing

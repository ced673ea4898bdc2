// The covered change of screen, from the main menu as the game starts it.
#include "foundation/scene_loader.h"

#include <gtest/gtest.h>

#include "engine/ui_canvas_group.h"
#include "engine/ui_text.h"
#include "foundation/economy_manager.h"
#include "foundation/setup_manager.h"
#include "scenery/ping_pong_effect.h"
#include "support/menu_fixture.h"

namespace game {
namespace {

using test::MenuFixture;

// Starts each test on the main menu. The helpers look the loader up afresh on each call and
// dereference it unchecked, so they need a live instance.
class SceneLoaderTest : public ::testing::Test {
 protected:
  MenuFixture menu;
  SceneLoader& loader() { return *SceneLoader::instance(); }
  engine::CanvasGroup& overlay() { return *loader().cg; }
  int savedSouls() { return menu.game.prefs().GetInt("souls", -1); }
};

TEST_F(SceneLoaderTest, TheGameStartsOnTheMainMenuWithAClearOverlay) {
  EXPECT_EQ(menu.scene(), 0);
  ASSERT_NE(SceneLoader::instance(), nullptr);
  EXPECT_EQ(overlay().alpha(), 0);
  EXPECT_FALSE(overlay().blocksRaycasts);
}

// The whole change on real time, whatever the game's time scale does meanwhile: a paused game
// when it starts, and a game paused again while the new screen settles (a popup opened in its
// first frames), must both end with the input released.
TEST_F(SceneLoaderTest, AChangeCoversLoadsSavesSettlesAndUncoversOnRealTime) {
  struct Case {
    const char* name;
    float scaleBefore;
    bool pauseWhileSettling;
  };
  for (Case c : {Case{"running", 1, false}, Case{"paused before", 0, false},
                 Case{"paused while settling", 1, true}}) {
    SCOPED_TRACE(c.name);
    MenuFixture m;
    // Looked up after m is built, so that l and cg belong to this case's own game and not to the
    // fixture's menu.
    SceneLoader& l = *SceneLoader::instance();
    engine::CanvasGroup& cg = *l.cg;
    EconomyManager::GetInstance()->souls = 321;  // credited, not yet saved
    m.engine().SetTimeScale(c.scaleBefore);
    l.LoadScene(2);
    EXPECT_EQ(m.engine().timeScale(), 1.0f);
    EXPECT_TRUE(cg.blocksRaycasts);
    EXPECT_TRUE(l.fading);
    // LoadScene has just put the scale back to 1, so the paused case stops time again to show that
    // the cover does not depend on it.
    if (c.scaleBefore == 0) m.engine().SetTimeScale(0);
    m.game.StepSeconds(0.35);
    EXPECT_GT(cg.alpha(), 0.8f);
    EXPECT_LT(cg.alpha(), 1.0f);
    EXPECT_EQ(m.scene(), 0) << "still covering";
    EXPECT_NE(m.game.prefs().GetInt("souls", -1), 321);
    // Now 0.45 s after the call. The load, and the saving of the 321 souls with it, falls between
    // this reading and the one at 0.35 s.
    m.game.StepSeconds(0.1);
    EXPECT_EQ(m.scene(), 2) << "the fight loaded behind the cover";
    EXPECT_EQ(cg.alpha(), 1.0f);
    EXPECT_EQ(m.game.prefs().GetInt("souls", -1), 321);
    if (c.pauseWhileSettling) m.engine().SetTimeScale(0);
    // At 0.85 s input is still blocked and at 1.0 s it is free, which fits a half-second settle
    // counted from a load between 0.35 and 0.45 s.
    m.game.StepSeconds(0.4);
    EXPECT_TRUE(cg.blocksRaycasts) << "settling";
    m.game.StepSeconds(0.15);
    EXPECT_FALSE(cg.blocksRaycasts) << "released half a second after the load";
    EXPECT_FALSE(cg.interactable);
    EXPECT_FALSE(l.fading);
    // In the last case the scale was 0 when the settle began, so ending the change must have set
    // it back to 1.
    EXPECT_EQ(m.engine().timeScale(), 1.0f);
    const float left = cg.alpha();
    EXPECT_GT(left, 0.5f);
    m.game.StepSeconds(0.1);
    EXPECT_GT(cg.alpha(), 0.0f);
    m.game.StepSeconds(0.15);
    EXPECT_EQ(cg.alpha(), 0.0f) << "clear in a fifth of a second";
  }
}

TEST_F(SceneLoaderTest, LeavingTheFightMovesToTheNextBackgroundSet) {
  struct Case {
    int leaving;  // list position
    int before;
    int after;
  };
  // Leaving position 3 or 4 moves on by one set and wraps after the third, so 2 becomes 0; the
  // other positions listed keep the set. Positions differ from what scene() returns: leaving 2
  // changes nothing here, yet the round trip below leaves scene 2 and does move on.
  for (Case c : {Case{3, 0, 1}, Case{3, 1, 2}, Case{3, 2, 0}, Case{4, 2, 0}, Case{1, 1, 1},
                 Case{2, 0, 0}, Case{5, 2, 2}, Case{6, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << "leaving " << c.leaving << " from set " << c.before);
    // Set by hand, so a row can leave a position without the game going there first.
    loader().sceneNo = c.leaving;
    SetupManager::S().backgroundId = c.before;
    loader().LoadScene(0);
    EXPECT_EQ(SetupManager::S().backgroundId, c.after);
    // The set has already changed inside LoadScene; this finishes the change so that the next row
    // does not start in the middle of it.
    menu.SettleChange();
  }
}

TEST_F(SceneLoaderTest, ARoundTripThroughTheFightShowsTheNextSetAfterwards) {
  SetupManager::S().backgroundId = 2;
  menu.Click("SurvivalClicked");
  menu.SettleChange();
  ASSERT_EQ(menu.scene(), 2);
  EXPECT_EQ(SetupManager::S().backgroundId, 2) << "going into the fight keeps the set";
  loader().LoadScene(0);
  menu.SettleChange();
  EXPECT_EQ(menu.scene(), 0);
  EXPECT_EQ(SetupManager::S().backgroundId, 0);
}

TEST_F(SceneLoaderTest, ASecondChangeDuringTheCoverRetargetsIt) {
  loader().LoadScene(1);
  menu.game.StepSeconds(0.2);
  ASSERT_GT(overlay().alpha(), 0.3f);
  loader().LoadScene(4);
  EXPECT_EQ(overlay().alpha(), 0) << "the cover starts again";
  // Half a second after the first call, by when an undisturbed change would have loaded scene 1.
  // Still being on scene 0 shows that the second call replaced the target and restarted the
  // timing.
  menu.game.StepSeconds(0.3);
  EXPECT_EQ(menu.scene(), 0) << "the first target is never loaded";
  menu.SettleChange();
  EXPECT_EQ(menu.scene(), 4);
  EXPECT_FALSE(overlay().blocksRaycasts);
}

TEST_F(SceneLoaderTest, ASecondChangeWhileSettlingIsNotEndedByTheFirstSettle) {
  loader().LoadScene(1);
  menu.game.StepSeconds(0.45);
  ASSERT_EQ(menu.scene(), 1);
  // Scene 1 is in place but its settle is still running, so two changes overlap and the older one
  // must not release the input.
  loader().LoadScene(4);
  // The first change would have ended here.
  menu.game.StepSeconds(0.3);
  EXPECT_TRUE(overlay().blocksRaycasts);
  EXPECT_TRUE(loader().fading);
  menu.SettleChange();
  EXPECT_EQ(menu.scene(), 4);
  EXPECT_FALSE(overlay().blocksRaycasts);
}

TEST_F(SceneLoaderTest, CloseBeforeTheSettleIsOverDoesNothing) {
  loader().LoadScene(1);
  // Tried once while covering and again below while settling; neither call may release the input
  // or clear fading.
  loader().Close();
  EXPECT_TRUE(loader().fading);
  menu.game.StepSeconds(0.5);
  ASSERT_EQ(menu.scene(), 1);
  loader().Close();
  EXPECT_TRUE(overlay().blocksRaycasts) << "settling";
  EXPECT_TRUE(loader().fading);
}

TEST_F(SceneLoaderTest, AChangeClearsTheDoubledSoulsAndShowsTheCaptionAndASteadyEmblem) {
  SetupManager::S().doubledSoulAmount = 40;
  PingPongEffect& pulse = *loader().pingPongEffect;
  // Gives the pulse time to move the emblem's scale away from 1, so the last check shows LoadScene
  // resetting it.
  menu.game.StepSeconds(0.3);
  loader().LoadScene(1);
  EXPECT_EQ(SetupManager::S().doubledSoulAmount, 0);
  EXPECT_EQ(loader().loadingText->text, "Loading");
  EXPECT_FALSE(pulse.enabled());
  EXPECT_EQ(pulse.transform().localScale.x, 1.0f);
}

TEST_F(SceneLoaderTest, ASecondOverlayRemovesItselfAndTheFirstKeepsWorking) {
  SceneLoader* first = SceneLoader::instance();
  auto& copy = menu.engine().CreateObject("SceneLoader");
  copy.AddComponent<SceneLoader>();
  // The copy's removal needs a step to take effect. Both objects carry the same name, so the
  // lookup by name below must find the first one.
  menu.game.Step();
  EXPECT_EQ(SceneLoader::instance(), first);
  EXPECT_EQ(menu.engine().world().FindObject("SceneLoader"), &first->gameObject());
  menu.Click("ItemsClicked");
  menu.SettleChange();
  EXPECT_EQ(menu.scene(), 1);
  EXPECT_EQ(SceneLoader::instance(), first) << "kept across the load";
}

}  // namespace
}  // namespace game

// The main menu and the screens it leads to, driven by the buttons a player presses.
#include "ui/main_menu_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/scene_loader.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"
#include "store/shop_manager.h"
#include "support/menu_fixture.h"
#include "ui/pop_up.h"

namespace game {
namespace {

using test::MenuFixture;

// Null when the root or the child is missing, so callers check the result where that could happen.
// Hidden children are found too, which the checks on a hidden indicator depend on.
engine::GameObject* FindInScene(engine::Engine& e, std::string_view root, std::string_view name) {
  engine::GameObject* r = e.world().FindObject(root);
  return r ? r->FindChild(name) : nullptr;
}

TEST(MainMenu, EveryButtonReachesItsScreenAndEveryScreenLeadsBack) {
  struct Case {
    const char* method;
    int scene;
  };
  for (Case c : {Case{"ItemsClicked", 1}, Case{"PacksClicked", 4}, Case{"SurvivalClicked", 2}}) {
    SCOPED_TRACE(c.method);
    // Built inside the loop, so a case starts from the menu of a new game and not from the screen
    // where the last one ended.
    MenuFixture menu;
    ASSERT_TRUE(menu.Click(c.method));
    // The press only starts the change; SettleChange runs it to its end before the scene number is
    // read.
    menu.SettleChange();
    EXPECT_EQ(menu.scene(), c.scene);
    if (c.scene == 2) continue;  // the fight leads back through its own popups
    // The packs screen's panel leads back itself.
    ASSERT_TRUE(menu.Click(c.scene == 4 ? "BackButtonPressed" : "BackToMainMenu"));
    menu.SettleChange();
    EXPECT_EQ(menu.scene(), 0);
  }
}

TEST(MainMenu, EscapeLeadsBackFromTheScreensAroundTheMenuButNotFromTheMenu) {
  for (int scene : {1, 4, 5, 0}) {
    SCOPED_TRACE(scene);
    MenuFixture menu;
    RequestSceneLoad(scene);
    menu.SettleChange();
    ASSERT_EQ(menu.scene(), scene);
    menu.engine().PressKey(engine::Key::Escape);
    menu.game.Step();
    // Read one frame after the key, while a change would still be fading. For scene 0 this is the
    // check that counts, since a needless reload of the menu would also end at 0.
    EXPECT_EQ(SceneLoader::instance()->fading, scene != 0);
    menu.SettleChange();
    EXPECT_EQ(menu.scene(), 0);
  }
}

TEST(MainMenu, TheStoreButtonShowsOnlyWhileAStoreCanOpen) {
  MenuFixture menu;
  engine::GameObject* store = FindInScene(menu.engine(), "MenuCanvas", "StoreButton");
  ASSERT_NE(store, nullptr);
  // The store built by the opening scene opens from the menu.
  ASSERT_NE(ShopManager::instance(), nullptr);
  // The button follows the seam from frame to frame, so a step has to pass before its state is
  // read.
  menu.game.Step();
  EXPECT_TRUE(store->activeSelf());
  // The lookup goes by the handler's name as a string, so this spelling has to match the bound one
  // exactly.
  ASSERT_TRUE(menu.Click("StoreClickled"));
  EXPECT_TRUE(ShopManager::instance()->popup.get()->isOpen);
  ShopManager::instance()->popup.get()->Close();
  // Without a store to open the button is hidden, not dead.
  auto bound = Seams().openStorePopup;
  Seams().openStorePopup = nullptr;
  menu.game.Step();
  EXPECT_FALSE(store->activeSelf()) << "no store: hidden, not dead";
  int opened = 0;
  Seams().openStorePopup = [&opened] { ++opened; };
  menu.game.Step();
  EXPECT_TRUE(store->activeSelf());
  ASSERT_TRUE(menu.Click("StoreClickled"));
  EXPECT_EQ(opened, 1);
  Seams().openStorePopup = bound;
}

TEST(MainMenu, TheStartupDataIsAskedForOnlyWithASocialId) {
  for (bool known : {false, true}) {
    SCOPED_TRACE(known);
    MenuFixture menu;
    int asked = 0;
    Seams().requestPlayerData = [&asked] { ++asked; };
    SetupManager::S().socialId = known ? "player-7" : "";
    // The fixture has already shown the menu once, before the counter and the id were set. Loading
    // scene 0 again makes the count cover that load alone.
    RequestSceneLoad(0);
    menu.SettleChange();
    EXPECT_EQ(asked, known ? 1 : 0);
    // The lambda refers to asked, which ends with this pass, so it must not stay bound.
    Seams().requestPlayerData = nullptr;
  }
}

// The social service and the leaderboard requests as the test sees them.
struct Services {
  bool signedIn = false;
  std::string user = "user-42";
  // Sign-ins wait here until a test answers them, so it can choose both the outcome and the
  // moment, even one after the menu has gone.
  std::vector<std::function<void(bool)>> pendingSignIns;
  std::vector<int> scoresSent;
  // The id in force at the moment of sending. Reading it afterwards could not show whether it was
  // replaced before the score went out or after.
  std::vector<std::string> idAtSend;
  int authentications = 0;

  // The lambdas hold this, so the object must stay in place once bound. They read the fields when
  // called, so a test can still change signedIn afterwards.
  void Bind() {
    auto& s = Seams();
    s.socialIsSignedIn = [this] { return signedIn; };
    s.socialUserId = [this] { return user; };
    s.socialSignIn = [this](std::function<void(bool)> done) {
      pendingSignIns.push_back(std::move(done));
    };
    // The server's side of the kept score: it posts one above 0 and clears it once taken.
    s.postPendingScore = [this] {
      // A reference, so setting it to 0 clears the score in SetupManager and a second request
      // finds nothing to send.
      int& kept = SetupManager::S().tempHighScore;
      if (kept <= 0) return;
      scoresSent.push_back(kept);
      idAtSend.push_back(SetupManager::S().socialId);
      kept = 0;
    };
    s.authenticate = [this] { ++authentications; };
  }
  // The tests declare Services after the MenuFixture, so it is destroyed first and the seams no
  // longer point at it while the game shuts down.
  ~Services() {
    auto& s = Seams();
    s.socialIsSignedIn = nullptr;
    s.socialUserId = nullptr;
    s.socialSignIn = nullptr;
    s.postPendingScore = nullptr;
    s.authenticate = nullptr;
  }
};

TEST(MainMenu, GoingToTheLeaderboardsHandsOverAKeptScoreOnceUnderTheSignedInId) {
  struct Case {
    const char* name;
    bool signedIn;
    int kept;
    const char* storedId;
  };
  for (Case c : {Case{"signed in, kept 1200", true, 1200, ""},
                 Case{"signed in, nothing kept", true, 0, "user-42"},
                 Case{"another account", true, 300, "someone-else"},
                 Case{"signs in first", false, 1200, ""}}) {
    SCOPED_TRACE(c.name);
    MenuFixture menu;
    Services services;
    services.Bind();
    services.signedIn = c.signedIn;
    SetupManager::S().tempHighScore = c.kept;
    SetupManager::S().socialId = c.storedId;
    ASSERT_TRUE(menu.Click("RankingsClicked", "false"));
    engine::GameObject* waiting = FindInScene(menu.engine(), "MenuCanvas", "LoadingObject");
    ASSERT_NE(waiting, nullptr);
    if (!c.signedIn) {
      EXPECT_TRUE(waiting->activeSelf()) << "waiting for the sign-in";
      ASSERT_EQ(services.pendingSignIns.size(), 1u);
      EXPECT_TRUE(services.scoresSent.empty());
      // The answer runs the rest of the path inside this call, so the checks below hold for both
      // kinds of case without another step.
      services.pendingSignIns[0](true);
    }
    EXPECT_EQ(SetupManager::S().socialId, "user-42");
    // When the stored id already matches, nothing has to be saved, so the key is not checked for
    // that case.
    if (std::string_view(c.storedId) != "user-42") {
      EXPECT_EQ(menu.game.prefs().GetString("socialId", ""), "user-42") << "saved";
    }
    if (c.kept > 0) {
      EXPECT_EQ(services.scoresSent, std::vector<int>{c.kept});
      EXPECT_EQ(services.idAtSend, std::vector<std::string>{"user-42"}) << "id replaced first";
    } else {
      EXPECT_TRUE(services.scoresSent.empty()) << "a kept 0 is not sent";
    }
    EXPECT_EQ(SetupManager::S().tempHighScore, 0);
    EXPECT_EQ(services.authentications, 1);
    menu.SettleChange();
    EXPECT_EQ(menu.scene(), 5);
    // Back on the menu and to the leaderboards again: nothing is sent twice.
    RequestSceneLoad(0);
    menu.SettleChange();
    // Answering a sign-in does not change this flag. Without setting it, the last case would wait
    // for a second sign-in here.
    services.signedIn = true;
    ASSERT_TRUE(menu.Click("RankingsClicked", "false"));
    EXPECT_EQ(services.scoresSent.size(), c.kept > 0 ? 1u : 0u);
  }
}

TEST(MainMenu, AFailedSignInHidesTheIndicatorAndStaysOnTheMenu) {
  MenuFixture menu;
  Services services;
  services.Bind();
  SetupManager::S().tempHighScore = 800;
  ASSERT_TRUE(menu.Click("RankingsClicked", "false"));
  ASSERT_EQ(services.pendingSignIns.size(), 1u);
  services.pendingSignIns[0](false);
  engine::GameObject* waiting = FindInScene(menu.engine(), "MenuCanvas", "LoadingObject");
  EXPECT_FALSE(waiting->activeSelf());
  // Gives a change started by mistake the time to show, so staying at scene 0 means something.
  menu.SettleChange();
  EXPECT_EQ(menu.scene(), 0);
  EXPECT_EQ(SetupManager::S().tempHighScore, 800) << "kept for the next sign-in";
  EXPECT_TRUE(services.scoresSent.empty());
  EXPECT_EQ(services.authentications, 0);
}

TEST(MainMenu, ASignInAnsweredAfterTheMenuHasGoneDoesNothing) {
  MenuFixture menu;
  Services services;
  services.Bind();
  ASSERT_TRUE(menu.Click("RankingsClicked", "false"));
  RequestSceneLoad(1);
  menu.SettleChange();
  ASSERT_EQ(menu.scene(), 1);
  // The callback outlives the menu that passed it in. It has to notice that its scene is gone,
  // since a success would otherwise authenticate and lead on to scene 5.
  services.pendingSignIns.at(0)(true);
  menu.SettleChange();
  EXPECT_EQ(menu.scene(), 1);
  EXPECT_EQ(services.authentications, 0);
}

}  // namespace
}  // namespace game

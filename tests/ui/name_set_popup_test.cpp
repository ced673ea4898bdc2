// The name popup before the duels, and the other small pieces of the main menu.
#include "ui/name_set_popup.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/social_service.h"
#include "engine/ui_text.h"
#include "engine/ui_text_input.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"
#include "support/menu_fixture.h"
#include "ui/orvell_link.h"
#include "ui/settings_menu.h"

namespace game {
namespace {

using test::MenuFixture;

// Trimming has to follow the cut to 24 characters as well. In the last case 23 letters and a space
// fill the 24, so the cut leaves a space at the end, which must go too. With 24 letters before the
// space, the cut falls right behind the x.
TEST(PlayerName, KeepsValidTrimmedTextOfASaneLength) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  const std::string longName(30, 'a');
  // Broken UTF-8 bytes and control characters are dropped while the text around them stays, so the
  // tab and the newline vanish from Kenji. A hex escape takes in all hex digits that follow it, so
  // a new case with a letter from a to f straight after one needs a split literal.
  for (Case c : {Case{"Kenji", "Kenji"}, Case{"  Kenji  ", "Kenji"}, Case{"   ", ""}, Case{"", ""},
                 Case{"\xE3\x80\x80", ""},  // an ideographic space
                 Case{"Zo\xC3\xAB", "Zo\xC3\xAB"}, Case{"Ke\xFFnji", "Kenji"},  // a stray byte
                 Case{"\xC0\xAF", ""},                                          // an overlong slash
                 Case{"Ken\tji\n", "Kenji"}, Case{"\xF0\x9F\x94\xA5 Fire", "\xF0\x9F\x94\xA5 Fire"},
                 Case{"abcdefghijklmnopqrstuvwx yz", "abcdefghijklmnopqrstuvwx"},
                 Case{"abcdefghijklmnopqrstuvw yz", "abcdefghijklmnopqrstuvw"}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(CleanPlayerName(c.typed), c.kept);
  }
  // 24 characters of two bytes each are kept whole, the 25th goes.
  std::string accents;
  // 25 accented letters make 50 bytes, and the first 24 of them are 48. A limit counted in bytes
  // would stop after 12 letters.
  for (int i = 0; i < 25; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(CleanPlayerName(accents), accents.substr(0, 48));
}

// The accessors search the scene on each call, so a test holds no pointer that a reload could
// leave stale. They dereference what they find without a check, so the object names must match
// those of the built menu.
class NamePopupTest : public ::testing::Test {
 protected:
  MenuFixture menu;
  NameSetPopup& popup() {
    return *menu.engine()
                .world()
                .FindObject("MenuCanvas")
                ->FindChild("NameSetPopup")
                ->GetComponent<NameSetPopup>();
  }
  PopUp& duel() {
    return *menu.engine()
                .world()
                .FindObject("MenuCanvas")
                ->FindChild("DuelPopup")
                ->GetComponent<PopUp>();
  }
  engine::TextInputField& field() {
    return *popup().gameObject().FindChild("NameField")->GetComponent<engine::TextInputField>();
  }
};

TEST_F(NamePopupTest, TheDuelButtonOpensItAndClosingStoresTheNameAndOpensTheDuels) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  for (Case c : {Case{"  Kenji ", "Kenji"}, Case{"", "Nameless Warrior"},
                 Case{"    ", "Nameless Warrior"}}) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(menu.Click("Open")) << "the duel button";
    menu.game.StepSeconds(0.3);
    ASSERT_TRUE(popup().isOpen);
    // The field is emptied first, so a name kept from the pass before does not mix with the typed
    // one.
    field().SetValue("");
    field().Type(c.typed);
    ASSERT_TRUE(menu.Click("Close"));
    EXPECT_FALSE(popup().isOpen);
    // Blank text cleans to nothing, and the default name is stored in its place. The fallback of a
    // dash in the next check would reveal a key that was not written.
    EXPECT_EQ(SetupManager::S().playerName, c.stored);
    EXPECT_EQ(menu.game.prefs().GetString("name", "-"), c.stored);
    EXPECT_TRUE(duel().isOpen);
    // Waits for the duel popup to open and later to fade out, so the next pass starts from the
    // bare menu and its presses reach the right buttons.
    menu.game.StepSeconds(0.3);
    duel().Close();
    menu.game.StepSeconds(0.3);
  }
}

TEST_F(NamePopupTest, TheFieldStopsAtTheLongestName) {
  ASSERT_TRUE(menu.Click("Open"));
  field().SetValue("");
  field().Type(std::string(40, 'x'));
  // An x takes one byte, so size() equals the number of characters here; with accented letters it
  // would not.
  EXPECT_EQ(field().value().size(), kMaxPlayerNameLength);
}

TEST(MainMenuExtras, EscapeClosesTheTopmostDialogFirst) {
  MenuFixture menu;
  auto* settings = menu.engine().world().FindObject("MenuCanvas")->FindChild("SettingsMenu");
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(menu.Click("Open", std::nullopt)) << "the duel button comes first";
  menu.game.StepSeconds(0.3);
  // Opened through the component, because a press on Open would go to the duel button.
  settings->GetComponent<SettingsMenu>()->Open();
  menu.game.StepSeconds(0.3);
  EXPECT_EQ(menu.engine().timeScale(), 0.0f) << "the settings stop the game";
  // Frames still run at a time scale of 0, so the key is handled while the game stands still.
  // Closing the settings has to bring the scale back to 1.
  menu.engine().PressKey(engine::Key::Escape);
  menu.game.Step();
  EXPECT_FALSE(settings->GetComponent<SettingsMenu>()->isOpen);
  EXPECT_EQ(menu.engine().timeScale(), 1.0f);
  auto* name = menu.engine().world().FindObject("MenuCanvas")->FindChild("NameSetPopup");
  EXPECT_TRUE(name->GetComponent<PopUp>()->isOpen) << "only the topmost one";
  menu.engine().PressKey(engine::Key::Escape);
  menu.game.Step();
  EXPECT_FALSE(name->GetComponent<PopUp>()->isOpen);
  EXPECT_EQ(menu.scene(), 0);
}

TEST(MainMenuExtras, TheSignInLabelNamesTheServiceOfTheSettings) {
  for (const char* service : {"", "Night Net"}) {
    SCOPED_TRACE(service);
    test::GameFixture::Options options;
    MenuFixture menu(options);
    if (*service) {
      menu.engine().mutableSettings().Merge(
          nlohmann::json::object({{"socialServiceName", service}}));
      // The menu is loaded again so that its label is made under the new service name. The first
      // pass leaves the settings alone and expects the built-in name.
      RequestSceneLoad(0);
      menu.SettleChange();
    }
    ASSERT_TRUE(menu.Click("RankingsClicked", "false"));
    menu.game.Step();
    auto* caption = menu.engine()
                        .world()
                        .FindObject("MenuCanvas")
                        ->FindChild("LoadingObject")
                        ->FindChild("Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetComponent<engine::Text>()->text,
              std::string("Signing in to ") + (*service ? service : "Soul Street Online"));
  }
}

TEST(MainMenuExtras, TheStandInSignInFailsWithoutANameAfterAVisibleWait) {
  MenuFixture menu;
  menu.engine().mutableSettings().Merge(nlohmann::json::object({{"socialUserName", ""}}));
  ASSERT_TRUE(menu.Click("RankingsClicked", "false"));
  auto* waiting = menu.engine().world().FindObject("MenuCanvas")->FindChild("LoadingObject");
  menu.game.StepSeconds(0.8);
  EXPECT_TRUE(waiting->activeSelf()) << "the player sees the sign-in under way";
  menu.game.StepSeconds(0.6);
  EXPECT_FALSE(waiting->activeSelf());
  menu.SettleChange();
  EXPECT_EQ(menu.scene(), 0);
  EXPECT_TRUE(SetupManager::S().socialId.empty());
}

TEST(MainMenuExtras, TheStandInSignInWithANameLeadsToTheLeaderboards) {
  MenuFixture menu;
  menu.engine().mutableSettings().Merge(
      nlohmann::json::object({{"socialUserId", "desk-9"}, {"socialUserName", "Kenji"}}));
  menu.engine().SetTimeScale(0);  // the answer comes on real time
  ASSERT_TRUE(menu.Click("RankingsClicked", "false"));
  // Long enough for the same wait, which the test above finds still running at 0.8 s. SettleChange
  // then completes the move to the leaderboards.
  menu.game.StepSeconds(1.3);
  EXPECT_EQ(SetupManager::S().socialId, "desk-9");
  EXPECT_TRUE(engine::SocialService::Of(menu.engine()).IsSignedIn());
  menu.SettleChange();
  EXPECT_EQ(menu.scene(), 5);
}

TEST(MainMenuExtras, TheSiblingLinkOpensItsStorePageAndBreathes) {
  MenuFixture menu;
  // Merged after the menu was built, so the id has to be read at the press. The & and = must
  // arrive as %26 and %3D; left as they are, x=1 would become a parameter of its own in the
  // address.
  menu.engine().mutableSettings().Merge(
      nlohmann::json::object({{"siblingStoreId", "com.example.orvell&x=1"}}));
  ASSERT_TRUE(menu.Click("OnClick"));
  EXPECT_TRUE(menu.game.Logged("details?id=com.example.orvell%26x%3D1"));
  auto* link = menu.engine().world().FindObject("OrvellLink")->GetComponent<OrvellLink>();
  // Both start outside the expected range of 1.0 to 1.1, so the first frame replaces them. The 60
  // frames have to come within 0.01 of both ends of the swing.
  float low = 10, high = 0;
  for (int i = 0; i < 60; ++i) {
    menu.game.Step();
    const float s = link->icon->transform().localScale.x;
    low = std::min(low, s);
    high = std::max(high, s);
  }
  EXPECT_NEAR(low, 1.0f, 0.01f);
  EXPECT_NEAR(high, 1.1f, 0.01f);
}

}  // namespace
}  // namespace game

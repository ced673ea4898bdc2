// A player with a gamepad (SDL's virtual joystick, through the same path as the executable):
// the fight's two halves, the menus' focus, the pause, pads plugged in and out mid-fight, the
// tutorial's words for the device in hand, and a whole run with nothing but the pad.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "combat/character_controller.h"
#include "combat/fighter_target.h"
#include "combat/npc.h"
#include "combat/npc_manager.h"
#include "combat/survival_manager.h"
#include "combat/tutorial_prompt.h"
#include "engine/ui.h"
#include "foundation/input_manager.h"
#include "foundation/observer_center.h"
#include "foundation/pad_controls.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"
#include "support/lasting_fixture.h"
#include "support/side_recorder.h"
#include "support/virtual_pad.h"
#include "ui/pop_up.h"
#include "ui/settings_menu.h"

namespace game {
namespace {

constexpr int kMainMenu = 1;
constexpr int kItems = 2;

using test::SideRecorder;

class PadGame : public ::testing::Test {
 protected:
  test::LaunchedGame g;
  void Returning() {
    for (const char* key : {"tutorial1Played", "tutorial2Played", "tutorial3Played"})
      g.game.prefs().SetInt(key, 1);
    g.game.prefs().SetBool("hasCompensated", true);
  }
  // The opening scene, then the main menu until its panel has come in.
  void Launch() {
    g.Launch();
    g.game.StepSeconds(2);
  }
  engine::Engine& engine() { return g.engine(); }
  // Steps until the fight takes taps (the buff bar has gone).
  void UntilFightStarts() {
    for (int i = 0; i < 60 * 10; ++i) {
      InputManager* input = InputManager::instance();
      if (input && input->isActiveAndEnabled()) return;
      g.game.Step();
    }
    FAIL() << "the fight never started";
  }
  SideRecorder& ListenToTaps() {
    auto& o = engine().CreateObject("Listener");
    auto& r = o.AddComponent<SideRecorder>();
    ObserverCenter::GetInstance()->AddObserver("OnInput", "OnInputReceived", o);
    return r;
  }
  std::string Focused() {
    engine::Button* b = engine::UiSystem::FocusedButton(engine());
    return b ? b->gameObject().name() : "none";
  }
  bool Paused() {
    SurvivalManager* run = SurvivalManager::instance();
    SettingsMenu* pause = run ? run->settingsPop.get() : nullptr;
    return pause && pause->isOpen;
  }
};

TEST_F(PadGame, TheDpadTheShouldersAndTheStickTapBothHalvesOfTheFight) {
  Returning();
  Launch();
  test::VirtualPad pad(g.game);
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  EXPECT_EQ(PadControls::PadCount(engine()), 1);
  EXPECT_TRUE(g.game.Logged("Gamepad connected: Virtual test pad"));
  g.StartRun();
  UntilFightStarts();
  SideRecorder& taps = ListenToTaps();
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  pad.Press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  pad.Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_EQ(taps.sides, (std::vector<int>{-1, 1, -1, 1}));
  taps.sides.clear();
  // The stick: a push past half-way is one tap however long it is held; it must come back
  // near the middle before it taps again, and a push to the other side taps that side.
  pad.Move(SDL_CONTROLLER_AXIS_LEFTX, -0.6f);
  pad.Move(SDL_CONTROLLER_AXIS_LEFTX, -0.9f);
  pad.Move(SDL_CONTROLLER_AXIS_LEFTX, -0.4f);  // within the dead band: still held
  pad.Move(SDL_CONTROLLER_AXIS_LEFTX, -0.7f);
  EXPECT_EQ(taps.sides, (std::vector<int>{-1}));
  pad.Move(SDL_CONTROLLER_AXIS_LEFTX, -0.1f);  // back at rest
  pad.Move(SDL_CONTROLLER_AXIS_LEFTX, -0.6f);
  pad.Move(SDL_CONTROLLER_AXIS_LEFTX, 0.8f);
  pad.Move(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
  EXPECT_EQ(taps.sides, (std::vector<int>{-1, -1, 1}));
  // In the fight the focus never shows.
  EXPECT_EQ(Focused(), "none");
}

TEST_F(PadGame, StartPausesAndResumesTheFightAndTheFocusShowsOnlyInThePauseMenu) {
  Returning();
  Launch();
  test::VirtualPad pad(g.game);
  ASSERT_TRUE(pad.plugged());
  g.StartRun();
  UntilFightStarts();
  pad.Press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(Paused());
  EXPECT_EQ(engine().timeScale(), 0.0f);
  g.game.Step(2);
  EXPECT_NE(Focused(), "none");
  SideRecorder& taps = ListenToTaps();
  // In the pause menu the d-pad moves the focus and taps nothing.
  const std::string before = Focused();
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_NE(Focused(), before);
  EXPECT_TRUE(taps.sides.empty());
  pad.Press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(engine().timeScale(), 1.0f);
  g.game.StepSeconds(0.5);
  EXPECT_EQ(Focused(), "none");
  // B in the pause menu closes it as Escape does; in the fight it does not open it.
  pad.Press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(Paused());
  pad.Press(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(Paused());
  pad.Press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(Paused());
}

TEST_F(PadGame, TheFocusWalksTheMainMenuAOpensWhatItFocusesAndBGoesBack) {
  Launch();
  ASSERT_EQ(engine().activeScene(), kMainMenu);
  test::VirtualPad pad(g.game);
  ASSERT_TRUE(pad.plugged());
  EXPECT_EQ(Focused(), "none");
  // The first press shows the focus on the screen's main action.
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(Focused(), "PlayButton");
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(Focused(), "ItemsButton");
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(Focused(), "PacksButton");
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(Focused(), "ItemsButton");
  // A mouse press or a finger takes the focus away; the pad brings it back where it was.
  PadControls::NoteDevice(engine(), InputDevice::Touch);
  g.game.Step();
  EXPECT_EQ(Focused(), "none");
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_NE(Focused(), "none");
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_EQ(Focused(), "ItemsButton");
  pad.Press(SDL_CONTROLLER_BUTTON_A);
  g.game.StepSeconds(3);
  EXPECT_EQ(engine().activeScene(), kItems);
  // The items screen has its focus too, and B is its back button.
  EXPECT_NE(Focused(), "none");
  pad.Press(SDL_CONTROLLER_BUTTON_B);
  g.game.StepSeconds(3);
  EXPECT_EQ(engine().activeScene(), kMainMenu);
  EXPECT_NE(Focused(), "none");
}

TEST_F(PadGame, BeforeTheFightThePadPicksAStoneFromTheBuffBar) {
  Returning();
  g.game.prefs().SetInt("updatedPackItem" + std::to_string(SurvivalManager::scoreStoneIndex), 2);
  Launch();
  test::VirtualPad pad(g.game);
  ASSERT_TRUE(pad.plugged());
  g.StartRun();
  SideRecorder& taps = ListenToTaps();
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // the focus comes out on the bar
  EXPECT_EQ(Focused(), "Stone1");
  EXPECT_TRUE(taps.sides.empty());
  pad.Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(SurvivalManager::instance()->scoreStoneUsed);
  // Then the fight takes the pad's directions again.
  UntilFightStarts();
  EXPECT_EQ(Focused(), "none");
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(taps.sides, std::vector<int>{1});
}

TEST_F(PadGame, APadPulledOutMidFightLeavesNothingHeldAndOnePluggedInAgainPlaysOn) {
  Returning();
  Launch();
  test::VirtualPad pad(g.game);
  ASSERT_TRUE(pad.plugged());
  g.StartRun();
  UntilFightStarts();
  SideRecorder& taps = ListenToTaps();
  pad.Hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  pad.Move(SDL_CONTROLLER_AXIS_LEFTX, 0.9f);
  EXPECT_EQ(taps.sides, (std::vector<int>{-1, 1}));
  pad.Unplug();
  EXPECT_EQ(PadControls::PadCount(engine()), 0);
  EXPECT_TRUE(g.game.Logged("Gamepad disconnected"));
  g.game.Step(3);
  // No finger is left down on either half, and nothing more was tapped.
  EXPECT_TRUE(engine().input().touches().empty());
  EXPECT_FALSE(engine().input().PointerHeld());
  EXPECT_EQ(taps.sides.size(), 2u);
  EXPECT_FALSE(Paused());
  pad.Plug();
  EXPECT_EQ(PadControls::PadCount(engine()), 1);
  // The stick of the new pad starts at rest: its first push taps.
  pad.Move(SDL_CONTROLLER_AXIS_LEFTX, 0.9f);
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(taps.sides, (std::vector<int>{-1, 1, 1, -1}));
}

TEST_F(PadGame, TheTutorialPromptNamesTheDeviceUsedLast) {
  Launch();
  test::VirtualPad pad(g.game);
  ASSERT_TRUE(pad.plugged());
  g.StartRun();
  NpcManager* director = NpcManager::instance();
  ASSERT_NE(director, nullptr);
  engine::GameObject* hint = director->tapRight.get();
  ASSERT_NE(hint, nullptr);
  // The first tutorial fight stops for its right-hand thug.
  for (int i = 0; i < 60 * 20 && !hint->activeInHierarchy(); ++i) g.game.Step();
  ASSERT_TRUE(hint->activeInHierarchy());
  auto caption = [&] { return hint->FindChild("Caption")->GetComponent<engine::Text>()->text; };
  auto picture = [&] { return hint->FindChild("Hand")->GetComponent<engine::UiImage>()->picture; };
  EXPECT_EQ(caption(), "Tap right!");
  EXPECT_EQ(picture(), "Graphics/UI/TapHintRight");
  pad.Move(SDL_CONTROLLER_AXIS_LEFTY, -0.8f);  // up taps nothing, but the pad is in hand
  pad.Move(SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
  EXPECT_TRUE(hint->activeInHierarchy());
  EXPECT_EQ(caption(), "Press right on the pad!");
  EXPECT_EQ(picture(), "Graphics/UI/ArrowRight");
  PadControls::NoteDevice(engine(), InputDevice::Keys);
  g.game.Step();
  EXPECT_EQ(caption(), "Press the right arrow!");
  EXPECT_EQ(picture(), "Graphics/UI/ArrowRight");
  PadControls::NoteDevice(engine(), InputDevice::Pad);
  g.game.Step();
  // The pad's right answers the prompt as a tap on the right does.
  pad.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  g.game.Step();
  EXPECT_FALSE(hint->activeInHierarchy());
  EXPECT_EQ(engine().timeScale(), 1.0f);
}

// A player holding only the pad: answers the tutorial's prompts, strikes the side whose front
// enemy is within reach while `striking`, and otherwise lets the street come to the hero.
void PlayWithThePad(test::VirtualPad& pad, bool striking) {
  NpcManager* director = NpcManager::instance();
  FighterTarget* hero = FighterTarget::player();
  if (director) {
    for (auto [hint, button] :
         {std::pair{director->tapRight.get(), SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
          std::pair{director->tapLeft.get(), SDL_CONTROLLER_BUTTON_DPAD_LEFT}})
      if (hint && hint->activeInHierarchy()) return pad.Press(button);
  }
  if (striking && director && hero && hero->state == FighterTarget::States::Idle) {
    for (int side : {-1, 1}) {
      Npc* front = director->GetFrontNpc(side);
      if (!front) continue;
      const float distance =
          std::fabs(front->transform().position().x - hero->transform().position().x);
      if (distance <= hero->baseRange + hero->baseReach)
        return pad.Press(side < 0 ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                                  : SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    }
  }
  pad.Frame();
}

TEST_F(PadGame, APlayerWithOnlyThePadPlaysAWholeRunFromTheMainMenuToTheGameOverAndBack) {
  // A new player: the tutorial's prompts come first.
  Launch();
  test::VirtualPad pad(g.game);
  ASSERT_TRUE(pad.plugged());
  pad.Press(SDL_CONTROLLER_BUTTON_A);  // brings the focus out
  ASSERT_EQ(Focused(), "PlayButton");
  pad.Press(SDL_CONTROLLER_BUTTON_A);
  for (int i = 0; i < 60 * 5 && !SurvivalManager::instance(); ++i) pad.Frame();
  ASSERT_NE(SurvivalManager::instance(), nullptr);
  const int score = [&] {
    // Strikes for a while, then stops: the street does the rest.
    for (int frame = 0; frame < 60 * 120; ++frame) {
      SurvivalManager* run = SurvivalManager::instance();
      PopUp* over = run ? run->gameOverPopUp.get() : nullptr;
      if (over && over->isOpen) return run->score;
      PlayWithThePad(pad, engine().unscaledTime() < 40);
    }
    return -1;
  }();
  ASSERT_GT(score, 0) << "no game over, or nothing scored";
  EXPECT_EQ(g.game.prefs().GetInt("tutorial1Played", 0), 1);
  // At the game over the focus is on its main action; the pad walks to the main menu button.
  g.game.StepSeconds(1);
  EXPECT_EQ(Focused(), "PlayAgain");
  for (int i = 0; i < 6 && Focused() != "Menu"; ++i)
    pad.Press(i % 2 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_EQ(Focused(), "Menu");
  pad.Press(SDL_CONTROLLER_BUTTON_A);
  g.game.StepSeconds(3);
  EXPECT_EQ(engine().activeScene(), kMainMenu);
  EXPECT_EQ(SetupManager::S().lastScore, score);
}

TEST(TutorialPromptWords, EachDeviceHasItsWordsInEveryLanguage) {
  for (const char* language : {"English", "French"}) {
    SCOPED_TRACE(language);
    test::GameFixture game(test::GameFixture::Options().Language(language));
    ASSERT_TRUE(game.Boot());
    std::vector<std::string> seen;
    for (int side : {-1, 1})
      for (InputDevice d : {InputDevice::Touch, InputDevice::Keys, InputDevice::Pad}) {
        const std::string text = Translator::TranslateText(TutorialPrompt::KeyFor(side, d));
        EXPECT_NE(text, "txt_not_found");
        for (const std::string& other : seen) EXPECT_NE(text, other);
        seen.push_back(text);
      }
  }
}

}  // namespace
}  // namespace game

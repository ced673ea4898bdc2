#include "ui/pop_up.h"

#include <gtest/gtest.h>

#include "foundation/input_gate.h"
#include "support/ui_fixture.h"
#include "ui/buy_popup.h"
#include "ui/loading_object.h"
#include "ui/menu_panel.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using uitest::Recorder;

class PopUpTest : public uitest::UiFixture {
 protected:
  GameObject* canvas = nullptr;
  Recorder* screen = nullptr;  // handlers of the screen beneath
  Recorder* dialog = nullptr;  // handlers of the popup's own buttons
  game::PopUp* popup = nullptr;
  engine::CanvasGroup* group = nullptr;
  const Vec2 kUnderConfirm{960, 400};

  template <class P = game::PopUp>
  P& Build() {
    canvas = &Canvas();
    screen = &canvas->AddComponent<Recorder>();
    // A screen button right where the popup's confirm button will be.
    ButtonAt(*canvas, "ScreenButton", kUnderConfirm, *canvas, "Hit");
    auto& root = Box(*canvas, "Popup", {960, 540}, {1920, 1080});
    group = &root.AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0);
    auto& p = root.AddComponent<P>();
    p.canvasGroup = group;
    dialog = &root.AddComponent<Recorder>();
    popup = &p;
    root.SetActive(false);
    return p;
  }
};

TEST_F(PopUpTest, FadesInOnRealTimeWhileGameTimeStandsStill) {
  Build();
  engine.SetTimeScale(0);
  popup->Open();
  EXPECT_TRUE(popup->gameObject().activeSelf());
  EXPECT_TRUE(popup->isOpen);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_TRUE(group->interactable);
  EXPECT_EQ(group->alpha(), 0);  // Open leaves the opacity to the fade
  Frames(1);
  EXPECT_FLOAT_EQ(group->alpha(), 4 * kStep);
  Frames(7);  // 0.25 s of real time in all
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  EXPECT_EQ(engine.time(), 0);
}

TEST_F(PopUpTest, ClosingFadesOutAndHidesOnTheFrameAfterReachingZero) {
  Build();
  popup->Open();
  Frames(8);
  popup->Close();
  EXPECT_FALSE(popup->isOpen);
  EXPECT_FALSE(group->interactable);   // at once
  EXPECT_TRUE(group->blocksRaycasts);  // until the fade ends
  Frames(8);
  EXPECT_EQ(group->alpha(), 0);
  EXPECT_TRUE(popup->gameObject().activeSelf());
  EXPECT_TRUE(group->blocksRaycasts);
  Frames(1);
  EXPECT_FALSE(popup->gameObject().activeSelf());
  EXPECT_FALSE(group->blocksRaycasts);
}

TEST_F(PopUpTest, ReopeningWhileFadingOutReversesFromTheCurrentOpacity) {
  Build();
  popup->Open();
  Frames(8);
  popup->Close();
  Frames(3);
  const float low = group->alpha();
  EXPECT_FLOAT_EQ(low, 1 - 3 * 4 * kStep);
  popup->Open();
  EXPECT_TRUE(group->interactable);
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    EXPECT_TRUE(popup->gameObject().activeSelf());
  }
  EXPECT_FLOAT_EQ(group->alpha(), 1);
}

TEST_F(PopUpTest, ClosingTwiceOrWithoutSoundEndsTheSameWay) {
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    if (!popup) Build();
    popup->Open();
    Frames(8);
    if (way == 0) {
      popup->Close();
      popup->Close();
    } else {
      popup->CloseWithoutSound();
    }
    EXPECT_FALSE(group->interactable);
    Frames(9);
    EXPECT_FALSE(popup->gameObject().activeSelf());
  }
}

TEST_F(PopUpTest, AnOpenPopupAtSceneStartWithIsOpenFalseFadesAwayByItself) {
  Build();
  group->SetAlpha(1);
  popup->gameObject().SetActive(true);
  Frames(9);
  EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST_F(PopUpTest, BlocksThePointerUntilItsFadeOutHasEnded) {
  Build();
  Tap(kUnderConfirm);
  ASSERT_EQ(screen->calls.size(), 1u);  // nothing in the way yet
  popup->Open();
  Tap(kUnderConfirm);
  EXPECT_EQ(screen->calls.size(), 1u);
  popup->Close();
  Tap(kUnderConfirm);  // fading out: still in the way
  EXPECT_EQ(screen->calls.size(), 1u);
  Frames(8);
  ASSERT_FALSE(popup->gameObject().activeSelf());
  Tap(kUnderConfirm);
  EXPECT_EQ(screen->calls.size(), 2u);
}

// The confirm button runs the purchase and closes the popup, as scenes bind it. A second tap
// during the fade-out must do neither again, nor fall through to the screen.
TEST_F(PopUpTest, ADoubleTapOnConfirmRunsItsHandlerOnce) {
  Build();
  auto& confirm =
      ButtonAt(popup->gameObject(), "Confirm", kUnderConfirm, popup->gameObject(), "Add", 5);
  confirm.AddHandler(&popup->gameObject(), "Close");
  popup->Open();
  Frames(8);
  Tap(kUnderConfirm);
  EXPECT_EQ(dialog->total, 5);
  EXPECT_FALSE(popup->isOpen);
  Tap(kUnderConfirm);
  EXPECT_EQ(dialog->total, 5);
  EXPECT_TRUE(screen->calls.empty());
  // A press that began before the close and ends after it does not fire either.
  popup->Open();
  Frames(8);
  engine.input().QueueTouchDown(1, kUnderConfirm);
  Frames(1);
  popup->Close();
  engine.input().QueueTouchUp(1, kUnderConfirm);
  Frames(1);
  EXPECT_EQ(dialog->total, 5);
}

TEST_F(PopUpTest, BuyPopupConfirmsAndCancelsThroughItsButtons) {
  auto& buy = Build<game::BuyPopup>();
  auto& pay = ButtonAt(buy.gameObject(), "PaySouls", {700, 400}, buy.gameObject(), "Add", 100);
  auto& cancel = ButtonAt(buy.gameObject(), "Cancel", {1300, 400}, buy.gameObject(), "Close");
  buy.buttons = {&pay};
  auto& price = engine.CreateObject("Price", &pay.gameObject()).AddComponent<engine::Text>();
  buy.amounts = {&price};
  (void)cancel;

  // Not enough to pay: the screen disables the confirm button before opening.
  buy.buttons[0]->interactable = false;
  buy.amounts[0]->text = "100";
  buy.Open();
  Frames(8);
  Tap({700, 400});
  EXPECT_EQ(dialog->total, 0);
  Tap({1300, 400});
  EXPECT_FALSE(buy.isOpen);
  Frames(9);
  EXPECT_FALSE(buy.gameObject().activeSelf());

  buy.buttons[0]->interactable = true;
  buy.Open();
  Frames(8);
  Tap({700, 400});
  EXPECT_EQ(dialog->total, 100);
  EXPECT_TRUE(buy.isOpen);  // the handler alone does not close it
  EXPECT_TRUE(screen->calls.empty());
}

class MenuPanelTest : public uitest::UiFixture {
 protected:
  game::MenuPanel* panel = nullptr;
  engine::Animator* animator = nullptr;
  void SetUp() override {
    auto& o = engine.CreateObject("Panel");
    animator = &o.AddComponent<engine::Animator>();
    animator->AddState("Open", {});
    animator->AddState("Close", {});
    panel = &o.AddComponent<game::MenuPanel>();
    panel->animator = animator;
    Frames(1);
  }
};

TEST_F(MenuPanelTest, OpensAfterTwoThirdsOfASecondOfGameTime) {
  panel->Open();
  EXPECT_FALSE(panel->isOpen);
  Frames(21);  // 0.656 s
  EXPECT_FALSE(panel->isOpen);
  EXPECT_EQ(animator->playCount(), 0);
  Frames(1);  // 0.6875 s
  EXPECT_TRUE(panel->isOpen);
  EXPECT_EQ(animator->currentState(), "Open");

  // Game time drives the delay: paused, the panel waits.
  panel->Close();
  EXPECT_EQ(animator->currentState(), "Close");
  EXPECT_FALSE(panel->isOpen);
  engine.SetTimeScale(0);
  panel->Open();
  Frames(64);
  EXPECT_FALSE(panel->isOpen);
  engine.SetTimeScale(1);
  Frames(22);
  EXPECT_TRUE(panel->isOpen);
}

TEST_F(MenuPanelTest, ACloseDuringTheDelayDoesNotCancelTheOpening) {
  panel->Open();
  Frames(5);
  panel->Open();  // twice within the delay: two openings
  panel->Close();
  EXPECT_EQ(animator->currentState(), "Close");
  Frames(30);
  EXPECT_TRUE(panel->isOpen);
  EXPECT_EQ(animator->currentState(), "Open");
  EXPECT_EQ(animator->playCount(), 3);  // Close, then Open twice
}

TEST_F(PopUpTest, LoadingObjectHidesItselfTenSecondsAfterItWasLastShown) {
  auto& o = engine.CreateObject("Loading");
  o.AddComponent<game::LoadingObject>();
  Frames(4 * 32);
  o.SetActive(false);  // the answer came at 4 s
  Frames(32);
  o.SetActive(true);  // a new request at 5 s
  Frames(9 * 32 + 31);
  EXPECT_TRUE(o.activeSelf());  // 6 s after the first showing's deadline, still up
  Frames(2);
  EXPECT_FALSE(o.activeSelf());  // 10 s after the second showing
  EXPECT_NEAR(engine.time(), 15, 2 * kStep);

  // Closed by hand, it does not close itself later either.
  o.SetActive(true);
  Frames(32);
  o.GetComponent<game::LoadingObject>()->Close();
  EXPECT_FALSE(o.activeSelf());
  EXPECT_FALSE(o.GetComponent<game::LoadingObject>()->IsInvoking("Close"));
}

}  // namespace

namespace {

TEST_F(PopUpTest, OpenAndCloseHandTheirClipsToTheSourceAndNeverPlayIt) {
  Build();
  auto& source = popup->gameObject().AddComponent<engine::AudioSource>();
  popup->audioSource = &source;
  popup->openClip = engine::AudioClip::LengthOnly("open", 0.2);
  popup->closeClip = engine::AudioClip::LengthOnly("close", 0.2);
  popup->Open();
  EXPECT_EQ(source.clip(), popup->openClip);
  EXPECT_FALSE(source.isPlaying());
  popup->CloseWithoutSound();
  EXPECT_EQ(source.clip(), popup->openClip);  // the quiet close leaves the source alone
  popup->Open();
  popup->Close();
  EXPECT_EQ(source.clip(), popup->closeClip);
  EXPECT_FALSE(source.isPlaying());
}

}  // namespace

namespace {

// A dialog holds the fight's input from its opening until its fade-out has ended; the HUD kind
// of popup never does.
TEST_F(PopUpTest, ADialogHoldsTheFightsInputUntilItIsHidden) {
  for (const bool blocks : {true, false}) {
    SCOPED_TRACE(blocks);
    Build();
    popup->blocksFightInput = blocks;
    EXPECT_FALSE(game::InputGate::Held());
    popup->Open();
    EXPECT_EQ(game::InputGate::Held(), blocks);
    Frames(8);
    popup->Close();
    Frames(8);
    EXPECT_EQ(game::InputGate::Held(), blocks) << "still fading out";
    Frames(1);
    ASSERT_FALSE(popup->gameObject().activeSelf());
    EXPECT_FALSE(game::InputGate::Held());
    popup->Open();
    EXPECT_EQ(game::InputGate::Held(), blocks);
    engine.Destroy(popup->gameObject());
    Frames(1);
    EXPECT_FALSE(game::InputGate::Held()) << "a destroyed popup holds nothing";
  }
}

// Switched off while shown, a popup cannot fade any more; it must not stay behind as a dead
// panel that takes every press and answers none.
TEST_F(PopUpTest, SwitchedOffWhileShownItHidesAtOnce) {
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing);
    Build();
    popup->Open();
    Frames(8);
    if (closing) popup->Close();
    Frames(2);
    popup->SetEnabled(false);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    EXPECT_FALSE(popup->isOpen);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(game::InputGate::Held());
    const size_t before = screen->calls.size();
    Tap(kUnderConfirm);
    EXPECT_EQ(screen->calls.size(), before + 1) << "the screen beneath answers again";
    engine.Destroy(*canvas);
    Frames(1);
  }
}

}  // namespace

// The focus of a pointer-less device: where it starts, how the d-pad's directions move it,
// how a dialog keeps it inside, what pressing it does, and the ring that shows it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw_system.h"
#include "engine/render_device.h"
#include "engine/window.h"
#include "support/ui_fixture.h"

namespace {

using engine::Button;
using engine::UiSystem;
using engine::Vec2;

const Vec2 kLeft{-1, 0}, kRight{1, 0}, kUp{0, 1}, kDown{0, -1};

// Four buttons in a square on the left and one big one on the right, a little below the top
// row: the big one is the screen's main action.
class FocusTest : public uitest::UiFixture {
 protected:
  engine::GameObject& canvas = Canvas();
  engine::GameObject& target = engine.CreateObject("Target");
  uitest::Recorder& recorder = target.AddComponent<uitest::Recorder>();
  Button& a = ButtonAt(canvas, "A", {300, 800}, target, "Pick", std::string("A"));
  Button& b = ButtonAt(canvas, "B", {700, 800}, target, "Pick", std::string("B"));
  Button& c = ButtonAt(canvas, "C", {300, 400}, target, "Pick", std::string("C"));
  Button& d = ButtonAt(canvas, "D", {700, 400}, target, "Pick", std::string("D"));
  Button& main = Big();

  Button& Big() {
    Button& big = ButtonAt(canvas, "Main", {1100, 650}, target, "Pick", std::string("Main"));
    big.gameObject().GetComponent<engine::RectTransform>()->size = {400, 160};
    return big;
  }
  std::string Focused() {
    Button* f = UiSystem::FocusedButton(engine);
    return f ? f->gameObject().name() : "none";
  }
};

TEST_F(FocusTest, StartsOnTheBiggestButtonAndWalksTheNearestWayInEachDirection) {
  EXPECT_EQ(Focused(), "none");
  // The first press only brings the focus out.
  EXPECT_TRUE(UiSystem::MoveFocus(engine, kLeft));
  EXPECT_EQ(Focused(), "Main");
  EXPECT_TRUE(main.focused());
  struct Move {
    Vec2 direction;
    const char* expected;
  };
  const Move moves[] = {
      {kLeft, "B"},  // the nearer of the two in the next column, the one level with it
      {kLeft, "A"},     {kLeft, "A"},  // nothing further left: the focus stays
      {kDown, "C"},     {kRight, "D"}, {kUp, "B"},
      {kRight, "Main"}, {kDown, "D"},  // down and to the left is the only way down
  };
  for (const Move& m : moves) {
    UiSystem::MoveFocus(engine, m.direction);
    EXPECT_EQ(Focused(), m.expected);
  }
  EXPECT_FALSE(main.focused());
  EXPECT_TRUE(d.focused());
}

TEST_F(FocusTest, PressingClicksTheFocusedButtonInTheNextFrameAndSkipsDisabledOnes) {
  EXPECT_FALSE(UiSystem::PressFocused(engine));  // no focus, nothing pressed
  b.interactable = false;
  UiSystem::ShowFocus(engine, true);
  Frames(1);
  UiSystem::MoveFocus(engine, kLeft);
  EXPECT_EQ(Focused(), "D");  // B does not respond: the next nearest that way
  EXPECT_TRUE(UiSystem::PressFocused(engine));
  EXPECT_TRUE(recorder.calls.empty());
  Frames(1);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"Pick D"});
  UiSystem::ShowFocus(engine, false);
  EXPECT_EQ(Focused(), "none");
  EXPECT_FALSE(d.focused());
  EXPECT_FALSE(UiSystem::PressFocused(engine));
}

TEST_F(FocusTest, ADialogKeepsTheFocusInsideAndGivesItBackWhenItCloses) {
  UiSystem::ShowFocus(engine, true);
  Frames(1);
  UiSystem::MoveFocus(engine, kLeft);
  EXPECT_EQ(Focused(), "B");
  // A dialog over the whole screen with its own two buttons.
  auto& dialog = Box(canvas, "Dialog", {960, 540}, {1920, 1080});
  dialog.AddComponent<engine::CanvasGroup>();
  dialog.AddComponent<engine::UiImage>();
  ButtonAt(dialog, "Yes", {760, 300}, target, "Pick", std::string("Yes"));
  ButtonAt(dialog, "No", {1160, 300}, target, "Pick", std::string("No"));
  Frames(1);
  EXPECT_EQ(Focused(), "Yes");  // equal sizes: the one nearer the middle, then the first
  for (Vec2 way : {kUp, kLeft, kDown}) {
    UiSystem::MoveFocus(engine, way);
    EXPECT_EQ(Focused(), "Yes");
  }
  UiSystem::MoveFocus(engine, kRight);
  EXPECT_EQ(Focused(), "No");
  dialog.SetActive(false);
  Frames(1);
  EXPECT_EQ(Focused(), "Main");
}

TEST_F(FocusTest, ARingShowsTheFocusedButtonOnTheScreen) {
  engine::WindowConfig config;
  config.backend = engine::WindowBackend::Offscreen;
  auto window = engine::OpenWindow(config);
  ASSERT_NE(window, nullptr);
  auto device = window->CreateRenderDevice({});
  ASSERT_NE(device, nullptr);
  const engine::Color ring{1, 0, 1, 1};
  UiSystem::SetFocusRing(engine, ring, 6);
  auto pixelLeftOfMain = [&] {
    device->BeginFrame(engine::Color{0, 0, 0, 1});
    engine::DrawSystem::Draw(engine, *device);
    auto image = device->ReadPixels();
    device->EndFrame();
    EXPECT_TRUE(image.has_value());
    // The ring runs 9 px outside the button's left edge (900), at its middle height.
    const Vec2 p = device->CurrentLetterbox().DesignToOutput({900 - 9, 650});
    return image ? image->At(static_cast<int>(p.x), static_cast<int>(p.y)) : engine::Color{};
  };
  const engine::Color before = pixelLeftOfMain();
  EXPECT_LT(before.g + before.r, 0.2f);
  UiSystem::ShowFocus(engine, true);
  Frames(1);
  const engine::Color shown = pixelLeftOfMain();
  EXPECT_GT(shown.r, 0.8f);
  EXPECT_LT(shown.g, 0.2f);
  EXPECT_GT(shown.b, 0.8f);
  UiSystem::ShowFocus(engine, false);
  const engine::Color hidden = pixelLeftOfMain();
  EXPECT_LT(hidden.r, 0.2f);
}

}  // namespace

/*
 * Checks where interface rectangles land on a 1920 × 1080 screen and which object a press there
 * reaches. The layout tests ask UiSystem::NodeOf for an object's rectangle, matrix and group
 * values, and compare them in screen pixels. The pointer tests queue touches or taps, let a frame
 * consume them, and read the calls that the buttons' handlers left in a Recorder. Text fields are
 * covered too: they take typed text through the focus or directly.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "engine/utf8.h"
#include "support/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vec2;
using uitest::Recorder;

class UiLayoutTest : public uitest::UiFixture {};

// Maps two opposite corners of the node's rectangle to the screen, with y growing upwards. Two
// corners are enough for moving and scaling, which is all these tests do; a rotated node would
// need all four.
Rect ScreenRect(const engine::UiNode& n) {
  Vec2 lo = n.matrix.Apply({n.rect.x, n.rect.y});
  Vec2 hi = n.matrix.Apply({n.rect.Right(), n.rect.Top()});
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The low corner is the anchor point plus the position, minus pivot times size: for the centre
// case 960 - 0.5 * 200 = 860 and 540 - 0.5 * 100 = 490. Where the two anchors differ, the size is
// added to the span between them, so -40 on a 1920 span gives a width of 1880 with 20 left on
// either side.
TEST_F(UiLayoutTest, AnchorsPivotsAndStretchPlaceRectangles) {
  auto& canvas = Canvas();
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, size, position;
    Rect expected;
  } cases[] = {
      {"centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {200, 100},
       {0, 0},
       {860, 490, 200, 100}},
      {"upper right corner", {1, 1}, {1, 1}, {1, 1}, {300, 50}, {-10, -20}, {1610, 1010, 300, 50}},
      {"lower left, offset", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {5, 7}, {5, 7, 10, 10}},
      {"stretched with inset",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-40, -40},
       {0, 0},
       {20, 20, 1880, 1040}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 120}, {0, 0}, {0, 960, 1920, 120}},
  };
  for (const Case& c : cases) {
    auto& o = engine.CreateObject(c.name, &canvas);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.size = c.size;
    rt.SetAnchoredPosition(c.position);
    // No frame has run since the object was made: NodeOf works from the current transforms.
    auto node = engine::UiSystem::NodeOf(engine, o);
    ASSERT_TRUE(node) << c.name;
    EXPECT_EQ(ScreenRect(*node), c.expected) << c.name;
  }
}

TEST_F(UiLayoutTest, ChildrenFollowTheirParentsRectangleAndScale) {
  auto& canvas = Canvas();
  auto& panel = Box(canvas, "panel", {960, 540}, {800, 400});
  auto& corner = engine.CreateObject("corner", &panel);
  auto& rt = corner.AddComponent<RectTransform>();
  // The panel covers x 560 to 1360 and y 340 to 740, so its lower right corner is (1360, 340).
  // With the pivot in the same corner, the child reaches 100 to the left and 50 up from there.
  rt.SetAnchor({1, 0});
  rt.pivot = {1, 0};
  rt.size = {100, 50};
  EXPECT_EQ(ScreenRect(*engine::UiSystem::NodeOf(engine, corner)), (Rect{1260, 340, 100, 50}));
  // The panel pops to half size about its own centre; the child comes along.
  panel.transform().localScale = {0.5f, 0.5f, 1};
  // The panel now covers 760 to 1160 by 440 to 640. The child keeps its lower right corner on the
  // panel's and is halved as well, so it starts at 1160 - 50 = 1110.
  EXPECT_EQ(ScreenRect(*engine::UiSystem::NodeOf(engine, corner)), (Rect{1110, 440, 50, 25}));
  // A hidden parent hides its subtree from layout.
  panel.SetActive(false);
  EXPECT_FALSE(engine::UiSystem::NodeOf(engine, corner));
}

// The interface scale lays a canvas out in a smaller screen and draws it larger: a corner stays
// a corner, a screen-wide layer still covers the screen, presses follow what is drawn, and a
// canvas that does not follow the scale is left alone.
TEST_F(UiLayoutTest, TheInterfaceScaleGrowsEveryPartAboutTheEdgeItIsAnchoredTo) {
  auto& canvas = Canvas();
  auto& layer = engine.CreateObject("layer", &canvas);
  layer.AddComponent<RectTransform>().Stretch();
  auto& corner = engine.CreateObject("corner", &layer);
  auto& rt = corner.AddComponent<RectTransform>();
  rt.SetAnchor({1, 0});
  rt.pivot = {1, 0};
  rt.size = {100, 50};
  rt.SetAnchoredPosition({-20, 10});
  auto& fixed = Canvas();
  // This second canvas is the control: its box must stay at the same pixels whatever the scale is.
  fixed.GetComponent<engine::Canvas>()->followsInterfaceScale = false;
  auto& unscaled = Box(fixed, "unscaled", {100, 100}, {100, 50});
  auto& target = engine.CreateObject("target");
  auto& recorder = target.AddComponent<Recorder>();
  auto& button = engine.CreateObject("button", &layer);
  auto& brt = button.AddComponent<RectTransform>();
  brt.SetAnchor({0, 1});
  brt.pivot = {0, 1};
  brt.size = {200, 100};
  button.AddComponent<engine::UiImage>();
  button.AddComponent<engine::Button>().AddHandler(&target, "Hit");

  // At 1.5 the canvas is laid out in 1280 × 720 units. The corner's right edge is at 1280 - 20 =
  // 1260 and its left at 1160, which is drawn at 1740; its offset of 10 from the bottom becomes
  // 15.
  engine::UiSystem::SetInterfaceScale(engine, 1.5f);
  EXPECT_EQ(ScreenRect(*engine::UiSystem::NodeOf(engine, layer)), (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(ScreenRect(*engine::UiSystem::NodeOf(engine, corner)), (Rect{1920 - 180, 15, 150, 75}));
  EXPECT_EQ(ScreenRect(*engine::UiSystem::NodeOf(engine, unscaled)), (Rect{50, 75, 100, 50}));
  // Beyond the button's designed rectangle but inside the drawn one.
  Tap({250, 1080 - 120});
  // The button hangs from the upper left corner and is drawn 300 × 150, so 250 across and 120 down
  // hits it. At 200 × 100 the same point misses in both directions, which is why the later tap
  // leaves the count at one.
  EXPECT_EQ(recorder.calls.size(), 1u);

  engine::UiSystem::SetInterfaceScale(engine, 1);
  EXPECT_EQ(ScreenRect(*engine::UiSystem::NodeOf(engine, corner)), (Rect{1800, 10, 100, 50}));
  Tap({250, 1080 - 120});
  EXPECT_EQ(recorder.calls.size(), 1u) << "back at its designed size";
  for (float bad : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
    engine::UiSystem::SetInterfaceScale(engine, bad);
    const float held = engine::UiSystem::InterfaceScale(engine);
    // Comparisons with NaN are false, so a stored NaN fails here as surely as a value out of
    // range.
    EXPECT_TRUE(held >= 0.25f && held <= 4) << bad;
  }
}

// Covers two settings of a rectangle: whenScaled, a second placement that takes over when the
// interface is enlarged, and keepInsideMargin, which first moves the rectangle inside its parent
// and shrinks it if it is too large to fit.
TEST_F(UiLayoutTest, APlacementForALargerInterfaceAndAHoldToTheParent) {
  auto& canvas = Canvas();
  auto& panel = Box(canvas, "panel", {960, 540}, {1000, 900});
  auto& rt = *panel.GetComponent<RectTransform>();
  rt.keepInsideMargin = 10;
  RectTransform::Placement larger;
  larger.anchorMin = larger.anchorMax = {1, 1};
  larger.pivot = {1, 1};
  larger.size = {600, 300};
  larger.position = {-40, -40};
  auto& moved = Box(canvas, "moved", {100, 100}, {100, 100});
  moved.GetComponent<RectTransform>()->whenScaled = larger;

  // At the designed size a rectangle that lies inside is untouched, and the other placement is
  // not used.
  EXPECT_EQ(ScreenRect(*engine::UiSystem::NodeOf(engine, panel)), (Rect{460, 90, 1000, 900}));
  EXPECT_EQ(ScreenRect(*engine::UiSystem::NodeOf(engine, moved)), (Rect{50, 50, 100, 100}));

  engine::UiSystem::SetInterfaceScale(engine, 2);  // a 960 × 540 screen drawn twice as large
  const Rect fitted = ScreenRect(*engine::UiSystem::NodeOf(engine, panel));
  // The margin leaves 940 × 520 units for a 1000 × 900 panel. Height is the tighter limit, so both
  // sides shrink by 520 / 900: about 578 × 520 units, drawn as 1156 × 1040 pixels.
  EXPECT_NEAR(fitted.h, (540 - 20) * 2, 0.01f) << "as tall as fits, 10 in from the edges";
  EXPECT_NEAR(fitted.w, fitted.h * 1000 / 900, 0.01f) << "in proportion";
  EXPECT_GE(fitted.x, 20 - 0.01f);
  EXPECT_LE(fitted.Right(), 1920 - 20 + 0.01f);
  EXPECT_NEAR(fitted.y, 20, 0.01f);
  // In units the right edge is 960 - 40 = 920 and the left 920 - 600 = 320, drawn at 640. The same
  // sum upwards gives 540 - 40 - 300 = 200, drawn at 400.
  EXPECT_EQ(ScreenRect(*engine::UiSystem::NodeOf(engine, moved)),
            (Rect{1920 - 80 - 1200, 1080 - 80 - 600, 1200, 600}));

  // One that sticks out is moved back in at its size.
  rt.SetAnchoredPosition({100, 100});
  // Centred on (100, 100), the panel would start at x = 0, inside the margin. It moves right to 10
  // units, drawn at 20, while y = 50 already clears the margin and is only doubled to 100.
  rt.size = {200, 100};
  EXPECT_EQ(ScreenRect(*engine::UiSystem::NodeOf(engine, panel)), (Rect{20, 100, 400, 200}));
}

// Alpha multiplies down the hierarchy, 0.5 * 0.5 = 0.25, and one parent group that is not
// interactable turns off everything below it. A group with ignoreParentGroups starts afresh from
// its own values, so the inner one returns to 0.5 and responds again.
TEST_F(UiLayoutTest, GroupValuesCombineDownTheHierarchy) {
  auto& canvas = Canvas();
  auto& outer = Box(canvas, "outer", {960, 540}, {400, 400});
  auto& g1 = outer.AddComponent<engine::CanvasGroup>();
  g1.SetAlpha(0.5f);
  auto& inner = Box(outer, "inner", {200, 200}, {100, 100});
  auto& g2 = inner.AddComponent<engine::CanvasGroup>();
  g2.SetAlpha(0.5f);
  g1.interactable = false;
  auto n = engine::UiSystem::NodeOf(engine, inner);
  EXPECT_FLOAT_EQ(n->alpha, 0.25f);
  EXPECT_FALSE(n->interactable);
  EXPECT_TRUE(n->blocksRaycasts);
  g2.ignoreParentGroups = true;
  n = engine::UiSystem::NodeOf(engine, inner);
  EXPECT_FLOAT_EQ(n->alpha, 0.5f);
  EXPECT_TRUE(n->interactable);
  g1.SetAlpha(7);  // opacity is kept within 0 and 1
  EXPECT_EQ(g1.alpha(), 1);
  g1.SetAlpha(-1);
  EXPECT_EQ(g1.alpha(), 0);
}

// One button, "Under", lies at kAt, and its handler is the Recorder on the canvas itself. Objects
// added to the canvas later are drawn above it, which the covering tests rely on.
class UiPointerTest : public uitest::UiFixture {
 protected:
  GameObject* canvas = nullptr;
  Recorder* rec = nullptr;
  engine::Button* button = nullptr;
  const Vec2 kAt{600, 300};
  void SetUp() override {
    canvas = &Canvas();
    rec = &canvas->AddComponent<Recorder>();
    button = &ButtonAt(*canvas, "Under", kAt, *canvas, "Hit");
  }
  // A full-screen cover drawn above the button, with a group and optionally a backdrop image.
  engine::CanvasGroup& Cover(bool withImage, int sortingOrder = 0) {
    // Order 0 puts the cover on the button's own canvas, as a later sibling and so above it. Any
    // other order makes a canvas of its own, above or below according to the sign.
    GameObject& parent = sortingOrder ? Canvas(sortingOrder) : *canvas;
    auto& cover = Box(parent, "Cover", {960, 540}, {1920, 1080});
    if (withImage) cover.AddComponent<engine::UiImage>();
    return cover.AddComponent<engine::CanvasGroup>();
  }
};

TEST_F(UiPointerTest, AButtonFiresOnReleaseOverItOnly) {
  // Touches are only queued here; the next frame delivers them. The handler waits for the release,
  // so a finger can still slide off to cancel.
  engine.input().QueueTouchDown(1, kAt);
  Frames(1);
  EXPECT_TRUE(button->pressed());
  EXPECT_TRUE(rec->calls.empty());
  engine.input().QueueTouchMove(1, {1500, 900});
  Frames(1);
  EXPECT_FALSE(button->pressed());  // slid off: the held look goes
  engine.input().QueueTouchUp(1, {1500, 900});
  Frames(1);
  EXPECT_TRUE(rec->calls.empty());
  Tap(kAt);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Hit"}));
  Tap({kAt.x + 101, kAt.y});  // just outside its 200 px width
  EXPECT_EQ(rec->calls.size(), 1u);
}

TEST_F(UiPointerTest, AResponsiveButtonUnderARestingMouseShowsItsHoverLook) {
  // ApplyLook writes the chosen picture and tint into this image, so the image is what the test
  // reads back.
  auto& image = *button->gameObject().GetComponent<engine::UiImage>();
  image.picture = "Graphics/UI/Button";
  button->hoveredPicture = "Graphics/UI/ButtonHover";
  button->hoveredColor = engine::Color{1, 0.9f, 0.8f, 1};
  auto look = [&] {
    button->ApplyLook();
    return image.picture;
  };
  const struct {
    const char* name;
    std::optional<Vec2> mouse;
    bool held, interactable, hovered;
  } cases[] = {
      {"resting over it", kAt, false, true, true},
      {"resting beside it", Vec2{kAt.x + 150, kAt.y}, false, true, false},
      {"gone from the window", std::nullopt, false, true, false},
      {"held down: the pressed look instead", kAt, true, true, false},
      {"not responding", kAt, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    button->interactable = c.interactable;
    // The mouse position is separate from touches: nullopt means that no mouse is over the window,
    // and the held case needs both a resting mouse and a press.
    engine.input().SetHover(c.mouse);
    if (c.held) engine.input().QueueTouchDown(1, kAt);
    Frames(1);
    EXPECT_EQ(button->hovered(), c.hovered);
    EXPECT_EQ(look(), c.hovered ? "Graphics/UI/ButtonHover" : std::string("Graphics/UI/Button"));
    // Compares two truths: the tint must be the hover colour when hovered, and must not be when
    // not.
    EXPECT_EQ(image.stateTint == button->hoveredColor, c.hovered);
    if (c.held) {
      // Releasing away from the button ends the press without a click, so that the next case does
      // not begin with the button held.
      engine.input().QueueTouchUp(1, {1500, 900});
      Frames(1);
    }
  }
}

// A press stops at the topmost thing that blocks it. A blocking group covers its whole rectangle
// even without a graphic, and still stops presses when it is not interactable. With blocksRaycasts
// off, even a full backdrop lets them through.
TEST_F(UiPointerTest, WhatLiesAboveDecidesWhetherThePressGetsThrough) {
  struct Case {
    const char* name;
    bool withImage, blocks, interactable;
    int sortingOrder;
    bool reaches;
  } cases[] = {
      {"blocking group, no graphic", false, true, true, 0, false},
      {"blocking group with a backdrop", true, true, true, 0, false},
      {"group that lets input through", true, false, true, 0, true},
      {"non-interactable but blocking (a closing popup)", true, true, false, 0, false},
      {"blocking group on a later canvas", false, true, true, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& group = Cover(c.withImage, c.sortingOrder);
    group.blocksRaycasts = c.blocks;
    group.interactable = c.interactable;
    rec->calls.clear();
    Tap(kAt);
    EXPECT_EQ(rec->calls.size(), c.reaches ? 1u : 0u);
    // A blocking cover left in place would also swallow the next case's tap.
    engine.Destroy(group.gameObject());
    Frames(1);
  }
  // A canvas drawn below the button's one does not cover it.
  auto& under = Cover(true, -3);
  (void)under;
  rec->calls.clear();
  Tap(kAt);
  EXPECT_EQ(rec->calls.size(), 1u);
}

// A disabled button still catches the press, so a tap never falls through to something hidden
// beneath it. Once enabled, only the upper button runs, never both.
TEST_F(UiPointerTest, AButtonThatDoesNotRespondSwallowsThePress) {
  auto& over = ButtonAt(*canvas, "Over", kAt, *canvas, "Add", 1);
  over.interactable = false;
  Tap(kAt);
  EXPECT_TRUE(rec->calls.empty());  // neither the disabled one nor the one beneath
  over.interactable = true;
  Tap(kAt);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Add 1"}));
  // A label on the button takes no press of its own; a child graphic passes it to the button.
  auto& label = Box(over.gameObject(), "Label", {100, 40}, {150, 40});
  label.AddComponent<engine::Text>().text = "OK";
  label.AddComponent<engine::UiImage>();
  Tap(kAt);
  EXPECT_EQ(rec->calls.size(), 2u);
  // Scaled to nothing (the start of a pop), it cannot be hit.
  over.gameObject().transform().localScale = {0, 0, 1};
  // With no area left, neither the button nor its label catches the tap, and it reaches "Under"
  // below.
  Tap(kAt);
  EXPECT_EQ(rec->calls.back(), "Hit");
}

TEST_F(UiPointerTest, HandlersRunInOrderWithTheClickSoundFirst) {
  std::vector<std::string> journal;
  // The hook runs once for each click, not once for each handler: three handlers leave one journal
  // entry. It holds the journal by reference, so clicks must end before this test does.
  engine::Button::SetClickSoundHook(
      engine, [&](engine::Button& b) { journal.push_back("click " + b.gameObject().name()); });
  button->AddHandler(canvas, "Add", 2);
  // A handler naming a method the target lacks is logged, and the other two still run.
  button->AddHandler(canvas, "Missing");
  Tap(kAt);
  EXPECT_EQ(journal, (std::vector<std::string>{"click Under"}));
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Hit", "Add 2"}));
  EXPECT_TRUE(engine.log().Contains("has no method Missing"));
}

TEST_F(UiPointerTest, ClickLookupFindsTheFirstRespondingButtonByHandlerAndArgument) {
  ButtonAt(*canvas, "Tier2", {900, 300}, *canvas, "Add", 2);
  ButtonAt(*canvas, "Half", {1200, 300}, *canvas, "Add", 1.5f);
  auto& hidden = ButtonAt(*canvas, "Hidden", {1500, 300}, *canvas, "Pick", std::string("x"));
  hidden.gameObject().SetActive(false);
  ButtonAt(*canvas, "Daily", {300, 700}, *canvas, "Pick", std::string("daily"));
  auto& off = ButtonAt(*canvas, "Off", {600, 700}, *canvas, "Pick", std::string("off"));
  off.interactable = false;

  // Without an argument the first responding button with that method matches, whatever it is bound
  // to. With one, the bound value's text must be equal, so 1.5f is found as "1.5". Hidden and
  // disabled buttons are passed over.
  struct Case {
    const char* method;
    std::optional<std::string_view> arg;
    const char* found;  // nullptr: no match
  } cases[] = {
      {"Hit", std::nullopt, "Under"},
      {"Add", std::nullopt, "Tier2"},
      {"Add", "2", "Tier2"},
      {"Add", "1.5", "Half"},
      {"Add", "3", nullptr},
      {"Pick", "daily", "Daily"},
      {"Pick", "x", nullptr},
      {"Pick", "off", nullptr},
      {"Nothing", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.arg.value_or("-")));
    engine::Button* b = engine::UiSystem::FindByHandler(engine, c.method, c.arg);
    if (c.found) {
      ASSERT_TRUE(b) << c.found;
      EXPECT_EQ(b->gameObject().name(), c.found);
    } else {
      EXPECT_EQ(b, nullptr);
    }
    // A successful click is only queued. The return value says whether a button was found, not
    // that its handlers have run.
    EXPECT_EQ(engine::UiSystem::ClickByHandler(engine, c.method, c.arg), c.found != nullptr);
  }
  // Queued clicks run in the next frame, through the handlers.
  EXPECT_TRUE(rec->calls.empty());
  Frames(1);
  // Tier2 was found twice, with and without an argument, and both clicks run. Half's 1.5 reaches
  // the Recorder's method as 1.
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Hit", "Add 2", "Add 2", "Add 1", "Pick daily"}));
}

// An empty argument gives empty text, and whole floats lose their decimals. These texts are what
// the lookup by handler compares with.
TEST(ButtonArgumentText, WritesBoundArgumentsAsTheDriverTypesThem) {
  struct Case {
    std::any value;
    const char* text;
  } cases[] = {{{}, ""},          {7, "7"},         {-3, "-3"},
               {2.0f, "2"},       {0.25f, "0.25"},  {1.5, "1.5"},
               {true, "true"},    {false, "false"}, {std::string("daily"), "daily"},
               {"const", "const"}};
  for (const Case& c : cases) EXPECT_EQ(engine::Button::ArgumentText(c.value), c.text);
}

TEST_F(UiPointerTest, TextFieldsTakeFocusTypedTextAndALimit) {
  auto& fieldObj = Box(*canvas, "Name", {960, 800}, {600, 90});
  fieldObj.AddComponent<engine::UiImage>();
  auto& shown = engine.CreateObject("Shown", &fieldObj).AddComponent<engine::Text>();
  auto& hint = engine.CreateObject("Hint", &fieldObj).AddComponent<engine::Text>();
  auto& field = fieldObj.AddComponent<engine::TextInputField>();
  field.textComponent = &shown;
  field.placeholder = &hint;
  field.characterLimit = 5;
  std::vector<bool> platform;  // what the window is asked to do with its text input
  engine::UiSystem::SetTextInputHook(engine, [&](bool on) { platform.push_back(on); });
  // Text typed without a focused field is not kept for the field that gains the focus next.
  engine::UiSystem::TypeText(engine, "lost");  // nothing focused: dropped
  EXPECT_EQ(field.value(), "");
  Tap({960, 800});
  ASSERT_TRUE(field.focused());
  EXPECT_FALSE(hint.gameObject().activeSelf());
  engine::UiSystem::TypeText(engine, "Zoé");
  // The tab is dropped, "l" and "é" fill the fourth and fifth places, and "!" is over the limit.
  engine::UiSystem::TypeText(engine, "\tlé!");
  EXPECT_EQ(field.value(), "Zoélé");  // five characters, accents count as one
  EXPECT_EQ(shown.text, "Zoélé");     // exactly what was typed: no caret in the text
  // Removes a whole character: "é" takes two bytes in UTF-8, and dropping only one would leave a
  // broken sequence.
  engine::UiSystem::Backspace(engine);
  EXPECT_EQ(field.value(), "Zoél");
  engine::UiSystem::Backspace(engine);
  EXPECT_EQ(field.value(), "Zoé");
  Tap({100, 100});  // elsewhere: the entry ends
  EXPECT_FALSE(field.focused());
  EXPECT_EQ(engine::UiSystem::FocusedField(engine), nullptr);
  // The hook hears of the focus starting and ending once each; typing and deleting do not call it.
  EXPECT_EQ(platform, (std::vector<bool>{true, false}));
}

TEST_F(UiPointerTest, TextFieldsDropBytesThatAreNotUtf8) {
  auto& field = Box(*canvas, "Name", {960, 800}, {600, 90}).AddComponent<engine::TextInputField>();
  // The last case is split into two literals because a hex escape takes every hex digit that
  // follows: "\xFEcdef" would be read as a single escape.
  field.characterLimit = 4;
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"\x80Zo", "Zo"},                              // a stray continuation byte
      {"Zo\xC3", "Zo"},                              // a sequence cut short
      {"\xC0\xAFx", "x"},                            // an overlong '/'
      {"\xED\xA0\x80y", "y"},                        // a surrogate
      {"\xC3\xA9\xBF\xC3\xA9", "\xC3\xA9\xC3\xA9"},  // é, a stray byte, é
      {"ab\xFF\xFE"
       "cdef",
       "abcd"},  // dropped bytes do not count towards the limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    // The field is shared by the cases, and text left over would use up its limit of four. Type
    // goes straight to the field, so no focus is needed.
    field.SetValue("");
    field.Type(c.typed);
    EXPECT_EQ(field.value(), c.kept);
    EXPECT_TRUE(engine::IsValidUtf8(field.value()));
  }
}

}  // namespace

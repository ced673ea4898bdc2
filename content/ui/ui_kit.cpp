/*
 * Builds interface objects in code: a builder creates a scene object under its parent, positions
 * it with a RectTransform, attaches an image, text or button component and hands that component
 * back for further adjustment. Larger builders stack the smaller ones, so a button is a picture
 * with a handler and a label child. Text gets its look first and its individual overrides after.
 * Popups come in two halves: BuildPopupParts makes the objects, the caller adds the popup
 * component to the root, and FinishPopup connects the two. Nothing is kept here between calls; the
 * results live in the scene.
 */
#include "content/ui/ui_kit.h"

#include <algorithm>
#include <cmath>

#include "foundation/setup_manager.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr float kFrameMargin = 16;
// Only the whole-screen test in BuildPopupParts compares against this size.
constexpr Vec2 kDesignScreen{1920, 1080};

// Turns its object on real time: the waiting indicator spins while the game is paused too.
class UiSpinner : public engine::Component {
 public:
  // A full turn takes 1.2 s at 300 degrees a second; the sign sets the direction.
  float degreesPerSecond = -300;
  void OnUpdate() override {
    auto& r = transform().localRotation;
    // fmod keeps the angle between -360 and 360, so it doesn't grow and lose float precision
    // however long the indicator turns. The sign is kept: -365 becomes -5.
    r = std::fmod(r + degreesPerSecond * engine().unscaledDeltaTime(), 360.0f);
  }
};

// Adds a RectTransform without looking for one, so it is meant for an object just created;
// UiPlaceWhenScaled and UiKeepInside, which take finished objects, look first. A filling place
// returns early and uses only the pivot.
engine::RectTransform& Place(GameObject& o, const UiPlace& place) {
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.pivot = place.pivot;
  if (place.fill) {
    rt.Stretch();
    return rt;
  }
  rt.SetAnchor(place.anchor);
  rt.size = place.size;
  rt.SetAnchoredPosition(place.position);
  return rt;
}

// Fills the parent, `left`, `right`, `bottom` and `top` pixels in from its edges.
engine::RectTransform& PlaceInset(GameObject& o, float left, float right, float bottom, float top) {
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.pivot = {0.5f, 0.5f};
  // With the anchors on the parent's corners, size is the difference from the parent's size, hence
  // negative. Insets of 28 left and right, 14 below and 6 above give a size of (-56, -20) and a
  // position of (0, 4): the larger inset below pushes the centre up by half the difference.
  rt.size = {-(left + right), -(bottom + top)};
  rt.SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
  return rt;
}

// Sets just the fields a look cares about and leaves the rest as they were, so it suits a new
// Text. Call it before any override of size, wrap or colour, since it would overwrite them. The
// looks that shrink to fit have fontSize equal to maxSize, so they start from their largest size.
void ApplyLook(engine::Text& t, UiTextLook look) {
  using engine::FontStyle;
  switch (look) {
    case UiTextLook::Title:
      t.font = FontStyle::Title;
      t.fontSize = 120;
      t.color = UiPalette::text;
      break;
    case UiTextLook::Heading:
      t.font = FontStyle::Title;
      t.fontSize = 64;
      t.color = UiPalette::amberLight;
      t.autoSize = true;
      t.minSize = 36;
      t.maxSize = 64;
      break;
    case UiTextLook::Body:
      t.font = FontStyle::Body;
      t.fontSize = 36;
      t.color = UiPalette::text;
      t.autoSize = true;
      t.minSize = 30;
      t.maxSize = 36;
      break;
    case UiTextLook::Caption:
      t.font = FontStyle::Body;
      t.fontSize = 30;
      t.color = UiPalette::textDim;
      break;
    case UiTextLook::Number:
      t.font = FontStyle::Title;
      t.fontSize = 56;
      t.color = UiPalette::text;
      t.wrap = false;
      break;
    case UiTextLook::OnAmber:
      t.font = FontStyle::Title;
      t.fontSize = 52;
      t.color = UiPalette::ink;
      t.autoSize = true;
      t.minSize = 30;
      t.maxSize = 52;
      t.wrap = false;
      break;
  }
}

// `target` is held by address and `method` by name; an empty `argument` is handed on as it is.
engine::Button& MakeButton(GameObject& o, GameObject& target, std::string method,
                           std::any argument) {
  auto& b = o.AddComponent<engine::Button>();
  b.AddHandler(&target, std::move(method), std::move(argument));
  return b;
}

}  // namespace

GameObject& UiCanvas(engine::Engine& engine, std::string name, int sortingOrder) {
  auto& o = engine.CreateObject(std::move(name));
  o.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
  // Comes after the Canvas is added, so the new canvas is already in place when the scale is
  // applied.
  SetupManager::ApplyUiScale(engine);
  return o;
}

GameObject& UiRect(GameObject& parent, std::string name, const UiPlace& place) {
  auto& o = parent.engine().CreateObject(std::move(name), &parent);
  Place(o, place);
  return o;
}

// Only records the alternative placement; the normal one stays as it is. A second call replaces
// the whole record, and an object without a RectTransform gets one here.
void UiPlaceWhenScaled(GameObject& object, const UiPlace& place) {
  auto* rt = object.GetComponent<engine::RectTransform>();
  if (!rt) rt = &object.AddComponent<engine::RectTransform>();
  engine::RectTransform::Placement p;
  p.pivot = place.pivot;
  if (place.fill) {
    p.anchorMin = {0, 0};
    p.anchorMax = {1, 1};
    p.size = {0, 0};
  } else {
    p.anchorMin = p.anchorMax = place.anchor;
    p.size = place.size;
    p.position = place.position;
  }
  rt->whenScaled = p;
}

void UiKeepInside(GameObject& object, float margin) {
  auto* rt = object.GetComponent<engine::RectTransform>();
  if (!rt) rt = &object.AddComponent<engine::RectTransform>();
  rt->keepInsideMargin = margin;
}

engine::UiImage& UiFill(GameObject& parent, std::string name, const UiPlace& place, Color color,
                        float cornerRadius) {
  auto& image = UiRect(parent, std::move(name), place).AddComponent<engine::UiImage>();
  image.color = color;
  image.cornerRadius = cornerRadius;
  return image;
}

engine::UiImage& UiPicture(GameObject& parent, std::string name, const UiPlace& place,
                           std::string picture) {
  auto& image = UiRect(parent, std::move(name), place).AddComponent<engine::UiImage>();
  image.picture = std::move(picture);
  return image;
}

engine::UiImage& UiPanel(GameObject& parent, std::string name, const UiPlace& place) {
  return UiPicture(parent, std::move(name), place, "Graphics/UI/Panel");
}

engine::Text& UiLabel(GameObject& parent, std::string name, const UiPlace& place, std::string text,
                      UiTextLook look) {
  auto& t = UiRect(parent, std::move(name), place).AddComponent<engine::Text>();
  ApplyLook(t, look);
  t.text = std::move(text);
  return t;
}

// The label's insets and font size come from `place.size.y`, so give the button an explicit size:
// UiPlace::Fill() carries a size of 0 and would leave the label a largest font size of 0.
engine::Button& UiButton(GameObject& parent, std::string name, const UiPlace& place,
                         std::string label, GameObject& target, std::string method,
                         std::any argument) {
  auto& face = UiPicture(parent, std::move(name), place, "Graphics/UI/Button");
  auto& b = MakeButton(face.gameObject(), target, std::move(method), std::move(argument));
  b.pressedPicture = "Graphics/UI/ButtonPressed";
  b.hoveredPicture = "Graphics/UI/ButtonHover";
  b.disabledPicture = "Graphics/UI/ButtonDisabled";
  // The pictures carry the state; no tint goes on top of them.
  b.pressedColor = Color::White();
  b.disabledColor = Color::White();
  // On a face 120 high the insets are 16.8 below and 7.2 above, which leaves the label 96 px,
  // centred 4.8 px above the face's middle.
  auto& text = face.engine().CreateObject("Label", &face.gameObject());
  // The face's lower 10% is its shadow: the label sits on the part above it.
  PlaceInset(text, 28, 28, place.size.y * 0.14f, place.size.y * 0.06f);
  auto& t = text.AddComponent<engine::Text>();
  ApplyLook(t, UiTextLook::OnAmber);
  // Half the face's height, at most 52: a face 80 high gives 40, one 120 high would give 60 and
  // gets 52. fontSize follows, so it doesn't stay at the look's 52 above the new maximum.
  t.maxSize = std::min(52.0f, place.size.y * 0.5f);
  t.fontSize = t.maxSize;
  t.text = std::move(label);
  return b;
}

engine::Button& UiIconButton(GameObject& parent, std::string name, const UiPlace& place,
                             std::string icon, GameObject& target, std::string method,
                             std::any argument) {
  auto& face = UiPicture(parent, std::move(name), place, "Graphics/UI/RoundButton");
  auto& b = MakeButton(face.gameObject(), target, std::move(method), std::move(argument));
  // This face has no pictures for its states, so tints show them, unlike UiButton.
  b.pressedColor = Color::FromBytes(255, 200, 150);
  b.hoveredColor = Color::FromBytes(255, 232, 205);
  auto& glyph =
      UiPicture(face.gameObject(), "Icon",
                UiPlace::Centre(place.size * 0.55f, {0, place.size.y * 0.03f}), std::move(icon));
  // The icon is 55% of the face and raised by 3% of its height: 55 px and 3 px up on a face of
  // 100. It doesn't catch the pointer, so a press on it goes to the button beneath.
  glyph.preserveAspect = true;
  glyph.raycastTarget = false;
  return b;
}

engine::Text& UiCurrencyRow(GameObject& parent, std::string name, const UiPlace& place,
                            std::string icon, std::string figure) {
  // Everything scales from the height. At 80 the corner radius is 40, which makes the ends half
  // circles; the icon spans 8 to 88 px from the left, the figure starts at 100 and stops 36 before
  // the right edge, in a font of 49.6.
  const float h = place.size.y;
  auto& pill = UiFill(parent, std::move(name), place, Color{0.04f, 0.05f, 0.11f, 0.85f}, h * 0.5f);
  pill.outlineWidth = 3;
  pill.outlineColor = Color{UiPalette::amber.r, UiPalette::amber.g, UiPalette::amber.b, 0.7f};
  pill.raycastTarget = false;
  auto& mark = UiPicture(pill.gameObject(), "Icon", {{0, 0.5f}, {h * 0.1f, 0}, {h, h}, {0, 0.5f}},
                         std::move(icon));
  mark.preserveAspect = true;
  mark.raycastTarget = false;
  auto& textObj = pill.engine().CreateObject("Figure", &pill.gameObject());
  PlaceInset(textObj, h * 1.25f, h * 0.45f, 0, 0);
  auto& t = textObj.AddComponent<engine::Text>();
  ApplyLook(t, UiTextLook::Number);
  // Replaces the Number look's fixed 56, so it has to follow ApplyLook.
  t.fontSize = h * 0.62f;
  t.hAlign = engine::HAlign::Left;
  t.text = std::move(figure);
  return t;
}

namespace ui_kit_detail {

// The returned pointers refer to objects and components in the scene; PopupParts doesn't own them.
PopupParts BuildPopupParts(GameObject& parent, std::string name, const UiPopupLook& look) {
  engine::Engine& engine = parent.engine();
  auto& root = engine.CreateObject(std::move(name), &parent);
  // With a backdrop the whole screen is the popup's; without one only its frame is, since the
  // group catches the pointer over its own rectangle.
  if (look.backdrop)
    PlaceInset(root, 0, 0, 0, 0);
  else
    Place(root, UiPlace::Centre(look.size));
  auto& group = root.AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0);
  if (look.backdrop) UiFill(root, "Backdrop", UiPlace::Fill(), UiPalette::backdrop);
  // A popup as large as the design screen (the HUD, the video ad) covers the screen at every
  // interface size; any other frame that would leave the screen is drawn as large as fits.
  const bool wholeScreen = look.size.x >= kDesignScreen.x && look.size.y >= kDesignScreen.y;
  // Both sides must reach the design size: a look of 1920×900 still gets a centred frame that is
  // kept inside the screen.
  auto& frame = UiPicture(root, "Frame", wholeScreen ? UiPlace::Fill() : UiPlace::Centre(look.size),
                          "Graphics/UI/PopupBackground");
  if (!wholeScreen) UiKeepInside(frame.gameObject(), kFrameMargin);
  // The frame's header band is 120 of its 760 px.
  const float header = look.size.y * 120 / 760;
  // In the default 1100×760 look the header is 120 high and the title 840 wide, 130 px clear on
  // each side. The close button reaches 128.4 px in from the right edge, so the two don't meet.
  auto& title =
      UiLabel(frame.gameObject(), "Title",
              {{0.5f, 1}, {0, -header * 0.08f}, {look.size.x - 260, header * 0.84f}, {0.5f, 1}},
              look.title, UiTextLook::Heading);
  // On a single line a long title shrinks from 64 towards 36 rather than breaking into the
  // description.
  title.wrap = false;
  // In the default look this leaves 200 px below (30% would be 228, capped) and 156 above, so the
  // text area is 404 high. A popup 500 high keeps 150 below.
  auto& descObj = engine.CreateObject("Description", &frame.gameObject());
  // Room below for the buttons the screen puts in.
  PlaceInset(descObj, 70, 70, std::min(200.0f, look.size.y * 0.3f), header + 36);
  auto& description = descObj.AddComponent<engine::Text>();
  ApplyLook(description, UiTextLook::Body);
  description.vAlign = engine::VAlign::Top;
  description.text = look.description;
  return {&root, &group, &title, &description, &frame.gameObject()};
}

// Needs the same `look` that BuildPopupParts got, because the header height is worked out again
// from its size. The popup component must sit on `parts.root`: the close button calls Close on
// that object by name.
void FinishPopup(PopUp& popup, const PopupParts& parts, const UiPopupLook& look) {
  popup.canvasGroup = parts.group;
  popup.title = parts.title;
  popup.description = parts.description;
  if (look.closeButton) {
    const float header = look.size.y * 120 / 760;
    // For a header of 120 the cross is 108 px square, with its centre 74.4 px from the right edge
    // and 60 px down, level with the middle of the title.
    UiIconButton(*parts.frame, "CloseButton",
                 {{1, 1}, {-header * 0.62f, -header * 0.5f}, {header * 0.9f, header * 0.9f}},
                 "Graphics/UI/Close", *parts.root, "Close");
  }
  // Left shown, closed and transparent: the popup hides itself in its first frame. That way its
  // component has been created, so buttons bound to its Open reach it (a component on an object
  // hidden since it was built takes no named calls).
  parts.group->blocksRaycasts = false;
  parts.group->interactable = false;
}

}  // namespace ui_kit_detail

// Makes its canvas directly, because UiCanvas takes no parent, and sets up the PopUp by hand
// instead of through UiPopup, as the banner has no backdrop, header or close button.
PopUp& UiAchievementPopup(engine::Engine& engine, GameObject* parent) {
  auto& canvasObj = engine.CreateObject("AchievementCanvas", parent);
  canvasObj.AddComponent<engine::Canvas>().sortingOrder = 100;
  auto& root = UiRect(canvasObj, "AchievementPopup", {{0.5f, 1}, {0, -28}, {1040, 190}, {0.5f, 1}});
  auto& group = root.AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0);
  auto& frame = engine.CreateObject("Frame", &root);
  PlaceInset(frame, 0, 0, 0, 0);
  frame.AddComponent<engine::UiImage>().picture = "Graphics/UI/Panel";
  // A radius of 67 on a 134 px square makes a circle. It spans 36 to 170 px from the left; the
  // texts start at 200 and end at 1000, 40 short of the right edge.
  auto& badge =
      UiFill(root, "Badge", {{0, 0.5f}, {36, 0}, {134, 134}, {0, 0.5f}}, UiPalette::panelLight, 67);
  badge.outlineWidth = 4;
  badge.outlineColor = UiPalette::amber;
  UiPicture(badge.gameObject(), "Icon", UiPlace::Centre({92, 92}), "Graphics/UI/Star")
      .preserveAspect = true;
  // Both texts start empty; the popup gets pointers to them below, so they can be filled later.
  auto& title =
      UiLabel(root, "Title", {{0, 1}, {200, -22}, {800, 70}, {0, 1}}, "", UiTextLook::Heading);
  title.hAlign = engine::HAlign::Left;
  title.wrap = false;
  auto& description =
      UiLabel(root, "Description", {{0, 0}, {200, 20}, {800, 86}, {0, 0}}, "", UiTextLook::Body);
  description.hAlign = engine::HAlign::Left;
  description.minSize = 24;  // a long milestone text shrinks rather than spilling out
  auto& popup = root.AddComponent<PopUp>();
  popup.canvasGroup = &group;
  popup.title = &title;
  popup.description = &description;
  group.blocksRaycasts = false;  // hides itself in its first frame, as every kit popup does
  group.interactable = false;
  return popup;
}

LoadingObject& UiLoadingIndicator(GameObject& parent, std::string name, const UiPlace& place,
                                  std::string caption) {
  auto& root = UiRect(parent, std::move(name), place);
  // The shorter side sets the scale. In a place of 300×200 the spinner is 120 px square and raised
  // by 24, so its lower edge is 64 px above the bottom and clears the 48 px caption. An explicit
  // size is needed here too.
  const float s = std::min(place.size.x, place.size.y);
  auto& spinner = UiPicture(root, "Spinner", UiPlace::Centre({s * 0.6f, s * 0.6f}, {0, s * 0.12f}),
                            "Graphics/UI/Spinner");
  spinner.raycastTarget = false;
  spinner.gameObject().AddComponent<UiSpinner>();
  // Without a caption there is no "Caption" child at all, so code that looks for one must allow
  // for that.
  if (!caption.empty()) {
    auto& t = UiLabel(root, "Caption", {{0.5f, 0}, {0, 0}, {place.size.x, s * 0.24f}, {0.5f, 0}},
                      std::move(caption), UiTextLook::Caption);
    t.raycastTarget = false;
  }
  auto& loading = root.AddComponent<LoadingObject>();
  // Hides the root once it is complete, and with it the spinner and caption. The popups, in
  // contrast, stay shown until their first frame.
  root.SetActive(false);
  return loading;
}

}  // namespace game

#pragma once
// The interface kit the scene builders use: one look for every screen, a dark street at night
// with one warm amber accent. Sizes are design pixels (1920×1080); the smallest body text is
// 30 px, so it stays readable when the window is 1280×720.
//
// Every builder makes scene objects under `parent` and answers the component a screen usually
// fills or binds; the objects' names are the ones given, so screens and tests find them.

#include <any>
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"
#include "ui/loading_object.h"
#include "ui/pop_up.h"

namespace game {

struct UiPalette {
  static constexpr engine::Color night = engine::Color::FromBytes(14, 17, 38);         // #0E1126
  static constexpr engine::Color panel = engine::Color::FromBytes(23, 28, 58);         // #171C3A
  static constexpr engine::Color panelLight = engine::Color::FromBytes(47, 56, 104);   // #2F3868
  static constexpr engine::Color amber = engine::Color::FromBytes(255, 138, 31);       // #FF8A1F
  static constexpr engine::Color amberLight = engine::Color::FromBytes(255, 179, 92);  // #FFB35C
  static constexpr engine::Color ink = engine::Color::FromBytes(36, 16, 0);       // text on amber
  static constexpr engine::Color text = engine::Color::FromBytes(233, 238, 248);  // #E9EEF8
  static constexpr engine::Color textDim = engine::Color::FromBytes(169, 184, 214);  // #A9B8D6
  static constexpr engine::Color backdrop{0, 0, 0, 0.62f};  // behind a popup
};

// The band along the top of a menu screen that its header (the back button, the title, the
// wallet) takes.
constexpr float kUiHeaderHeight = 136;

// Where an object sits in its parent: `position` offsets `pivot` from the anchor point.
struct UiPlace {
  engine::Vec2 anchor{0.5f, 0.5f};
  engine::Vec2 position{0, 0};
  engine::Vec2 size{100, 100};
  engine::Vec2 pivot{0.5f, 0.5f};
  bool fill = false;  // fills the parent instead (anchor, position and size unused)
  // Centred on the parent's (anchor) point, moved by `position`.
  static UiPlace At(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    return {anchor, position, size, {0.5f, 0.5f}};
  }
  static UiPlace Centre(engine::Vec2 size, engine::Vec2 position = {0, 0}) {
    return {{0.5f, 0.5f}, position, size, {0.5f, 0.5f}};
  }
  // The whole of the parent: a screen-wide layer follows the screen its canvas lays out in, so
  // what is anchored to its corners stays in the screen's corners at any interface size.
  static UiPlace Fill() { return {{0.5f, 0.5f}, {0, 0}, {0, 0}, {0.5f, 0.5f}, true}; }
};

enum class UiTextLook {
  Title,    // big display heading, light
  Heading,  // popup titles, amber
  Body,     // reading text, light
  Caption,  // secondary text, dim
  Number,   // counters: display face, light
  OnAmber,  // labels on amber buttons
};

// A screen-space canvas at the root of the scene.
engine::GameObject& UiCanvas(engine::Engine& engine, std::string name, int sortingOrder = 0);
// A plain placed object (a group to lay others out in).
engine::GameObject& UiRect(engine::GameObject& parent, std::string name, const UiPlace& place);
// Where `object` goes instead while the interface is drawn at another size than designed.
void UiPlaceWhenScaled(engine::GameObject& object, const UiPlace& place);
// Keeps `object` inside its parent, `margin` in from the edges: at another interface size a
// group that would leave the screen is drawn as large as fits (one inside is untouched).
void UiKeepInside(engine::GameObject& object, float margin = 0);
// A flat colour (or a rounded one with `cornerRadius`) filling `place`.
engine::UiImage& UiFill(engine::GameObject& parent, std::string name, const UiPlace& place,
                        engine::Color color, float cornerRadius = 0);
// A framed panel: the navy panel with its amber edge.
engine::UiImage& UiPanel(engine::GameObject& parent, std::string name, const UiPlace& place);
engine::UiImage& UiPicture(engine::GameObject& parent, std::string name, const UiPlace& place,
                           std::string picture);
engine::Text& UiLabel(engine::GameObject& parent, std::string name, const UiPlace& place,
                      std::string text, UiTextLook look = UiTextLook::Body);

// An amber button with a label (its child "Label") that calls `method` on `target`, with
// `argument` when one is given. Its pressed and disabled looks are the kit's pictures.
engine::Button& UiButton(engine::GameObject& parent, std::string name, const UiPlace& place,
                         std::string label, engine::GameObject& target, std::string method,
                         std::any argument = {});
// A round navy button carrying an icon (its child "Icon").
engine::Button& UiIconButton(engine::GameObject& parent, std::string name, const UiPlace& place,
                             std::string icon, engine::GameObject& target, std::string method,
                             std::any argument = {});

// A currency counter: an icon and a figure on a dark pill. Answers the figure's text.
engine::Text& UiCurrencyRow(engine::GameObject& parent, std::string name, const UiPlace& place,
                            std::string icon, std::string figure);

struct UiPopupLook {
  engine::Vec2 size{1100, 760};
  std::string title;
  std::string description;
  bool closeButton = true;  // the cross in the corner, bound to Close
  bool backdrop = true;     // darkens the whole screen and takes every press
};

// A dialog: a full-screen group (closed at opacity 0; it hides itself in its first frame) holding
// the backdrop, the popup
// frame "Frame", its title "Title", its description "Description" and optionally the cross
// "CloseButton". Content goes under the frame. P is PopUp or a class derived from it.
template <class P = PopUp>
P& UiPopup(engine::GameObject& parent, std::string name, const UiPopupLook& look);

// The announcement banner that achievements show: across the top of the screen, on a canvas of
// its own above every screen, catching the pointer only where it is. It has no buttons; its
// owner closes it after a while. `parent` may be an object kept across scene loads.
PopUp& UiAchievementPopup(engine::Engine& engine, engine::GameObject* parent = nullptr);

// The waiting indicator: a spinner turning on real time, with an optional caption. Starts
// hidden; screens show it while a request is under way.
LoadingObject& UiLoadingIndicator(engine::GameObject& parent, std::string name,
                                  const UiPlace& place, std::string caption = {});

// ---- template definition -----------------------------------------------------------------------

namespace ui_kit_detail {
struct PopupParts {
  engine::GameObject* root;
  engine::CanvasGroup* group;
  engine::Text* title;
  engine::Text* description;
  engine::GameObject* frame;
};
// Builds everything but the popup component, which the template adds to `root`; FinishPopup
// then wires the component to its parts and adds the close button.
PopupParts BuildPopupParts(engine::GameObject& parent, std::string name, const UiPopupLook& look);
void FinishPopup(PopUp& popup, const PopupParts& parts, const UiPopupLook& look);
}  // namespace ui_kit_detail

template <class P>
P& UiPopup(engine::GameObject& parent, std::string name, const UiPopupLook& look) {
  auto parts = ui_kit_detail::BuildPopupParts(parent, std::move(name), look);
  P& popup = parts.root->AddComponent<P>();
  ui_kit_detail::FinishPopup(popup, parts, look);
  return popup;
}

}  // namespace game

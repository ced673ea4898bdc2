/*
 * Builds the settings popup from a table of toggle buttons plus resume, restore and an optional
 * leave button. Each widget gets two places, one for the normal interface and one for a larger
 * one. The toggles call SettingsMenu by method name, and the menu receives their labels.
 */
#include "content/ui/settings_popup.h"

#include "content/ui/ui_kit.h"
#include "engine/ui.h"
#include "foundation/translator.h"
#include "ui/settings_menu.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;

// Expects a button with a "Label" child that has a Text; neither lookup is checked.
engine::Text& LabelOf(engine::Button& button) {
  return *button.gameObject().FindChild("Label")->GetComponent<engine::Text>();
}

}  // namespace

// `leaveTarget` may be null, and then there is no "Leave" button. When given, it is the object
// that gets the "BackToMainMenu" call.
SettingsMenu& BuildSettingsPopup(GameObject& parent, std::string title, GameObject* leaveTarget) {
  UiPopupLook look;
  look.size = {1100, 1040};
  look.title = std::move(title);
  SettingsMenu& menu = UiPopup<SettingsMenu>(parent, "SettingsMenu", look);
  GameObject& root = menu.gameObject();
  GameObject& frame = *root.FindChild("Frame");
  frame.FindChild("Description")->SetActive(false);
  // On a larger interface the popup is wider and lower, three buttons to a row, so that it grows
  // with the rest and still fits the screen.
  UiPlaceWhenScaled(frame, UiPlace::Centre({1440, 790}));
  struct Toggle {
    const char* name;
    const char* method;
    // Says which label field of SettingsMenu belongs to this button, so one loop can fill all
    // eight.
    engine::Ref<engine::Text> SettingsMenu::*label;
    Vec2 at, larger;
  };
  // Positions count from the middle of the frame's bottom edge. The methods are plain strings, so
  // renaming one in SettingsMenu means changing it here too; the compiler will not notice.
  const Toggle toggles[] = {
      {"Sound", "toggleSound", &SettingsMenu::sound, {-260, 790}, {-460, 560}},
      {"Music", "toggleMusic", &SettingsMenu::music, {260, 790}, {0, 560}},
      {"RangeMarkers", "toggleRangeMarkers", &SettingsMenu::rangeMarkers, {-260, 668}, {460, 560}},
      {"Blood", "toggleBlood", &SettingsMenu::blood, {260, 668}, {-460, 438}},
      {"ScreenShake", "cycleScreenShake", &SettingsMenu::screenShake, {-260, 546}, {0, 438}},
      {"ReducedFlashes",
       "toggleReducedFlashes",
       &SettingsMenu::reducedFlashes,
       {260, 546},
       {460, 438}},
      {"UiScale", "cycleUiScale", &SettingsMenu::uiScale, {-260, 424}, {-230, 316}},
      {"Fullscreen", "toggleFullscreen", &SettingsMenu::fullscreen, {260, 424}, {230, 316}}};
  for (const Toggle& t : toggles) {
    engine::Button& b = UiButton(frame, t.name, {{0.5f, 0}, t.at, {480, 104}}, "", root, t.method);
    UiPlaceWhenScaled(b.gameObject(), {{0.5f, 0}, t.larger, {440, 104}});
    // The button was made without text; from here the menu holds its label and can write to it.
    menu.*(t.label) = &LabelOf(b);
  }
  engine::Button& resume = UiButton(frame, "Resume", {{0.5f, 0}, {0, 270}, {560, 128}},
                                    Translator::TranslateText("resume"), root, "Close");
  // Restore stands beside "Leave" at 260, or alone in the middle at 0. On a larger interface the
  // bottom row is -460, 0, 460 with "Leave" and -230, 230 without it.
  const float restoreX = leaveTarget ? 260.0f : 0.0f;
  UiPlaceWhenScaled(resume.gameObject(),
                    {{0.5f, 0}, {leaveTarget ? 0.0f : -230.0f, 150}, {440, 116}});
  if (leaveTarget) {
    engine::Button& leave =
        UiButton(frame, "Leave", {{0.5f, 0}, {-260, 110}, {480, 112}},
                 Translator::TranslateText("mainMenu"), *leaveTarget, "BackToMainMenu");
    UiPlaceWhenScaled(leave.gameObject(), {{0.5f, 0}, {-460, 150}, {440, 112}});
  }
  engine::Button& restore =
      UiButton(frame, "RestorePurchases", {{0.5f, 0}, {restoreX, 110}, {480, 112}},
               Translator::TranslateText("restorePurchases"), root, "RestorePurchases");
  UiPlaceWhenScaled(restore.gameObject(),
                    {{0.5f, 0}, {leaveTarget ? 460.0f : 230.0f, 150}, {440, 112}});
  return menu;
}

}  // namespace game

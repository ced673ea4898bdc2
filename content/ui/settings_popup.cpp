#include "content/ui/settings_popup.h"

#include "content/ui/ui_kit.h"
#include "engine/ui.h"
#include "foundation/translator.h"
#include "ui/settings_menu.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;

engine::Text& LabelOf(engine::Button& button) {
  return *button.gameObject().FindChild("Label")->GetComponent<engine::Text>();
}

}  // namespace

SettingsMenu& BuildSettingsPopup(GameObject& parent, std::string title, GameObject* leaveTarget) {
  UiPopupLook look;
  look.size = {1100, 860};
  look.title = std::move(title);
  SettingsMenu& menu = UiPopup<SettingsMenu>(parent, "SettingsMenu", look);
  GameObject& root = menu.gameObject();
  GameObject& frame = *root.FindChild("Frame");
  frame.FindChild("Description")->SetActive(false);
  struct Toggle {
    const char* name;
    const char* method;
    engine::Ref<engine::Text> SettingsMenu::*label;
    Vec2 at;
  };
  const Toggle toggles[4] = {
      {"Sound", "toggleSound", &SettingsMenu::sound, {-260, 560}},
      {"Music", "toggleMusic", &SettingsMenu::music, {260, 560}},
      {"RangeMarkers", "toggleRangeMarkers", &SettingsMenu::rangeMarkers, {-260, 420}},
      {"Blood", "toggleBlood", &SettingsMenu::blood, {260, 420}}};
  for (const Toggle& t : toggles) {
    engine::Button& b = UiButton(frame, t.name, {{0.5f, 0}, t.at, {480, 112}}, "", root, t.method);
    menu.*(t.label) = &LabelOf(b);
  }
  UiButton(frame, "Resume", {{0.5f, 0}, {0, 270}, {560, 128}}, Translator::TranslateText("resume"),
           root, "Close");
  const float restoreX = leaveTarget ? 260.0f : 0.0f;
  if (leaveTarget)
    UiButton(frame, "Leave", {{0.5f, 0}, {-260, 110}, {480, 112}},
             Translator::TranslateText("mainMenu"), *leaveTarget, "BackToMainMenu");
  UiButton(frame, "RestorePurchases", {{0.5f, 0}, {restoreX, 110}, {480, 112}},
           Translator::TranslateText("restorePurchases"), root, "RestorePurchases");
  return menu;
}

}  // namespace game

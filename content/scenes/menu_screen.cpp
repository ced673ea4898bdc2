/*
 * Builds the frame that the menu screens share and returns pointers to its parts, so that each
 * scene can fill in its own content. The canvas gets its layers from back to front: background,
 * content, header, popups. A separate Navigator object receives the back button's click, and
 * SetBackTarget can later redirect both that button and the navigator to a screen's own panel.
 */
#include "content/scenes/menu_screen.h"

#include "content/audio/audio_setup.h"
#include "content/ui/loading_screen.h"
#include "content/ui/ui_kit.h"
#include "engine/ui.h"
#include "foundation/setup_manager.h"
#include "scenery/background_picker.h"
#include "ui/screen_navigator.h"
#include "ui/souls_text.h"

namespace game {

void ShowMenuBackground(engine::GameObject& parent, std::string name) {
  const std::string picture = MenuBackgroundPicture(SetupManager::S().backgroundId);
  engine::GameObject* existing = parent.FindChild(name);
  // A child of that name is reused only if it carries a UiImage; otherwise a new picture is made.
  // Each call adds another BackgroundPicker, so call this once per picture.
  engine::UiImage* image = existing ? existing->GetComponent<engine::UiImage>() : nullptr;
  if (!image) image = &UiPicture(parent, name, UiPlace::Fill(), picture);
  image->picture = picture;
  image->raycastTarget = false;
  auto& picker = image->gameObject().AddComponent<BackgroundPicker>();
  picker.image = image;
  // Filled in order of id, so that an index into bgSprites is the background set's id.
  for (int id = 0; id < kBackgroundSets; ++id)
    picker.bgSprites.emplace_back(MenuBackgroundPicture(id));
}

MenuScreen BuildMenuScreen(engine::Engine& engine, const MenuScreenLook& look) {
  AddAudioManager(engine);
  MenuScreen screen;
  auto& canvas = UiCanvas(engine, "MenuCanvas");
  screen.canvas = &canvas;

  if (look.background) ShowMenuBackground(canvas, "Background");

  screen.content = &UiRect(canvas, "Screen", UiPlace::Fill());
  auto& header = UiRect(canvas, "Header", UiPlace::Fill());
  // Popups go in a layer of their own after the screen's content, so they draw over it and
  // take the pointer first, whatever order they are built in.
  screen.popups = &UiRect(canvas, "Popups", UiPlace::Fill());

  auto& director = engine.CreateObject("Navigator");
  screen.director = &director;
  screen.navigator = &director.AddComponent<ScreenNavigator>();
  // Escape follows the back button by default; a scene that hides the button but still wants
  // Escape sets this flag afterwards.
  screen.navigator->escapeGoesBack = look.backButton;

  if (look.wallet) {
    engine::Text& souls = UiCurrencyRow(header, "Souls", {{1, 1}, {-390, -40}, {360, 96}, {1, 1}},
                                        "Graphics/Menu/Soul", "0");
    souls.gameObject().AddComponent<SoulsText>().soulText = &souls;
    engine::Text& jades = UiCurrencyRow(header, "Jades", {{1, 1}, {-40, -40}, {310, 96}, {1, 1}},
                                        "Graphics/Menu/Jade", "0");
    jades.gameObject().AddComponent<JadesText>().jadeText = &jades;
  }

  if (look.backButton)
    screen.backButton = &UiIconButton(header, "BackButton", {{0, 1}, {40, -28}, {120, 120}, {0, 1}},
                                      "Graphics/UI/Back", director, "BackToMainMenu");
  if (!look.title.empty()) {
    auto& title = UiLabel(header, "Title", {{0.5f, 1}, {0, -30}, {900, 120}, {0.5f, 1}}, look.title,
                          UiTextLook::Title);
    title.fontSize = 100;
    title.wrap = false;
    title.raycastTarget = false;
    title.autoSize = true;
    title.maxSize = 100;
    title.minSize = 48;
    // On a larger interface the wallet reaches towards the middle: the title keeps to the room
    // between the screen's own buttons on the left and the wallet.
    UiPlaceWhenScaled(title.gameObject(), {{0, 1}, {500, -34}, {220, 112}, {0, 1}});
  }
  return screen;
}

void SetBackTarget(MenuScreen& screen, engine::GameObject& target, std::string method) {
  if (screen.backButton) {
    // Without clearing, the button would still run BackToMainMenu as well as the new method.
    screen.backButton->onClick.clear();
    screen.backButton->AddHandler(&target, method);
  }
  // Works without a back button too. It changes only where going back leads and leaves
  // escapeGoesBack as it was. The name is moved here because this is its last use; the button
  // above needed its own copy.
  if (screen.navigator) {
    screen.navigator->backTarget = &target;
    screen.navigator->backMethod = std::move(method);
  }
}

}  // namespace game

/*
 * Drives the settings dialog, which also pauses the game: opening it stops game time and hides the
 * input reader, and closing restores both as they were. holding_ marks that these are taken, so
 * the saved values are recorded once and given back once. Each setting is changed by its owner,
 * AudioManager or SetupManager, and the matching update method then rereads the value and rewrites
 * the label, so the labels hold no state of their own.
 */
#include "ui/settings_menu.h"

#include <string>

#include "combat/audio_manager.h"
#include "foundation/input_manager.h"
#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"

namespace game {

namespace {

// Builds texts such as the translated "music" followed by the translated "on"; a label the scene
// does not provide is skipped.
void SetLabel(const engine::Ref<engine::Text>& label, std::string_view key, bool on) {
  if (engine::Text* text = label.get())
    text->text =
        Translator::TranslateText(key) + " " + Translator::TranslateText(on ? "on" : "off");
}

void SetInputReaderShown(bool shown) {
  if (InputManager* input = InputManager::instance()) input->gameObject().SetActive(shown);
}

bool InputReaderShown() {
  const InputManager* input = InputManager::instance();
  return input && input->gameObject().activeSelf();
}

}  // namespace

void SettingsMenu::Open() {
  PopUp::Open();
  // Opened again while open (the corner and the app pausing at once): what it took stays.
  if (!holding_) {
    holding_ = true;
    // InputReaderShown is false both for a hidden reader and for none at all. The second test
    // counts a missing one as shown, so a reader that appears in the meantime is switched on at
    // closing.
    inputWasShown_ = InputReaderShown() || !InputManager::instance();
    // Has to be read before the scale is set to 0 below. Recording it on a second opening would
    // save that 0, and closing would leave the game frozen.
    timeScaleBefore_ = engine().timeScale();
  }
  SetInputReaderShown(false);
  // The popup's own fade goes on, since PopUp::OnUpdate uses unscaled time.
  engine().SetTimeScale(0);
  updateSound();
  updateMusic();
  updateRangeMarkers();
  updateBlood();
  updateComfort();
}

void SettingsMenu::Close() {
  PopUp::Close();
  // A second Close, or one without an Open, must not write back old values over a time scale set
  // since.
  if (!holding_) return;
  holding_ = false;
  SetInputReaderShown(inputWasShown_);
  engine().SetTimeScale(timeScaleBefore_);
}

void SettingsMenu::toggleSound() {
  if (AudioManager* audio = AudioManager::instance()) audio->toggleSound();
  updateSound();
}

void SettingsMenu::toggleMusic() {
  if (AudioManager* audio = AudioManager::instance()) audio->toggleMusic();
  updateMusic();
}

void SettingsMenu::toggleRangeMarkers() {
  SetupManager::ToggleRangeMarkers();
  updateRangeMarkers();
}

void SettingsMenu::toggleBlood() {
  SetupManager::ToggleBlood();
  updateBlood();
}

void SettingsMenu::cycleScreenShake() {
  SetupManager::CycleScreenShake();
  // Screen shake, flashes, UI scale and fullscreen share one refresh, so changing one rewrites all
  // four labels.
  updateComfort();
}

void SettingsMenu::toggleReducedFlashes() {
  SetupManager::ToggleReducedFlashes();
  updateComfort();
}

void SettingsMenu::cycleUiScale() {
  SetupManager::CycleUiScale();
  updateComfort();
}

void SettingsMenu::toggleFullscreen() {
  SetupManager::ToggleFullscreen();
  updateComfort();
}

void SettingsMenu::RestorePurchases() {
  RequestPurchaseRestore();
}

void SettingsMenu::updateSound() {
  const AudioManager* audio = AudioManager::instance();
  // Without an audio manager the label reads "off", and toggleSound changes nothing.
  SetLabel(sound, "sound", audio && audio->soundOn);
}

void SettingsMenu::updateMusic() {
  const AudioManager* audio = AudioManager::instance();
  SetLabel(music, "music", audio && audio->musicOn);
}

void SettingsMenu::updateRangeMarkers() {
  SetLabel(rangeMarkers, "rangeMarkers", SetupManager::S().isRangeMarkersOn);
}

void SettingsMenu::updateBlood() {
  SetLabel(blood, "realisticBlood", SetupManager::S().isBloodRed);
}

void SettingsMenu::updateComfort() {
  const SetupManager::Statics& s = SetupManager::S();
  if (engine::Text* text = screenShake.get()) {
    // 2 and above is full, exactly 1 is reduced, and anything lower counts as off.
    const char* level = s.screenShake >= 2   ? "shakeFull"
                        : s.screenShake == 1 ? "shakeReduced"
                                             : "off";
    text->text = Translator::TranslateText("screenShake") + " " + Translator::TranslateText(level);
  }
  SetLabel(reducedFlashes, "reducedFlashes", s.reducedFlashes);
  if (engine::Text* text = uiScale.get())
    text->text = Translator::TranslateText("uiScale") + " " +
                 std::to_string(SetupManager::DrawnUiScale()) + "%";
  SetLabel(fullscreen, "fullscreen", s.fullscreen);
  // Remembers what the label says, for the comparison in OnUpdate.
  fullscreenShown_ = s.fullscreen;
}

void SettingsMenu::OnUpdate() {
  PopUp::OnUpdate();
  // Fullscreen can change without this menu's button; the label is rewritten only when the setting
  // differs from what is shown, not every frame.
  if (isOpen && fullscreenShown_ != SetupManager::S().fullscreen) updateComfort();
}

bool SettingsMenu::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<SettingsMenu> table(
      engine::Method("Open", &SettingsMenu::Open), engine::Method("Close", &SettingsMenu::Close),
      engine::Method("toggleSound", &SettingsMenu::toggleSound),
      engine::Method("toggleMusic", &SettingsMenu::toggleMusic),
      engine::Method("toggleRangeMarkers", &SettingsMenu::toggleRangeMarkers),
      engine::Method("toggleBlood", &SettingsMenu::toggleBlood),
      engine::Method("cycleScreenShake", &SettingsMenu::cycleScreenShake),
      engine::Method("toggleReducedFlashes", &SettingsMenu::toggleReducedFlashes),
      engine::Method("cycleUiScale", &SettingsMenu::cycleUiScale),
      engine::Method("toggleFullscreen", &SettingsMenu::toggleFullscreen),
      engine::Method("RestorePurchases", &SettingsMenu::RestorePurchases));
  // The menu's own names are tried first, and PopUp's table is asked only if that call returns
  // false.
  return table.Call(*this, name, arg) || PopUp::CallMethod(name, arg);
}

}  // namespace game

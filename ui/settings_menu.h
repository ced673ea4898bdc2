#pragma once
// The settings popup. It pauses the game while it is open (time scale 0, no taps reach the
// fight) and toggles sound, music, the range markers and realistic blood, each with a label that
// says "on" or "off", and the comfort options: the screen shake (full, reduced, off), reduced
// flashes, the interface size and the full screen. In a run it is the pause menu; its resume button
// closes it and its leave button is bound to the run's way back to the main menu.

#include <any>
#include <string_view>

#include "engine/handle.h"
#include "ui/pop_up.h"

namespace game {

class SettingsMenu : public PopUp {
 public:
  // The four toggle labels (scene content).
  engine::Ref<engine::Text> sound;
  engine::Ref<engine::Text> music;
  engine::Ref<engine::Text> rangeMarkers;
  engine::Ref<engine::Text> blood;
  // The comfort option labels (scene content).
  engine::Ref<engine::Text> screenShake;
  engine::Ref<engine::Text> reducedFlashes;
  engine::Ref<engine::Text> uiScale;
  engine::Ref<engine::Text> fullscreen;

  // Opens the popup, hides the input reader, stops time and refreshes the labels.
  void Open() override;
  // Closes the popup and gives the game back what the opening took: the input reader as it was
  // and the time scale it ran at. That is 1 in the menus and in the running fight, 0.7 during
  // slowed time, and 0 while a tutorial prompt still waits for its tap, so the prompt waits
  // again. Closing a menu that is not open changes nothing.
  void Close() override;

  void toggleSound();
  void toggleMusic();
  void toggleRangeMarkers();
  void toggleBlood();
  void cycleScreenShake();
  void toggleReducedFlashes();
  void cycleUiScale();
  void toggleFullscreen();
  // Asks the store to restore earlier purchases.
  void RestorePurchases();

  void updateSound();
  void updateMusic();
  void updateRangeMarkers();
  void updateBlood();
  void updateComfort();

  // While open, the full-screen label follows the window, which F11 toggles from outside.
  void OnUpdate() override;

  bool CallMethod(std::string_view name, const std::any& arg) override;

 private:
  // What the opening took, kept while the menu is open.
  bool holding_ = false;
  bool inputWasShown_ = true;
  float timeScaleBefore_ = 1;
  bool fullscreenShown_ = false;
};

}  // namespace game

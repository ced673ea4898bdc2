#pragma once
// Every dialog of the game is a PopUp: its content sits in a canvas group that fades in and out
// over a quarter of a second of real time (so it moves while the game is paused) and blocks the
// pointer from what lies behind it while the popup is up.
//
// States: closed (object hidden), opening (shown, isOpen, opacity rising), open (opacity 1),
// closing (shown, not isOpen, opacity falling). A closing popup stops responding at once but
// keeps catching the pointer until its fade has ended, so a second tap on a confirm button
// during the fade-out neither runs the handler again nor falls through to the screen beneath.
// From its opening until it is hidden, a popup that blocks input also holds the fight's input
// gate, so no touch reaches the fight behind it by any path.

#include <string_view>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace game {

class PopUp : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> canvasGroup;  // required scene content
  bool isOpen = false;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> description;
  // Optional: opening and closing make these clips the source's current clip. The popup never
  // starts playback itself; a source set to play when shown is how scene content sounds it.
  engine::ClipRef openClip;
  engine::ClipRef closeClip;
  engine::Ref<engine::AudioSource> audioSource;
  // Whether the popup holds the fight back while shown. Dialogs do; the HUD, the buff bar and
  // the short notices of a run are popups that let the fight's taps through.
  bool blocksFightInput = true;

  // Shows the popup and starts the fade-in. Overrides call the base first.
  virtual void Open();
  // Starts closing, with the close sound.
  virtual void Close();
  // Starts closing and leaves the audio source alone (bound to scene buttons).
  virtual void CloseWithoutSound();

  // The fade, every frame while shown: 4·d per frame of unscaled time d. A closing popup is
  // hidden on the first frame after its opacity reached 0. Overrides run the base first.
  void OnUpdate() override;
  // A popup switched off while shown could never fade out and would stay as a dead panel over
  // the screen; it is hidden at once instead.
  void OnHidden() override;
  // Hides at once, without the fade.
  void HideNow();

  bool CallMethod(std::string_view name, const std::any& arg) override;

 protected:
  // What both ways of closing share.
  void BeginClosing();
};

}  // namespace game

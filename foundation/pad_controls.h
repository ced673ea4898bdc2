#pragma once
// What a gamepad does in the game, and which device the player used last.
//
// In the fight (while no dialog is over it) left and right on the d-pad, the shoulders or the
// left stick tap the left and right halves as the arrow keys do, and Start pauses. Everywhere
// else (menus, popups, the pause menu) the same directions move the interface's focus between
// buttons, the south button presses the focused one and the east button goes back as Escape
// does; Start still pauses and resumes a fight. The stick counts as a press once it is pushed
// past half-way and as released once it is back within a third of its rest, so a stick held
// near the threshold does not chatter.
//
// The last device decides what the tutorial's prompts say, and whether the focus shows: it
// appears once a pad is used and leaves when the mouse or a finger is.

#include <string_view>

namespace engine {
class Component;
class Engine;
struct PlatformEvent;
}  // namespace engine

namespace game {

enum class InputDevice { Touch, Keys, Pad };

class PadControls {
 public:
  // A gamepad's event, as the window reports it (pads come and go while the game runs). Answers
  // the name of the command it gave (see Command), or null when it gave none.
  static const char* Handle(engine::Engine& engine, const engine::PlatformEvent& event);
  // A pad's command by name, as a script or a recording gives it: "left", "right", "up",
  // "down" (the d-pad), "a" (south), "b" (east), "start". False for another name.
  static bool Command(engine::Engine& engine, std::string_view name);
  static constexpr std::string_view kCommands[] = {"left", "right", "up",   "down",
                                                   "a",    "b",     "start"};
  static bool IsCommand(std::string_view name) {
    for (std::string_view c : kCommands)
      if (c == name) return true;
    return false;
  }
  // The player used this device: touch (and the mouse) hides the focus.
  static void NoteDevice(engine::Engine& engine, InputDevice device);
  static InputDevice LastDevice(engine::Engine& engine);
  // Whether the pad's left and right tap the fight now (no dialog over a running fight).
  static bool InFight(engine::Engine& engine);
  // While `choices` lives (a bar of choices over a fight that has not started yet), the pad
  // works the interface in the fight scene too; null ends it.
  static void OfferChoices(engine::Engine& engine, engine::Component* choices);
  // How many pads are plugged in.
  static int PadCount(engine::Engine& engine);
};

}  // namespace game

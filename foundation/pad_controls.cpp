/*
 * Turns gamepad events and named commands into key presses or moves of the interface focus. Handle
 * and Command both reach Press, which passes directions to Go; Go asks InFight whether to tap an
 * arrow key or move the focus. Stick motion takes another path, through Latch, which calls Go only
 * when a stick reaches a new side. The last device, the pads and the offered choices share one
 * PadRegistry, and the frame hook added by Watch brings the focus in line with them.
 */
#include "foundation/pad_controls.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <unordered_map>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/platform_events.h"
#include "engine/ui_system.h"
#include "foundation/input_gate.h"
#include "foundation/input_manager.h"

namespace game {
namespace {

constexpr float kStickPressed = 0.5f;
constexpr float kStickReleased = 0.3f;

enum class Direction { Left, Right, Up, Down };

struct PadState {
  int stickX = 0;  // -1, 0 or 1: where the stick is held for the game
  int stickY = 0;
};

// Pads are keyed by the platform's padId, so two sticks latch separately while sharing one last
// device.
struct PadRegistry {
  InputDevice last = InputDevice::Touch;
  std::unordered_map<int, PadState> pads;
  engine::Ref<engine::Component> choices;
  int hookId = 0;
};

PadRegistry& Of(engine::Engine& engine) {
  return engine.Globals<PadRegistry>();
}

// Once a frame: the focus shows while the pad is the device in use and no fight takes its
// directions.
void FollowFocus(engine::Engine& engine) {
  const bool wanted = Of(engine).last == InputDevice::Pad && !PadControls::InFight(engine);
  // Compared first so that ShowFocus runs only on a change, not on every frame.
  if (engine::UiSystem::FocusShown(engine) != wanted) engine::UiSystem::ShowFocus(engine, wanted);
}

void Watch(engine::Engine& engine) {
  PadRegistry& reg = Of(engine);
  // A nonzero hookId means the hook is in place, so Handle and Command can call this each time and
  // still add it once.
  if (reg.hookId) return;
  engine::Engine* e = &engine;
  reg.hookId = engine.AddFrameHook(engine::FramePhase::Requests, [e] { FollowFocus(*e); });
}

void Go(engine::Engine& engine, Direction direction) {
  // Up and down have no effect in a fight, though the callers still report their names.
  if (PadControls::InFight(engine)) {
    if (direction == Direction::Left) engine.PressKey(engine::Key::Left);
    if (direction == Direction::Right) engine.PressKey(engine::Key::Right);
    return;
  }
  const engine::Vec2 way = direction == Direction::Left    ? engine::Vec2{-1, 0}
                           : direction == Direction::Right ? engine::Vec2{1, 0}
                           : direction == Direction::Up    ? engine::Vec2{0, 1}
                                                           : engine::Vec2{0, -1};
  engine::UiSystem::MoveFocus(engine, way);
}

// The button of each command, in the order of PadControls::kCommands.
constexpr engine::PadButton kCommandButtons[] = {
    engine::PadButton::DpadLeft, engine::PadButton::DpadRight, engine::PadButton::DpadUp,
    engine::PadButton::DpadDown, engine::PadButton::South,     engine::PadButton::East,
    engine::PadButton::Start};
// Command uses one index for both arrays, so a name added without its button stops the build here.
// Only the lengths are compared; the order must be kept by hand.
static_assert(std::size(kCommandButtons) == std::size(PadControls::kCommands));

const char* NameOf(Direction direction) {
  switch (direction) {
    case Direction::Left:
      return "left";
    case Direction::Right:
      return "right";
    case Direction::Up:
      return "up";
    case Direction::Down:
      return "down";
  }
  return nullptr;
}

// Gives the button's command; answers its name, or null for a button without one.
const char* Press(engine::Engine& engine, engine::PadButton button) {
  using engine::PadButton;
  switch (button) {
    case PadButton::DpadLeft:
    case PadButton::LeftShoulder:
      Go(engine, Direction::Left);
      return "left";
    case PadButton::DpadRight:
    case PadButton::RightShoulder:
      Go(engine, Direction::Right);
      return "right";
    case PadButton::DpadUp:
      Go(engine, Direction::Up);
      return "up";
    case PadButton::DpadDown:
      Go(engine, Direction::Down);
      return "down";
    case PadButton::South:
      // The name is returned even though South does nothing in a fight, so a non-null answer means
      // the button is known, not that something happened.
      if (PadControls::InFight(engine)) return "a";
      // A focus nobody could see is shown first rather than pressed blind.
      if (!engine::UiSystem::FocusShown(engine) || !engine::UiSystem::PressFocused(engine))
        engine::UiSystem::ShowFocus(engine, true);
      return "a";
    case PadButton::East:
      if (!PadControls::InFight(engine)) engine.PressKey(engine::Key::Escape);
      return "b";
    case PadButton::Start:
      engine.PressKey(engine::Key::Pause);
      return "start";
    default:
      return nullptr;
  }
}

// The held side of one stick axis after a move to `value`; acts on each new side (and names
// the command in `given`).
int Latch(engine::Engine& engine, int held, float value, Direction negative, Direction positive,
          const char*& given) {
  // Between the two thresholds the old side stands. Starting from 0, readings of 0.4, 0.6, 0.4 and
  // 0.2 give 0, 1, 1 and 0, with a single command at 0.6. A jump from 0.6 to -0.6 goes straight
  // from 1 to -1 and acts on the new side.
  int now = held;
  if (value <= -kStickPressed)
    now = -1;
  else if (value >= kStickPressed)
    now = 1;
  else if (std::fabs(value) < kStickReleased)
    now = 0;
  // Coming back to the centre updates the side but gives no command; without the second test a
  // release would act as a press of the positive direction.
  if (now != held && now != 0) {
    PadControls::NoteDevice(engine, InputDevice::Pad);
    Go(engine, now < 0 ? negative : positive);
    given = NameOf(now < 0 ? negative : positive);
  }
  return now;
}

}  // namespace

const char* PadControls::Handle(engine::Engine& engine, const engine::PlatformEvent& event) {
  using engine::PlatformEventType;
  PadRegistry& reg = Of(engine);
  Watch(engine);
  const char* given = nullptr;
  switch (event.type) {
    case PlatformEventType::PadAdded:
      // Assigning an empty state also clears the latched sides of a pad that is reported again
      // under the same id.
      reg.pads[event.padId] = {};
      engine.log().Write("Gamepad connected: " + event.text);
      break;
    case PlatformEventType::PadRemoved:
      // erase answers 0 for an unknown id, so a removal is logged only for a pad that was held
      // here.
      if (reg.pads.erase(event.padId)) engine.log().Write("Gamepad disconnected");
      break;
    case PlatformEventType::PadButton:
      // Commands act on the press alone; letting a release through would run each one twice.
      if (!event.pressed) break;
      NoteDevice(engine, InputDevice::Pad);
      given = Press(engine, event.padButton);
      break;
    case PlatformEventType::PadAxis: {
      // Axis motion needs the pad's entry for its latched side, whereas buttons keep no state and
      // work without one.
      auto found = reg.pads.find(event.padId);
      if (found == reg.pads.end()) break;  // a pad the game was never told of
      PadState& pad = found->second;
      // Each axis latches alone, so a diagonal push can give one horizontal and one vertical
      // command, arriving as separate events.
      if (event.padAxis == engine::PadAxis::LeftX)
        pad.stickX =
            Latch(engine, pad.stickX, event.axisValue, Direction::Left, Direction::Right, given);
      else if (event.padAxis == engine::PadAxis::LeftY)
        // The stick's y grows downwards.
        pad.stickY =
            Latch(engine, pad.stickY, event.axisValue, Direction::Up, Direction::Down, given);
      break;
    }
    default:
      break;
  }
  return given;
}

// Runs the same Press as a real button, without needing a pad in the registry. A known name
// answers true even when it has no effect, such as "up" in a fight.
bool PadControls::Command(engine::Engine& engine, std::string_view name) {
  for (size_t i = 0; i < std::size(kCommands); ++i) {
    if (name != kCommands[i]) continue;
    Watch(engine);
    NoteDevice(engine, InputDevice::Pad);
    Press(engine, kCommandButtons[i]);
    return true;
  }
  return false;
}

void PadControls::NoteDevice(engine::Engine& engine, InputDevice device) {
  Of(engine).last = device;
  // Touch hides the focus at once. After Pad or Keys the frame hook makes the change on its next
  // run.
  if (device == InputDevice::Touch && engine::UiSystem::FocusShown(engine))
    engine::UiSystem::ShowFocus(engine, false);
}

InputDevice PadControls::LastDevice(engine::Engine& engine) {
  return Of(engine).last;
}

bool PadControls::InFight(engine::Engine& engine) {
  // Checked first, because living choices send directions to the interface even when an
  // InputManager exists and the gate is open.
  if (Of(engine).choices) return false;
  return engine.Instance<InputManager>() != nullptr && !InputGate::Held();
}

void PadControls::OfferChoices(engine::Engine& engine, engine::Component* choices) {
  // One offer is held at a time: a new one replaces the old.
  Of(engine).choices = choices;
}

int PadControls::PadCount(engine::Engine& engine) {
  return static_cast<int>(Of(engine).pads.size());
}

}  // namespace game

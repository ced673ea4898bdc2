#pragma once
// A button: on a press and release of the primary pointer over it, it runs its handlers, each a
// method called by name on a target object (GameObject::CallMethod) with an optional bound
// argument. Its look follows its state: a tint (and optionally another picture) while held and
// while disabled. A button responds when it is shown, its own `interactable` is set and every
// canvas group above it is interactable.

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {

class Engine;
class Graphic;
class UiImage;

struct ButtonHandler {
  ObjectRef target;
  std::string method;
  std::any argument;  // empty: the method is called without one
};

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<ButtonHandler> onClick;

  // The graphic whose look follows the state; empty: the first Graphic on this object.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.5f, 0.5f, 0.5f, 0.55f};
  // The look while the mouse rests over a button that responds (white: no change).
  Color hoveredColor = Color::White();
  std::string hoveredPicture;
  // Pictures swapped onto a UiImage target while held / disabled; empty keeps its own.
  std::string pressedPicture;
  std::string disabledPicture;

  void AddHandler(ObjectRef target, std::string method, std::any argument = {});

  // Shown, interactable, and under interactable groups only.
  bool IsInteractable() const;
  // Held down by the pointer that pressed it, while it is still over it.
  bool pressed() const { return pressed_; }
  // The mouse rests over it (no button held) and it responds.
  bool hovered() const { return hovered_; }
  // Carries the focus of a pointer-less device (UiSystem::MoveFocus); looks hovered.
  bool focused() const { return focused_; }

  // Runs the click: the interface click sound hook, then every handler in order. Used by the
  // pointer and by the headless driver's click lookup; it does not check interactability.
  void Click();

  // The bound argument as text, for the driver's lookup: numbers in decimal (a whole float
  // without a fraction), bools as "true"/"false", strings as they are; empty when none.
  static std::string ArgumentText(const std::any& argument);

  // The interface click sound: called once for every click of any button of this engine. The
  // audio manager sets it; unset, clicks are silent.
  static void SetClickSoundHook(Engine& engine, std::function<void(Button&)> hook);

  // Sets the target graphic's tint (and picture) for the current state; the draw pass calls it
  // just before drawing, so the look never lags a change made late in the frame.
  void ApplyLook();

  void OnHidden() override;

 private:
  friend class UiSystem;
  bool pressed_ = false;
  bool hovered_ = false;
  bool focused_ = false;
  std::string ownPicture_;
};

}  // namespace engine

#pragma once
// The interface as a whole: laying out every canvas, feeding the primary pointer to buttons and
// text fields, and the headless driver's click lookup.
//
// Pointer rule: when the primary pointer goes down, the shown interface is searched from the
// top (last drawn) down for what lies under it. The first hit decides: a button that responds
// is pressed; a text field that responds is focused; anything else that catches the pointer (a
// graphic with raycastTarget, a canvas group's own rectangle while it blocks input, a button
// that does not respond) swallows the press. A pressed button fires when the pointer comes up
// over it. Only objects under groups that block input take part.
//
// Focus: a device without a pointer (a gamepad) moves a focus between buttons and presses the
// one that has it. While the focus is shown, it sits on a responding button the pointer could
// reach (its middle not covered by a dialog); when that stops being true (a popup opens over
// it, it hides, the screen changes) the pointer pass moves it to the biggest reachable button
// (the nearest the middle of the screen among equals), a screen's main action. The focused button
// shows its hover look and a ring around it.
//
// The pass runs once per frame, after the per-frame calls (an engine frame hook installed by the
// first Canvas), so handlers run inside the frame like any other game code.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/ui_rect.h"

namespace engine {

class Engine;
class GameObject;
class Button;
class Canvas;
class TextInputField;
struct UiRegistry;

// One shown interface object with its placement and combined group values.
struct UiNode {
  GameObject* object = nullptr;
  Affine2 matrix;  // own space → design pixels
  Rect rect;       // in own space
  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;
  int depth = 0;  // in the hierarchy under its canvas
  bool Contains(Vec2 designPoint) const;
};

class UiSystem {
 public:
  // Every shown object of every shown canvas, in drawing order. The vector is reused.
  static void Layout(Engine& engine, std::vector<UiNode>& out);
  // The node of one object (nullopt when it is not shown under a canvas).
  static std::optional<UiNode> NodeOf(Engine& engine, const GameObject& object);

  // How much larger than designed the interface is drawn (1: as designed). Held within
  // 0.25..4; canvases that follow it lay out in the design screen divided by it.
  static void SetInterfaceScale(Engine& engine, float scale);
  static float InterfaceScale(Engine& engine);

  // Makes sure the per-frame pointer pass runs for this engine (the first Canvas calls it).
  static void Install(Engine& engine);
  // The pointer pass; called by the installed hook.
  static void ProcessPointer(Engine& engine);

  // The topmost thing under `designPoint` that catches the pointer; null when nothing does.
  static GameObject* HitTest(Engine& engine, Vec2 designPoint);

  // Headless driver: the first shown, responding button (in drawing order) with a handler
  // calling `method` (and, when `argument` is given, whose bound argument as text equals it).
  // It is clicked during the next frame's pointer pass, as a real press would be. False when no
  // button matches; the caller logs that.
  static bool ClickByHandler(Engine& engine, std::string_view method,
                             std::optional<std::string_view> argument = std::nullopt);
  static Button* FindByHandler(Engine& engine, std::string_view method,
                               std::optional<std::string_view> argument = std::nullopt);

  // Shows or hides the focus (hiding lets go of the focused button).
  static void ShowFocus(Engine& engine, bool on);
  static bool FocusShown(Engine& engine);
  static Button* FocusedButton(Engine& engine);
  // Shows the focus and moves it to the nearest reachable button in `direction` (design pixels,
  // y up); it stays where it is when none lies that way. When the focus was hidden it only
  // shows it, where it starts. True when a button has the focus afterwards.
  static bool MoveFocus(Engine& engine, Vec2 direction);
  // Clicks the focused button during the next frame's pointer pass; false without one.
  static bool PressFocused(Engine& engine);
  // The ring drawn around the focused button.
  static void SetFocusRing(Engine& engine, Color color, float width);
  // The buttons the focus may take now, in drawing order.
  static std::vector<Button*> ReachableButtons(Engine& engine);

  // Text typed on the platform's keyboard goes to the focused text field.
  static void TypeText(Engine& engine, std::string_view utf8);
  static void Backspace(Engine& engine);
  static void SubmitText(Engine& engine);  // Return: ends the entry
  static TextInputField* FocusedField(Engine& engine);
  // Called with true when a text field takes focus and false when it lets go, so the window can
  // start and stop the platform's text input (Window::StartTextInput / StopTextInput).
  static void SetTextInputHook(Engine& engine, std::function<void(bool)> hook);

 private:
  static void SetFocus(UiRegistry& reg, Button* button);
  // Keeps the shown focus on a reachable button; leaves the registry's nodes laid out.
  static void KeepFocus(Engine& engine, UiRegistry& reg);
};

}  // namespace engine

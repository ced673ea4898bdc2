#include "engine/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas_group.h"
#include "engine/ui_graphic.h"
#include "engine/ui_text_input.h"
#include "ui_registry.h"

namespace engine {

namespace {

struct Inherited {
  float alpha = 1;
  bool blocks = true;
  bool interactable = true;
};

// Shrinks (about the pivot at `origin`) and then moves a rectangle of the parent's space so that
// it lies inside `parent`, `margin` in from its edges; one already inside is not touched.
void KeepInside(const Rect& rect, const Rect& parent, float margin, Vec2& origin, Vec2& scale) {
  const float roomX = parent.w - 2 * margin, roomY = parent.h - 2 * margin;
  const float w = rect.w * std::fabs(scale.x), h = rect.h * std::fabs(scale.y);
  if (roomX <= 0 || roomY <= 0 || w <= 0 || h <= 0) return;
  if (const float fit = std::min({1.0f, roomX / w, roomY / h}); fit < 1) scale = scale * fit;
  auto shift = [](float lo, float hi, float min, float max) {
    if (lo < min) return min - lo;
    if (hi > max) return max - hi;
    return 0.0f;
  };
  const float x0 = origin.x + std::min(rect.x * scale.x, rect.Right() * scale.x);
  const float x1 = origin.x + std::max(rect.x * scale.x, rect.Right() * scale.x);
  const float y0 = origin.y + std::min(rect.y * scale.y, rect.Top() * scale.y);
  const float y1 = origin.y + std::max(rect.y * scale.y, rect.Top() * scale.y);
  origin.x += shift(x0, x1, parent.x + margin, parent.Right() - margin);
  origin.y += shift(y0, y1, parent.y + margin, parent.Top() - margin);
}

void Visit(GameObject& object, const Affine2& parentMatrix, const Rect& parentRect, Inherited in,
           int depth, bool scaled, std::vector<UiNode>& out) {
  if (!object.activeInHierarchy() || object.pendingDestroy()) return;
  // A canvas inside another one is drawn (and hit) as a canvas of its own, in its own order.
  if (object.GetComponent<Canvas>()) return;
  const Transform& t = object.transform();
  Rect rect = parentRect;
  Vec2 origin = t.localPosition.xy();
  Vec2 scale{t.localScale.x, t.localScale.y};
  if (const auto* rt = object.GetComponent<RectTransform>()) {
    if (scaled && rt->whenScaled) {
      const RectTransform::Placement& p = *rt->whenScaled;
      rect = p.LocalRect({parentRect.w, parentRect.h});
      origin = p.AnchorReference(parentRect) + p.position;
    } else {
      rect = rt->LocalRect({parentRect.w, parentRect.h});
      origin = rt->AnchorReference(parentRect) + origin;
    }
    if (rt->keepInsideMargin >= 0)
      KeepInside(rect, parentRect, rt->keepInsideMargin, origin, scale);
  }
  const Affine2 matrix = parentMatrix * Affine2::Compose(origin, t.localRotation, scale);
  if (auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) {
    if (group->ignoreParentGroups) in = {};
    in.alpha *= group->alpha();
    in.blocks = in.blocks && group->blocksRaycasts;
    in.interactable = in.interactable && group->interactable;
  }
  out.push_back({&object, matrix, rect, in.alpha, in.blocks, in.interactable, depth});
  for (GameObject* child : object.children())
    Visit(*child, matrix, rect, in, depth + 1, scaled, out);
}

// The nearest button or text field at or above `object`, within its canvas.
template <class T>
T* SelectableAbove(GameObject* object) {
  for (GameObject* o = object; o; o = o->parent()) {
    if (auto* s = o->GetComponent<T>(); s && s->enabled()) return s;
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

bool CatchesPointer(const UiNode& node) {
  GameObject& o = *node.object;
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (dynamic_cast<Button*>(c.get()) || dynamic_cast<TextInputField*>(c.get())) return true;
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget) return true;
    if (auto* group = dynamic_cast<CanvasGroup*>(c.get()); group && group->blocksRaycasts)
      return true;
  }
  return false;
}

GameObject* HitTestNodes(const std::vector<UiNode>& nodes, Vec2 point) {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (!it->blocksRaycasts || !it->Contains(point)) continue;
    if (CatchesPointer(*it)) return it->object;
  }
  return nullptr;
}

Vec2 CentreOf(const UiNode& node) {
  return node.matrix.Apply(node.rect.Center());
}

// Whether the pointer, put down on the button's middle, would press it.
bool Reachable(const std::vector<UiNode>& nodes, const UiNode& node, const Button& button) {
  if (!node.blocksRaycasts || !button.IsInteractable()) return false;
  return SelectableAbove<Button>(HitTestNodes(nodes, CentreOf(node))) == &button;
}

struct Candidate {
  Button* button;
  Vec2 centre;
  float area;  // in design pixels
};

void ReachableIn(const std::vector<UiNode>& nodes, std::vector<Candidate>& out) {
  out.clear();
  for (const UiNode& n : nodes) {
    auto* b = n.object->GetComponent<Button>();
    if (b && b->enabled() && Reachable(nodes, n, *b))
      out.push_back({b, CentreOf(n), std::fabs(n.matrix.Determinant()) * n.rect.w * n.rect.h});
  }
}

// Where the focus starts: the biggest button (a screen's main action is its largest), the one
// nearest the middle of the screen among buttons of the same size.
Button* FirstFocus(const std::vector<Candidate>& candidates, Vec2 middle) {
  const Candidate* best = nullptr;
  auto distance = [middle](const Candidate& c) {
    const Vec2 v = c.centre - middle;
    return v.x * v.x + v.y * v.y;
  };
  for (const Candidate& c : candidates) {
    if (!best || c.area > best->area * 1.01f ||
        (c.area >= best->area * 0.99f && distance(c) < distance(*best)))
      best = &c;
  }
  return best ? best->button : nullptr;
}

}  // namespace

bool UiNode::Contains(Vec2 designPoint) const {
  if (matrix.Determinant() == 0) return false;  // scaled to nothing
  return rect.Contains(matrix.Inverse().Apply(designPoint));
}

void UiSystem::Layout(Engine& engine, std::vector<UiNode>& out) {
  out.clear();
  auto& reg = UiRegistry::Of(engine);
  std::erase_if(reg.canvases, [](const Ref<Canvas>& c) { return !c; });
  // Insertion order is creation order; a stable pass by sorting order keeps it for ties. The
  // list is short (one or two canvases a scene), so sorting in place each frame costs nothing.
  StableSortInPlace(
      reg.canvases.begin(), reg.canvases.end(),
      [](const Ref<Canvas>& a, const Ref<Canvas>& b) { return a->sortingOrder < b->sortingOrder; });
  const Rect screen{0, 0, static_cast<float>(engine.screen().width),
                    static_cast<float>(engine.screen().height)};
  const float s = reg.interfaceScale;
  const Rect scaledScreen{0, 0, screen.w / s, screen.h / s};
  for (const Ref<Canvas>& canvas : reg.canvases) {
    if (!canvas->isActiveAndEnabled()) continue;
    // At the designed size nothing is multiplied, so every placement stays exactly as it was.
    const bool scaled = canvas->followsInterfaceScale && s != 1;
    const Affine2 top = scaled ? Affine2::Compose({0, 0}, 0, {s, s}) : Affine2::Identity();
    const Rect& room = scaled ? scaledScreen : screen;
    GameObject& root = canvas->gameObject();
    Inherited in;
    if (auto* group = root.GetComponent<CanvasGroup>(); group && group->enabled()) {
      in.alpha = group->alpha();
      in.blocks = group->blocksRaycasts;
      in.interactable = group->interactable;
    }
    out.push_back({&root, top, room, in.alpha, in.blocks, in.interactable, 0});
    for (GameObject* child : root.children()) Visit(*child, top, room, in, 1, scaled, out);
  }
}

std::optional<UiNode> UiSystem::NodeOf(Engine& engine, const GameObject& object) {
  std::vector<UiNode> nodes;
  Layout(engine, nodes);
  for (const UiNode& n : nodes)
    if (n.object == &object) return n;
  return std::nullopt;
}

void UiSystem::SetInterfaceScale(Engine& engine, float scale) {
  UiRegistry::Of(engine).interfaceScale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 4.0f) : 1;
}

float UiSystem::InterfaceScale(Engine& engine) {
  return UiRegistry::Of(engine).interfaceScale;
}

void UiSystem::Install(Engine& engine) {
  auto& reg = UiRegistry::Of(engine);
  if (reg.hookId) return;
  Engine* e = &engine;
  reg.hookId = engine.AddFrameHook(FramePhase::Requests, [e] { ProcessPointer(*e); });
}

GameObject* UiSystem::HitTest(Engine& engine, Vec2 designPoint) {
  auto& reg = UiRegistry::Of(engine);
  Layout(engine, reg.nodes);
  return HitTestNodes(reg.nodes, designPoint);
}

void UiSystem::ProcessPointer(Engine& engine) {
  auto& reg = UiRegistry::Of(engine);
  const Input& input = engine.input();

  // Clicks asked for by the driver go first, as if they had been tapped before this frame.
  if (!reg.pendingClicks.empty()) {
    auto clicks = std::move(reg.pendingClicks);
    reg.pendingClicks.clear();
    for (const Ref<Button>& b : clicks)
      if (b && b->IsInteractable()) b->Click();
  }

  // The button under a resting mouse shows its hover look; nothing is hovered on a touch
  // screen, headless, or while a button is held.
  Button* hover = nullptr;
  if (input.HoverPosition() && !input.PointerHeld()) {
    Layout(engine, reg.nodes);
    hover = SelectableAbove<Button>(HitTestNodes(reg.nodes, *input.HoverPosition()));
    if (hover && !hover->IsInteractable()) hover = nullptr;
  }
  if (Button* old = reg.hovered.get(); old && old != hover) old->hovered_ = false;
  reg.hovered = hover;
  if (hover) hover->hovered_ = true;

  if (reg.focusShown) KeepFocus(engine, reg);

  const bool down = input.PointerDown(), up = input.PointerUp();
  if (!down && !up && !reg.pressed) return;
  Layout(engine, reg.nodes);
  GameObject* hit = HitTestNodes(reg.nodes, input.PointerPosition());

  if (down) {
    if (Button* old = reg.pressed.get()) old->pressed_ = false;
    reg.pressed.reset();
    TextInputField* field = SelectableAbove<TextInputField>(hit);
    Button* button = field ? nullptr : SelectableAbove<Button>(hit);
    if (button && button->IsInteractable()) {
      reg.pressed = button;
      button->pressed_ = true;
    }
    TextInputField* focused = reg.focused.get();
    if (field && field->interactable && field->isActiveAndEnabled()) {
      if (focused && focused != field) focused->Unfocus();
      field->Focus();
    } else if (focused) {
      focused->Unfocus();
    }
  }

  if (Button* button = reg.pressed.get()) {
    const bool over = SelectableAbove<Button>(hit) == button;
    if (up) {
      button->pressed_ = false;
      reg.pressed.reset();
      if (over && button->IsInteractable()) button->Click();
    } else {
      button->pressed_ = over;  // the held look follows the pointer on and off the button
    }
  }
}

Button* UiSystem::FindByHandler(Engine& engine, std::string_view method,
                                std::optional<std::string_view> argument) {
  std::vector<UiNode> nodes;
  Layout(engine, nodes);
  for (const UiNode& n : nodes) {
    for (const auto& c : n.object->components()) {
      auto* b = dynamic_cast<Button*>(c.get());
      if (!b || !b->IsInteractable()) continue;
      for (const ButtonHandler& h : b->onClick) {
        if (h.method != method) continue;
        if (argument && Button::ArgumentText(h.argument) != *argument) continue;
        return b;
      }
    }
  }
  return nullptr;
}

bool UiSystem::ClickByHandler(Engine& engine, std::string_view method,
                              std::optional<std::string_view> argument) {
  Button* b = FindByHandler(engine, method, argument);
  if (!b) return false;
  UiRegistry::Of(engine).pendingClicks.push_back(Ref<Button>(b));
  Install(engine);
  return true;
}

void UiSystem::SetFocus(UiRegistry& reg, Button* button) {
  if (Button* old = reg.focus.get(); old && old != button) old->focused_ = false;
  reg.focus = button;
  if (button) button->focused_ = true;
}

void UiSystem::KeepFocus(Engine& engine, UiRegistry& reg) {
  Layout(engine, reg.nodes);
  if (Button* b = reg.focus.get()) {
    for (const UiNode& n : reg.nodes)
      if (n.object == &b->gameObject() && Reachable(reg.nodes, n, *b)) {
        b->focused_ = true;  // a button shown again looks focused again
        return;
      }
  }
  std::vector<Candidate> candidates;
  ReachableIn(reg.nodes, candidates);
  const Vec2 middle{engine.screen().width * 0.5f, engine.screen().height * 0.5f};
  SetFocus(reg, FirstFocus(candidates, middle));
}

void UiSystem::ShowFocus(Engine& engine, bool on) {
  auto& reg = UiRegistry::Of(engine);
  reg.focusShown = on;
  if (!on) SetFocus(reg, nullptr);
  Install(engine);
}

bool UiSystem::FocusShown(Engine& engine) {
  return UiRegistry::Of(engine).focusShown;
}

Button* UiSystem::FocusedButton(Engine& engine) {
  auto& reg = UiRegistry::Of(engine);
  return reg.focusShown ? reg.focus.get() : nullptr;
}

std::vector<Button*> UiSystem::ReachableButtons(Engine& engine) {
  auto& reg = UiRegistry::Of(engine);
  Layout(engine, reg.nodes);
  std::vector<Candidate> candidates;
  ReachableIn(reg.nodes, candidates);
  std::vector<Button*> out;
  for (const Candidate& c : candidates) out.push_back(c.button);
  return out;
}

bool UiSystem::MoveFocus(Engine& engine, Vec2 direction) {
  auto& reg = UiRegistry::Of(engine);
  const bool wasShown = reg.focusShown;
  ShowFocus(engine, true);
  KeepFocus(engine, reg);  // leaves reg.nodes laid out
  Button* from = reg.focus.get();
  // The first press only brings the focus out where it can be seen.
  if (!from || !wasShown) return from != nullptr;
  const float length = direction.Length();
  if (length <= 0) return true;
  const Vec2 dir = direction * (1 / length);
  std::vector<Candidate> candidates;
  ReachableIn(reg.nodes, candidates);
  Vec2 origin;
  for (const Candidate& c : candidates)
    if (c.button == from) origin = c.centre;
  // The nearest button that way, a step to the side counting double, so that a row is walked
  // along before the focus jumps to the next one. Buttons within 45° of the way come first;
  // only when there are none does anything on that side do.
  Button* best = nullptr;
  float bestScore = 0;
  bool bestInCone = false;
  for (const Candidate& c : candidates) {
    if (c.button == from) continue;
    const Vec2 d = c.centre - origin;
    const float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1) continue;
    const float aside = std::fabs(d.x * dir.y - d.y * dir.x);
    const bool inCone = aside <= along;
    const float score = along + 2 * aside;
    if (!best || (inCone && !bestInCone) || (inCone == bestInCone && score < bestScore))
      best = c.button, bestScore = score, bestInCone = inCone;
  }
  if (best) SetFocus(reg, best);
  return true;
}

bool UiSystem::PressFocused(Engine& engine) {
  Button* b = FocusedButton(engine);
  if (!b || !b->IsInteractable()) return false;
  UiRegistry::Of(engine).pendingClicks.push_back(Ref<Button>(b));
  Install(engine);
  return true;
}

void UiSystem::SetFocusRing(Engine& engine, Color color, float width) {
  auto& reg = UiRegistry::Of(engine);
  reg.focusRing = color;
  reg.focusRingWidth = width;
}

TextInputField* UiSystem::FocusedField(Engine& engine) {
  return UiRegistry::Of(engine).focused.get();
}

void UiSystem::TypeText(Engine& engine, std::string_view utf8) {
  if (auto* f = FocusedField(engine)) f->Type(utf8);
}

void UiSystem::Backspace(Engine& engine) {
  if (auto* f = FocusedField(engine)) f->Backspace();
}

void UiSystem::SetTextInputHook(Engine& engine, std::function<void(bool)> hook) {
  UiRegistry::Of(engine).textInputHook = std::move(hook);
}

void UiSystem::SubmitText(Engine& engine) {
  if (auto* f = FocusedField(engine)) f->Unfocus();
}

}  // namespace engine

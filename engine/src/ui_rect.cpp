/*
 * Works out where an interface rectangle lies in its parent from anchors, pivot and size, and
 * keeps the engine's list of canvases up to date. LocalRect gives the box measured from the pivot,
 * AnchorReference the point in the parent that the position is counted from; the layout pass in
 * UiSystem combines them.
 */
#include "engine/ui_rect.h"

#include "engine/engine.h"
#include "engine/ui_system.h"
#include "ui_registry.h"

namespace engine {

void RectTransform::Stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // Full-span anchors already give the parent's size, so an inset of 10 under a 200 wide parent
  // leaves 200 - 20 = 180.
  size = {-2 * inset, -2 * inset};
  SetAnchoredPosition({0, 0});
}

Vec2 RectTransform::anchoredPosition() const {
  return transform().localPosition.xy();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  transform().localPosition.x = position.x;
  transform().localPosition.y = position.y;
}

Rect RectTransform::Placement::LocalRect(Vec2 parentSize) const {
  const float w = parentSize.x * (anchorMax.x - anchorMin.x) + size.x;
  const float h = parentSize.y * (anchorMax.y - anchorMin.y) + size.y;
  return {-pivot.x * w, -pivot.y * h, w, h};
}

Vec2 RectTransform::Placement::AnchorReference(const Rect& parentRect) const {
  // The pivot's share of the span between the anchors: with one anchor point it is that point.
  const float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
  const float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
  return {parentRect.x + parentRect.w * ax, parentRect.y + parentRect.h * ay};
}

Rect RectTransform::LocalRect(Vec2 parentSize) const {
  return Placement{anchorMin, anchorMax, pivot, size}.LocalRect(parentSize);
}

Vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
  return Placement{anchorMin, anchorMax, pivot, size}.AnchorReference(parentRect);
}

void Canvas::OnCreated() {
  auto& reg = UiRegistry::Of(engine());
  reg.canvases.push_back(Ref<Canvas>(this));
  // Does nothing once the frame hook is in, so each further canvas may call it.
  UiSystem::Install(engine());
}

void Canvas::OnDestroyed() {
  auto& reg = UiRegistry::Of(engine());
  std::erase_if(reg.canvases, [this](const Ref<Canvas>& c) { return c.id() == id(); });
}

}  // namespace engine

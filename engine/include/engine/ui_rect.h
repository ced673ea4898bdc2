#pragma once
// Placement of interface objects. Interface objects live under a Canvas, whose rectangle is the
// design screen (origin lower left, y up, design pixels). Each object's RectTransform places a
// rectangle inside its parent's: the anchors pick points of the parent's rectangle, the size is
// added to the span between them, and the object's transform().localPosition offsets its pivot
// from the anchor point. Rotation and scale of the transform turn and scale about the pivot, so
// an animator's "pop" grows a button about its own centre. An object without a RectTransform
// under a canvas takes its parent's rectangle (a plain grouping object).

#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render_types.h"

namespace engine {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100, 100};  // with anchorMin == anchorMax this is the rectangle's size
  // Where the rectangle goes instead while its canvas is drawn at another size than designed
  // (an interface scale other than 1), for screens whose parts must move to keep room for each
  // other.
  struct Placement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 position{0, 0};  // the pivot's offset from the anchor point
    Rect LocalRect(Vec2 parentSize) const;
    Vec2 AnchorReference(const Rect& parentRect) const;
  };
  std::optional<Placement> whenScaled;
  // When set (not negative), layout keeps the rectangle inside its parent's, this many pixels
  // in from every edge: one that does not fit is drawn smaller about its pivot, one that sticks
  // out is moved back in. A rectangle that already lies inside is left exactly as placed.
  float keepInsideMargin = -1;

  // One anchor point (the usual case): the rectangle keeps `size` whatever the parent's size.
  void SetAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
  // Fills the parent's rectangle, `inset` pixels in from every edge.
  void Stretch(float inset = 0);
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);

  // The rectangle in the object's own space (the pivot at the origin), for a parent of the
  // given size.
  Rect LocalRect(Vec2 parentSize) const;
  // Where the pivot sits in the parent's own space, before this object's transform offset.
  Vec2 AnchorReference(const Rect& parentRect) const;
};

// The root of an interface hierarchy. Canvases draw over the world, in ascending sortingOrder
// (equal orders in the order they were created); inside a canvas, objects draw in hierarchy
// order, a parent before its children.
//
// A canvas that follows the interface scale (UiSystem::SetInterfaceScale) lays its objects out
// in a screen that is smaller by that factor and draws it larger by it, so objects anchored to
// an edge or a corner stay on it while every part grows.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool followsInterfaceScale = true;

  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace engine

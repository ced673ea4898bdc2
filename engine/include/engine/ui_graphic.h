#pragma once
// Something the interface draws inside its object's rectangle: a picture, a shape or a text.
// Graphics are the targets the pointer hits: a shown graphic with raycastTarget set, under groups
// that block input, stops the pointer from reaching anything drawn beneath it.

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui_rect.h"

namespace engine {

struct UiNode;
class UiDrawContext;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // Draws into `node.rect` (the object's own space) placed by `node.matrix`, with the node's
  // combined opacity. Called by the draw pass for shown graphics only.
  virtual void Draw(UiDrawContext& context, const UiNode& node) = 0;

  // The colour a button's state lays over `color` (white: none).
  Color stateTint = Color::White();

  // The colour drawn: `color` under the state tint, with the node's opacity.
  Color ShownColor(float alpha) const {
    Color c = color * stateTint;
    c.a *= alpha;
    return c;
  }
};

}  // namespace engine

#pragma once
// Per-engine state of the interface layer (not part of the public API).

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/picture.h"
#include "engine/render_geometry.h"
#include "engine/ui_button.h"
#include "engine/ui_rect.h"
#include "engine/ui_system.h"
#include "engine/ui_text_input.h"
#include "engine/world_draw.h"

namespace engine {

// A stable sort that never allocates (std::stable_sort takes a buffer each call). The lists it
// sorts are short (canvases) or mostly in order already (drawables in creation order), where an
// insertion sort is close to linear.
template <class It, class Less>
void StableSortInPlace(It first, It last, Less less) {
  for (It i = first; i != last; ++i)
    for (It j = i; j != first && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
}

struct UiRegistry {
  std::vector<Ref<Canvas>> canvases;  // in creation order
  int hookId = 0;
  float interfaceScale = 1;
  Ref<Button> pressed;
  Ref<Button> hovered;
  Ref<Button> focus;  // the focus of a pointer-less device, while shown
  bool focusShown = false;
  Color focusRing{1, 0.84f, 0.35f, 1};
  float focusRingWidth = 6;
  std::vector<Ref<Button>> pendingClicks;  // queued by the driver's lookup
  Ref<TextInputField> focused;
  std::function<void(Button&)> clickSound;
  std::function<void(bool)> textInputHook;
  std::vector<UiNode> nodes;      // reused by the pointer pass
  std::vector<UiNode> drawNodes;  // reused by the draw pass

  std::vector<Ref<Camera>> cameras;           // in creation order
  std::vector<Ref<WorldDrawable>> drawables;  // in creation order
  std::vector<WorldDrawable*> sorted;         // reused by the draw pass
  GeometryBuilder geometry;                   // reused for turned interface shapes

  // Pictures' native sizes without a drawing device (headless too): files are read, never
  // rasterised.
  std::unique_ptr<PictureCatalog> catalog;
  PictureCatalog& Catalog(Engine& engine) {
    if (!catalog) {
      Log* log = &engine.log();
      catalog = std::make_unique<PictureCatalog>(
          engine.resources().root(), [log](std::string_view line) { log->Write(line); });
    }
    return *catalog;
  }

  static UiRegistry& Of(Engine& engine) { return engine.Globals<UiRegistry>(); }
};

}  // namespace engine

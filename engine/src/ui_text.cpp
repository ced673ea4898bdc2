#include "engine/ui_text.h"

#include "ui_text_cache.h"

namespace engine {

Text::Text() {
  raycastTarget = false;
}

Text::~Text() = default;

}  // namespace engine

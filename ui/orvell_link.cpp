/*
 * Opens a sibling game's store page on a click and makes the link's icon pulse with game time.
 */
#include "ui/orvell_link.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/link_opener.h"
#include "engine/math.h"
#include "foundation/service_seams.h"

namespace game {

void OrvellLink::OnClick() {
  OpenLink(engine::StorePageLink(engine().settings().GetString("siblingStoreId")));
}

void OrvellLink::OnUpdate() {
  engine::GameObject* target = icon.get();
  if (!target) return;
  // Time is divided by 5, so 0.1 is reached after half a second: scale 1.05 at 0.25 s, 1.1 at 0.5
  // s, 1 again at 1 s.
  const float s = 1 + engine::PingPong(static_cast<float>(engine().time()) / 5, 0.1f);
  target->transform().localScale = {s, s, 1};
}

bool OrvellLink::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<OrvellLink> table(
      engine::Method("OnClick", &OrvellLink::OnClick));
  return table.Call(*this, name, arg);
}

}  // namespace game

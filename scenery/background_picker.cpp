#include "scenery/background_picker.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui_image.h"
#include "foundation/setup_manager.h"

namespace game {

namespace {

// A background id outside the scene's sets (a store written by a game with more sets) shows
// nothing new rather than reading past the list; the id itself is left to its owner.
bool InRange(int id, size_t count) {
  return id >= 0 && static_cast<size_t>(id) < count;
}

}  // namespace

void BackgroundPicker::OnStart() {
  if (!isCamera) {
    Refresh();
    return;
  }
  const int id = SetupManager::S().backgroundId;
  for (const engine::ObjectRef& o : bgObjects)
    if (engine::GameObject* object = o.get()) object->SetActive(false);
  if (InRange(id, bgObjects.size()))
    if (engine::GameObject* object = bgObjects[static_cast<size_t>(id)].get())
      object->SetActive(true);
}

void BackgroundPicker::Refresh() {
  const int id = SetupManager::S().backgroundId;
  engine::UiImage* target = image.get();
  if (!target || !InRange(id, bgSprites.size())) return;
  target->picture = bgSprites[static_cast<size_t>(id)];
}

}  // namespace game

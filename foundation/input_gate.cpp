/*
 * Keeps one list of holder references per engine and answers whether any holder is shown. Hold and
 * Release edit the list; both public queries end in the pointer overload, which drops dead holders
 * before it looks.
 */
#include "foundation/input_gate.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"

namespace game {

namespace {

struct Holders {
  std::vector<engine::Ref<engine::Component>> list;
};

std::vector<engine::Ref<engine::Component>>& List() {
  return engine::Engine::Current().Globals<Holders>().list;
}

}  // namespace

void InputGate::Hold(engine::Component& holder) {
  auto& list = List();
  // A holder is listed once, so one Release ends its hold however often Hold was called.
  for (const auto& ref : list)
    if (ref.get() == &holder) return;
  list.emplace_back(&holder);
}

void InputGate::Release(const engine::Component& holder) {
  std::erase_if(List(), [&](const engine::Ref<engine::Component>& ref) {
    return !ref || ref.get() == &holder;
  });
}

bool InputGate::Held() {
  return HeldByOtherThan(nullptr);
}

bool InputGate::HeldByOtherThan(const engine::Component& self) {
  return HeldByOtherThan(&self);
}

bool InputGate::HeldByOtherThan(const engine::Component* self) {
  if (!engine::Engine::HasCurrent()) return false;
  auto& list = List();
  // Holders of an unloaded scene are gone; they hold nothing.
  std::erase_if(list, [](const engine::Ref<engine::Component>& ref) { return !ref; });
  // The references left are alive, so they can be followed; a null self leaves no holder out.
  return std::any_of(list.begin(), list.end(), [self](const engine::Ref<engine::Component>& ref) {
    return ref.get() != self && ref->gameObject().activeInHierarchy();
  });
}

}  // namespace game

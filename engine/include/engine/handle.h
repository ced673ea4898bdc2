#pragma once
// Handles to scene objects and components. A handle is an index and a generation: it answers
// "gone" (nullptr) once its object or component has been destroyed, so nothing ever keeps a raw
// pointer to a destroyed component across frames.

#include <cstdint>
#include <limits>
#include <type_traits>

namespace engine {

class World;
class GameObject;
class Component;

struct SlotId {
  uint32_t index = std::numeric_limits<uint32_t>::max();
  uint32_t generation = 0;
  constexpr bool valid() const { return index != std::numeric_limits<uint32_t>::max(); }
  constexpr bool operator==(const SlotId&) const = default;
};

// Resolution lives in world.cpp; these two functions are the only way handles reach the world.
GameObject* ResolveObject(const World* world, SlotId id);
Component* ResolveComponent(const World* world, SlotId id);

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const World* world, SlotId id) : world_(world), id_(id) {}
  ObjectRef(const GameObject* object);  // NOLINT: a live object converts to its handle

  GameObject* get() const { return world_ ? ResolveObject(world_, id_) : nullptr; }
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return world_ == o.world_ && id_ == o.id_; }
  SlotId id() const { return id_; }
  void reset() { *this = ObjectRef(); }

 private:
  const World* world_ = nullptr;
  SlotId id_;
};

// Handle to a component of type T (or a type derived from it).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(const World* world, SlotId id) : world_(world), id_(id) {}
  Ref(T* component);  // NOLINT: a live component converts to its handle; nullptr gives an empty one
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& o) : world_(o.world()), id_(o.id()) {}  // NOLINT

  T* get() const {
    if (!world_) return nullptr;
    return static_cast<T*>(ResolveComponent(world_, id_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return world_ == o.world_ && id_ == o.id_; }
  bool operator==(const T* p) const { return get() == p; }
  SlotId id() const { return id_; }
  const World* world() const { return world_; }
  void reset() { *this = Ref(); }

 private:
  const World* world_ = nullptr;
  SlotId id_;
};

}  // namespace engine

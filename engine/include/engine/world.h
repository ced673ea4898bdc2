#pragma once
// The set of live scene objects and components, in creation order, with deferred destruction.

#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"

namespace engine {

class Engine;

class World {
 public:
  explicit World(Engine& engine) : engine_(engine) {}
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  Engine& engine() const { return engine_; }

  // A new active root object (or child of `parent`). Its components' OnCreated run as they are
  // added, unless a CreationBatch is open.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Marks the object and its children for destruction at the end of the frame.
  void Destroy(GameObject& object);
  // Destroys now; used by scene unloading and shutdown.
  void DestroyImmediate(GameObject& object);
  // Runs the deferred destructions of this frame.
  void FlushDestroyed();
  // Destroys every root object that is not kept across scene loads.
  void UnloadScene();
  // Destroys every object, kept ones too (the engine shuts down).
  void Shutdown();

  GameObject* FindObject(std::string_view name) const;  // first active-or-not root-level match
  size_t objectCount() const { return liveObjects_; }

  GameObject* ObjectAt(SlotId id) const;
  Component* ComponentAt(SlotId id) const;

  // Frame passes over components in creation order; components created during a pass are not
  // visited by it.
  template <class F>
  void ForEachComponent(F&& f) {
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = ComponentAt(order_[i]);
      if (c) f(*c);
    }
  }
  // The same order over only the components that are enabled on an active object not marked
  // for destruction (those the frame calls), passing over the others without touching them.
  template <class F>
  void ForEachLiveComponent(F&& f) {
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
      const SlotId id = order_[i];
      const Slot<Component>& slot = components_[id.index];
      if (slot.live && slot.generation == id.generation) f(*slot.ptr);
    }
  }
  void CompactOrder();

  // While a batch is open, OnCreated/OnShown of new components wait until the batch closes, so
  // that scene content can fill a component's fields first.
  class CreationBatch {
   public:
    explicit CreationBatch(World& world);
    ~CreationBatch();
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

   private:
    World& world_;
  };

 private:
  friend class GameObject;
  friend class Component;
  template <class T>
  struct Slot {
    T* ptr = nullptr;
    uint32_t generation = 1;
    // For components: isActiveAndEnabled(), kept up to date by every change to its parts.
    bool live = false;
  };

  SlotId RegisterComponent(Component* c);
  void UnregisterComponent(Component& c);
  void ComponentAdded(Component& c);
  void RefreshLive(const Component& c);
  void RefreshLive(const GameObject& object);
  void Activate(Component& c);
  void Deactivate(Component& c);
  void DestroyNow(GameObject* object);

  Engine& engine_;
  std::vector<Slot<GameObject>> objects_;
  std::vector<uint32_t> freeObjects_;
  std::vector<Slot<Component>> components_;
  std::vector<uint32_t> freeComponents_;
  std::vector<SlotId> order_;
  std::vector<std::unique_ptr<GameObject>> owned_;  // by slot index
  std::vector<GameObject*> roots_;
  std::vector<ObjectRef> pendingDestroy_;
  std::vector<Component*> batched_;
  int batchDepth_ = 0;
  size_t liveObjects_ = 0;
  size_t deadInOrder_ = 0;
};

}  // namespace engine

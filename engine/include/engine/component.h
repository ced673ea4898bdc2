#pragma once
// Components: the behaviour attached to scene objects. The engine calls the lifecycle methods
// below; each is documented here, once, with when it runs and what it may rely on.

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/handle.h"
#include "engine/method_table.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  SlotId id() const { return id_; }

  // A disabled component gets no per-frame calls; disabling calls OnHidden, enabling OnShown.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not waiting to be destroyed.
  bool isActiveAndEnabled() const;

  // ---- lifecycle -----------------------------------------------------------------------------
  // Created: once, when the component first exists on an active object. Inside a scene build
  // or a template instantiation it runs after the whole batch was assembled, so fields set by
  // scene content are in place. May create other objects and reach one-instance services.
  virtual void OnCreated() {}
  // Shown: after OnCreated, and every time the component becomes active and enabled again.
  virtual void OnShown() {}
  // Before the first frame: once, at the start of the first frame in which the component is
  // active and enabled; every component created in the same scene build has had OnCreated.
  virtual void OnStart() {}
  // Per frame: every frame while active and enabled, after all OnStart calls of that frame.
  virtual void OnUpdate() {}
  // Late per frame: after per-frame work, delayed calls and request routines of the frame.
  virtual void OnLateUpdate() {}
  // Hidden: when the component stops being active and enabled (also just before destruction).
  virtual void OnHidden() {}
  // Destroyed: at the end of the frame in which Destroy was asked, or when its scene unloads.
  // Handles to the component answer "gone" right after this call.
  virtual void OnDestroyed() {}
  // App paused: the window lost focus (true) or got it back (false).
  virtual void OnAppPaused(bool paused) {}

  // ---- named methods -------------------------------------------------------------------------
  // Calls the method called `name` with one argument; false when the class has no such method.
  // Classes list their callable methods once, in a MethodTable (see method_table.h).
  virtual bool CallMethod(std::string_view name, const std::any& arg) { return false; }

  // ---- delayed calls on game time ------------------------------------------------------------
  void Invoke(std::string_view method, double delaySeconds, std::any arg = {});
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

 private:
  friend class World;
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  SlotId id_;
  bool enabled_ = true;
  bool created_ = false;
  bool shown_ = false;
  bool started_ = false;
};

template <class T>
Ref<T>::Ref(T* component) {
  if (component) {
    world_ = component->gameObject().world();
    id_ = component->id();
  }
}

}  // namespace engine

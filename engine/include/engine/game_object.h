#pragma once
// Scene objects: a name, an active flag, a transform in a parent hierarchy and components.

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {

class World;
class Engine;

// Position, rotation about z (degrees) and scale relative to the parent. The z of a position is
// a drawing depth carried along; it does not take part in the 2D maths.
class Transform {
 public:
  Vec3 localPosition{0, 0, 0};
  float localRotation = 0;  // degrees, counter-clockwise
  Vec3 localScale{1, 1, 1};

  Affine2 LocalMatrix() const;
  Affine2 WorldMatrix() const;
  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;  // world rotation in degrees
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  // Product of the x scales up the hierarchy: negative when the object is mirrored.
  Vec2 lossyScale() const;

  GameObject* parent() const;
  GameObject& gameObject() const { return *owner_; }

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine& engine() const;
  World* world() const { return world_; }
  SlotId id() const { return id_; }
  ObjectRef ref() const { return ObjectRef(world_, id_); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Showing an object runs OnCreated (first time) and OnShown on its components and those of its
  // children that become active; hiding runs OnHidden.
  void SetActive(bool active);
  bool pendingDestroy() const { return pendingDestroy_; }

  // Objects marked so are kept when a scene is loaded (only root objects can be).
  void KeepAcrossSceneLoads() { keepAcrossSceneLoads_ = true; }
  bool keepsAcrossSceneLoads() const { return keepAcrossSceneLoads_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Keeps the world position when `keepWorldPosition`; nullptr makes the object a root.
  void SetParent(GameObject* parent, bool keepWorldPosition = true);
  GameObject* FindChild(std::string_view name) const;  // direct or deeper descendant

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* p = GetComponent<T>()) return p;
    for (GameObject* child : children_)
      if (auto* p = child->GetComponentInChildren<T>()) return p;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    for (GameObject* child : children_) child->GetComponentsInChildren(out);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named method on every component that has it. True when at least one did.
  bool CallMethod(std::string_view method, const std::any& arg = {});

 private:
  friend class World;
  GameObject(World* world, SlotId id, std::string name) : world_(world), id_(id), name_(name) {
    transform_.owner_ = this;
  }
  void Attach(std::unique_ptr<Component> component);
  void RefreshActive(bool parentActive);

  World* world_;
  SlotId id_;
  std::string name_;
  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  bool keepAcrossSceneLoads_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

/*
 * Keeps a tree of game objects and their components alive, and decides when each component's
 * created, shown, hidden and destroyed hooks run. The world owns the objects in slots, each object
 * owns its components, and outside code can hold a SlotId, which stops resolving once its slot is
 * freed. Changes to enabled state, active state or parent funnel into Activate and Deactivate,
 * which keep the hooks paired. Destroy only marks and queues; FlushDestroyed, or DestroyNow
 * directly, does the teardown. Hooks may re-enter the world, which is why loops here use indexes,
 * ids or swapped lists.
 */
#include "engine/world.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

// ---- handles -------------------------------------------------------------------------------

GameObject* ResolveObject(const World* world, SlotId id) {
  return world->ObjectAt(id);
}
Component* ResolveComponent(const World* world, SlotId id) {
  return world->ComponentAt(id);
}

ObjectRef::ObjectRef(const GameObject* object) {
  if (object) {
    world_ = object->world();
    id_ = object->id();
  }
}

// ---- transform -----------------------------------------------------------------------------

Affine2 Transform::LocalMatrix() const {
  return Affine2::Compose({localPosition.x, localPosition.y}, localRotation,
                          {localScale.x, localScale.y});
}

// Each parent's matrix is multiplied on the left, so a point goes through the object's own
// transform first and the root's last. Nothing is cached; every call walks the whole parent chain.
Affine2 Transform::WorldMatrix() const {
  Affine2 m = LocalMatrix();
  for (GameObject* p = owner_->parent(); p; p = p->parent()) m = p->transform().LocalMatrix() * m;
  return m;
}

// x and y pass through the parents' rotation and scale, but z is a plain sum: a child at z 2 under
// a parent at z 5 is at 7, whatever the parent's scale.
Vec3 Transform::position() const {
  float z = localPosition.z;
  for (GameObject* p = owner_->parent(); p; p = p->parent()) z += p->transform().localPosition.z;
  if (!owner_->parent()) return localPosition;
  Vec2 xy = WorldMatrix().Apply({0, 0});
  return {xy.x, xy.y, z};
}

void Transform::SetPosition(Vec3 world) {
  GameObject* p = owner_->parent();
  if (!p) {
    localPosition = world;
    return;
  }
  // The inverse undoes the parent's whole chain for x and y, while z needs just a subtraction,
  // mirroring position().
  Vec2 local = p->transform().WorldMatrix().Inverse().Apply({world.x, world.y});
  localPosition = {local.x, local.y, world.z - p->transform().position().z};
}

// The angles are summed without wrapping, so a local 300 under a parent at 100 reads as 400.
float Transform::rotation() const {
  float r = localRotation;
  for (GameObject* p = owner_->parent(); p; p = p->parent()) r += p->transform().localRotation;
  return r;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec2 xy = WorldMatrix().Apply({local.x, local.y});
  return {xy.x, xy.y, position().z + local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec2 xy = WorldMatrix().Inverse().Apply({world.x, world.y});
  return {xy.x, xy.y, world.z - position().z};
}

// Multiplies the scales axis by axis and ignores rotation, so a child scaled (3, 1) under a parent
// scaled (2, 2) gives (6, 2) even if it is turned.
Vec2 Transform::lossyScale() const {
  Vec2 s{localScale.x, localScale.y};
  for (GameObject* p = owner_->parent(); p; p = p->parent()) {
    s.x *= p->transform().localScale.x;
    s.y *= p->transform().localScale.y;
  }
  return s;
}

GameObject* Transform::parent() const {
  return owner_->parent();
}

// ---- component -----------------------------------------------------------------------------

Transform& Component::transform() const {
  return owner_->transform();
}
Engine& Component::engine() const {
  return owner_->engine();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_->activeInHierarchy() && !owner_->pendingDestroy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The live flag is refreshed before any hook runs, and also when the owner is inactive and no
  // hook will run.
  owner_->world()->RefreshLive(*this);
  if (!owner_->activeInHierarchy()) return;
  if (enabled)
    owner_->world()->Activate(*this);
  else
    owner_->world()->Deactivate(*this);
}

void Component::Invoke(std::string_view method, double delaySeconds, std::any arg) {
  engine().Schedule(*this, method, delaySeconds, std::move(arg));
}
void Component::CancelInvoke() {
  engine().CancelScheduled(*this);
}
void Component::CancelInvoke(std::string_view method) {
  engine().CancelScheduled(*this, method);
}
bool Component::IsInvoking(std::string_view method) const {
  return engine().IsScheduled(*this, method);
}

// ---- game object ---------------------------------------------------------------------------

GameObject::~GameObject() = default;

Engine& GameObject::engine() const {
  return world_->engine();
}

// A root counts as having an active parent, so its own flag alone decides.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    // All of the object's live flags change before the first hook, so a hook sees its sibling
    // components in the new state.
    world_->RefreshLive(*this);
    // Components first, then children, the order a person reading the hierarchy expects.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      if (now)
        world_->Activate(c);
      else
        world_->Deactivate(c);
    }
  }
  // Children are visited even when this object did not change; a child whose computed state stays
  // the same runs no hooks. A child switched off by its own flag stays off when the parent comes
  // on.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
  if (parent == parent_ || parent == this) return;
  // The world pose is read before the links change, because it is computed through the old parent
  // chain.
  Vec3 worldPos = transform_.position();
  float worldRot = transform_.rotation();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else {
    auto& roots = world_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  }
  parent_ = parent;
  if (parent_)
    parent_->children_.push_back(this);
  else
    world_->roots_.push_back(this);
  if (keepWorldPosition) {
    transform_.SetPosition(worldPos);
    // With a world rotation of 90 and a new parent at 30, the local rotation becomes 60. Local
    // scale is left as it was, so the world scale can change.
    transform_.localRotation = worldRot - (parent_ ? parent_->transform_.rotation() : 0.0f);
  }
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Direct children are all checked before any grandchild; after that the search goes depth first,
// one child's subtree at a time.
GameObject* GameObject::FindChild(std::string_view name) const {
  for (GameObject* child : children_)
    if (child->name_ == name) return child;
  for (GameObject* child : children_)
    if (GameObject* found = child->FindChild(name)) return found;
  return nullptr;
}

bool GameObject::CallMethod(std::string_view method, const std::any& arg) {
  // Components of a hidden object are reachable too: a button opens a popup whose object is
  // hidden until the popup shows it.
  bool handled = false;
  // Every component gets the call, even after one has handled it.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->CallMethod(method, arg)) handled = true;
  }
  return handled;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Owner and id must be set before RefreshLive, which reads both. The component joins the list
  // before ComponentAdded, since that may run OnCreated at once.
  c.owner_ = this;
  c.id_ = world_->RegisterComponent(&c);
  world_->RefreshLive(c);
  components_.push_back(std::move(component));
  world_->ComponentAdded(c);
}

// ---- world ---------------------------------------------------------------------------------

World::~World() {
  Shutdown();
}

void World::Shutdown() {
  // Roots in reverse creation order, each with its destroyed calls.
  while (!roots_.empty()) DestroyNow(roots_.back());
  pendingDestroy_.clear();
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  uint32_t index;
  if (!freeObjects_.empty()) {
    index = freeObjects_.back();
    freeObjects_.pop_back();
  } else {
    index = static_cast<uint32_t>(objects_.size());
    objects_.emplace_back();
    owned_.emplace_back();
  }
  SlotId id{index, objects_[index].generation};
  owned_[index].reset(new GameObject(this, id, std::move(name)));
  GameObject* object = owned_[index].get();
  objects_[index].ptr = object;
  ++liveObjects_;
  // The object starts as a root because SetParent unlinks it from there. Passing false keeps its
  // local transform untouched.
  roots_.push_back(object);
  if (parent) object->SetParent(parent, false);
  return *object;
}

GameObject* World::ObjectAt(SlotId id) const {
  if (id.index >= objects_.size()) return nullptr;
  const auto& slot = objects_[id.index];
  // If a holder kept {5, 2} and slot 5 was freed, the slot's generation is now 3, so the old id
  // gives null even when a new object sits there.
  return slot.generation == id.generation ? slot.ptr : nullptr;
}

Component* World::ComponentAt(SlotId id) const {
  if (id.index >= components_.size()) return nullptr;
  const auto& slot = components_[id.index];
  return slot.generation == id.generation ? slot.ptr : nullptr;
}

SlotId World::RegisterComponent(Component* c) {
  uint32_t index;
  if (!freeComponents_.empty()) {
    index = freeComponents_.back();
    freeComponents_.pop_back();
  } else {
    index = static_cast<uint32_t>(components_.size());
    components_.emplace_back();
  }
  components_[index].ptr = c;
  SlotId id{index, components_[index].generation};
  order_.push_back(id);
  return id;
}

void World::UnregisterComponent(Component& c) {
  auto& slot = components_[c.id_.index];
  slot.ptr = nullptr;
  slot.live = false;
  ++slot.generation;
  freeComponents_.push_back(c.id_.index);
  // The id stays in order_ as a dead entry until CompactOrder removes it.
  ++deadInOrder_;
}

void World::RefreshLive(const Component& c) {
  auto& slot = components_[c.id_.index];
  if (slot.ptr == &c) slot.live = c.isActiveAndEnabled();
}

void World::RefreshLive(const GameObject& object) {
  for (const auto& c : object.components_) RefreshLive(*c);
}

void World::ComponentAdded(Component& c) {
  if (batchDepth_ > 0) {
    batched_.push_back(&c);
    return;
  }
  if (c.owner_->activeInHierarchy()) Activate(c);
}

// OnCreated waits for the first time the owner is active, even for a disabled component; OnShown
// also needs the component enabled.
void World::Activate(Component& c) {
  if (!c.owner_->activeInHierarchy()) return;
  if (batchDepth_ > 0 && !c.created_) return;  // the batch will do it
  if (!c.created_) {
    // Set before the hook, so a nested Activate from inside OnCreated cannot run it again.
    c.created_ = true;
    c.OnCreated();
  }
  // Tested after OnCreated because that hook may disable the component or hide its owner, or a
  // nested call may already have shown it.
  if (c.enabled_ && !c.shown_ && c.owner_->activeInHierarchy() && ComponentAt(c.id_) == &c) {
    c.shown_ = true;
    c.OnShown();
  }
}

void World::Deactivate(Component& c) {
  // OnHidden runs only to match an earlier OnShown.
  if (!c.shown_) return;
  c.shown_ = false;
  c.OnHidden();
}

World::CreationBatch::CreationBatch(World& world) : world_(world) {
  ++world_.batchDepth_;
}

World::CreationBatch::~CreationBatch() {
  // With nested batches, only the outermost one runs the waiting components.
  if (--world_.batchDepth_ > 0) return;
  // Components may create more during OnCreated; those run at once (the batch is closed).
  std::vector<SlotId> ids;
  ids.reserve(world_.batched_.size());
  // Pointers become ids first, because one component's hook may destroy another still waiting; its
  // id then resolves to null and is skipped.
  for (Component* c : world_.batched_) ids.push_back(c->id_);
  world_.batched_.clear();
  for (SlotId id : ids)
    if (Component* c = world_.ComponentAt(id)) world_.Activate(*c);
}

void World::Destroy(GameObject& object) {
  if (object.pendingDestroy_) return;
  object.pendingDestroy_ = true;
  // The components stop being live at once, though their hidden and destroyed hooks wait for the
  // flush.
  RefreshLive(object);
  for (GameObject* child : object.children_) Destroy(*child);
  // Only the top of a doomed subtree is queued, since DestroyNow takes the children along.
  if (!object.parent_ || !object.parent_->pendingDestroy_) pendingDestroy_.push_back(object.ref());
}

void World::DestroyImmediate(GameObject& object) {
  DestroyNow(&object);
}

void World::FlushDestroyed() {
  // Destroyed calls may ask for more destruction; keep going until none is pending.
  while (!pendingDestroy_.empty()) {
    std::vector<ObjectRef> batch;
    // Swapping leaves the member list free to take new requests from hooks while this batch is
    // walked.
    batch.swap(pendingDestroy_);
    for (ObjectRef& ref : batch)
      if (GameObject* o = ref.get()) DestroyNow(o);
  }
  CompactOrder();
}

void World::DestroyNow(GameObject* object) {
  object->pendingDestroy_ = true;
  RefreshLive(*object);
  // Children first, deepest last created first.
  while (!object->children_.empty()) DestroyNow(object->children_.back());
  // All components are hidden before any gets OnDestroyed, so no sibling is torn down while
  // another is still shown.
  for (size_t i = object->components_.size(); i-- > 0;) {
    Component& c = *object->components_[i];
    Deactivate(c);
  }
  for (size_t i = object->components_.size(); i-- > 0;) {
    Component& c = *object->components_[i];
    if (c.created_) c.OnDestroyed();
    engine_.CancelScheduled(c);
  }
  // Ids are released after the hooks, so they still resolve while those run.
  for (auto& c : object->components_) UnregisterComponent(*c);
  if (object->parent_) {
    auto& siblings = object->parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), object), roots_.end());
  }
  // The batch holds raw pointers, so entries for this object must go before its components are
  // freed.
  batched_.erase(std::remove_if(batched_.begin(), batched_.end(),
                                [object](Component* c) { return c->owner_ == object; }),
                 batched_.end());
  const uint32_t index = object->id_.index;
  objects_[index].ptr = nullptr;
  ++objects_[index].generation;
  freeObjects_.push_back(index);
  --liveObjects_;
  owned_[index].reset();
}

void World::UnloadScene() {
  // Refs are collected first because DestroyNow edits roots_, and a hook may destroy another
  // doomed root. Only the root's flag counts; its children share its fate.
  std::vector<ObjectRef> doomed;
  for (GameObject* root : roots_)
    if (!root->keepsAcrossSceneLoads()) doomed.push_back(root->ref());
  for (ObjectRef& ref : doomed)
    if (GameObject* o = ref.get()) DestroyNow(o);
  CompactOrder();
}

void World::CompactOrder() {
  // Skips the sweep while dead entries are both under 64 and under a quarter of the list: 10 of
  // 100 wait, 30 of 100 are swept.
  if (deadInOrder_ < 64 && deadInOrder_ * 4 < order_.size()) return;
  order_.erase(std::remove_if(order_.begin(), order_.end(),
                              [this](SlotId id) { return ComponentAt(id) == nullptr; }),
               order_.end());
  deadInOrder_ = 0;
}

// Finds inactive objects too. The search follows slot order, and since slots are reused, the first
// match among equal names need not be the oldest.
GameObject* World::FindObject(std::string_view name) const {
  for (const auto& slot : objects_)
    if (slot.ptr && slot.ptr->name() == name && !slot.ptr->pendingDestroy()) return slot.ptr;
  return nullptr;
}

}  // namespace engine

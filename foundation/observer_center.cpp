#include "foundation/observer_center.h"

#include <exception>

#include "engine/engine.h"

namespace game {

ObserverCenter* ObserverCenter::instance() {
  return engine::Engine::Current().Instance<ObserverCenter>();
}

ObserverCenter* ObserverCenter::GetInstance() {
  engine::Engine& e = engine::Engine::Current();
  if (ObserverCenter* existing = e.Instance<ObserverCenter>()) return existing;
  engine::GameObject& object = e.CreateObject("ObserverCenter");
  object.KeepAcrossSceneLoads();
  ObserverCenter& bus = object.AddComponent<ObserverCenter>();
  // Set here as well as in OnCreated: inside a scene build OnCreated waits for the batch.
  e.SetInstance(&bus);
  return &bus;
}

void ObserverCenter::OnCreated() {
  if (!engine().Instance<ObserverCenter>()) engine().SetInstance(this);
  engine::Ref<ObserverCenter> self(this);
  hook_ = engine().AddFrameHook(engine::FramePhase::Delivery, [self] {
    if (ObserverCenter* bus = self.get()) bus->Deliver();
  });
}

void ObserverCenter::OnDestroyed() {
  if (hook_) engine().RemoveFrameHook(hook_);
  hook_ = 0;
  engine().ClearInstance(this);
}

void ObserverCenter::AddObserver(std::string_view key, std::string_view methodName,
                                 engine::GameObject& obj) {
  auto it = observers.find(key);
  if (it == observers.end())
    it = observers.emplace(std::string(key), std::vector<Observer>{}).first;
  const engine::ObjectRef ref(&obj);
  bool replaced = false;
  for (Observer& o : it->second)
    if (o.receiver == ref) {
      o.methodName = std::string(methodName);
      replaced = true;
      break;
    }
  if (!replaced) it->second.push_back({ref, std::string(methodName)});
  if (!obj.GetComponent<ObserverRemover>()) obj.AddComponent<ObserverRemover>();
}

void ObserverCenter::RemoveObserver(const engine::ObjectRef& obj) {
  for (auto& [key, list] : observers)
    std::erase_if(list, [&](const Observer& o) { return o.receiver == obj; });
}

void ObserverCenter::PostMessage(std::string_view key, std::any data) {
  std::lock_guard<std::mutex> lock(lockObj);
  auto it = observers.find(key);
  if (it == observers.end()) return;
  std::shared_ptr<const std::any> payload;
  for (const Observer& o : it->second) {
    if (!o.receiver) {
      engine().log().Write(std::string(key) + " has a null object");
      continue;
    }
    try {
      if (!payload) payload = std::make_shared<const std::any>(std::move(data));
      notifications.push_back({o.methodName, payload, o.receiver});
    } catch (const std::exception& ex) {
      engine().log().Write(std::string(key) + " is inactive. Ex:" + ex.what());
    }
  }
}

void ObserverCenter::Deliver() {
  {
    std::unique_lock<std::mutex> lock(lockObj, std::try_to_lock);
    if (!lock.owns_lock()) return;  // a poster holds it; the queue waits for the next frame
    // The pending list is taken out before anything is delivered: a receiver that posts adds
    // to the next frame's list, and never waits on the lock held here.
    delivering_.swap(notifications);
  }
  for (const Notification& n : delivering_) {
    engine::GameObject* receiver = n.Receiver.get();
    if (!receiver) continue;
    try {
      receiver->CallMethod(n.MethodName, *n.Data);
    } catch (const std::exception& ex) {
      // One failing receiver does not cost the others their messages.
      engine().log().Write(n.MethodName + " failed: " + ex.what());
    }
  }
  delivering_.clear();
}

void ObserverRemover::OnDestroyed() {
  if (ObserverCenter* bus = ObserverCenter::instance()) bus->RemoveObserver(gameObject().ref());
}

}  // namespace game

#pragma once
// The message bus. A sender posts a message under a key with one payload; every scene object
// registered for the key receives it, by the name of one of its methods, in the delivery pass at
// the end of the frame (after every per-frame and late per-frame call), never inside the
// sender's call.
//
// The game's messages:
//   "OnInput"        int: 1 right half, -1 left half   InputManager → "OnInputReceived"
//   "OnPlayerKilled" int: the player id, always 0      the hero → "OnPlayerKilledReceived"
//   "OnEnemyKilled"  EnemyKillInfo                     an enemy → "OnEnemyKilledReceived"
//
// A message posted from inside a receiver while the pass runs waits for the next frame's pass.
// Registering and unregistering during the pass are safe; deliveries already queued for this pass
// still happen while their receiver exists.

#include <any>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace game {

// One pending delivery. The payload is shared by every receiver of the same posting.
struct Notification {
  std::string MethodName;
  std::shared_ptr<const std::any> Data;
  engine::ObjectRef Receiver;
};

class ObserverCenter : public engine::Component {
 public:
  struct Observer {
    engine::ObjectRef receiver;
    std::string methodName;
  };

  static ObserverCenter* instance();
  // The bus, created on first use on an object "ObserverCenter" that survives scene loads.
  static ObserverCenter* GetInstance();

  // Registers `obj` for `key` (a second registration under the same key replaces the method)
  // and gives it an ObserverRemover.
  void AddObserver(std::string_view key, std::string_view methodName, engine::GameObject& obj);
  // Removes `obj` from every key.
  void RemoveObserver(const engine::ObjectRef& obj);
  // Queues a delivery of `data` to every receiver of `key`.
  void PostMessage(std::string_view key, std::any data);

  // Receivers per key, in registration order.
  std::map<std::string, std::vector<Observer>, std::less<>> observers;
  // Deliveries waiting for the next pass, in posting order.
  std::vector<Notification> notifications;
  // Guards `notifications`; the pass only tries it and waits for the next frame when it is busy.
  std::mutex lockObj;

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void Deliver();
  std::vector<Notification> delivering_;  // kept between passes so a pass does not allocate
  int hook_ = 0;
};

// Takes its object off the bus when the object is destroyed.
class ObserverRemover : public engine::Component {
 public:
  void OnDestroyed() override;
};

}  // namespace game

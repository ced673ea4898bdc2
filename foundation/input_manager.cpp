#include "foundation/input_manager.h"

#include "engine/engine.h"
#include "foundation/input_gate.h"
#include "foundation/observer_center.h"

namespace game {

InputManager* InputManager::instance() {
  return engine::Engine::Current().Instance<InputManager>();
}

void InputManager::OnCreated() {
  engine().SetInstance(this);
  width = static_cast<float>(engine().screen().width);
  height = static_cast<float>(engine().screen().height);
}

void InputManager::OnDestroyed() {
  engine().ClearInstance(this);
}

void InputManager::OnUpdate() {
  // A dialog over the fight takes every touch, wherever it lands.
  if (InputGate::Held()) return;
  bool left = false;
  bool right = false;
  for (const engine::Touch& touch : engine().input().touches()) {
    if (touch.phase != engine::TouchPhase::Began) continue;
    const float x = touch.position.x;
    const float y = touch.position.y;
    // The upper right corner holds the pause control: a touch there ends this frame's walk.
    if (x > width / 1.3f && y > height / 1.3f) break;
    if (x > width * 0.5f) {
      if (!right) ObserverCenter::GetInstance()->PostMessage("OnInput", 1);
      right = true;
    } else {
      if (!left) ObserverCenter::GetInstance()->PostMessage("OnInput", -1);
      left = true;
    }
  }
}

}  // namespace game

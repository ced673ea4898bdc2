#pragma once
// A headless engine on a fixed clock with helpers to build interface objects and tap them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "support/quiet_engine.h"

namespace uitest {

// Counts calls by name; bound to buttons as their handler target.
class Recorder : public engine::Component {
 public:
  std::vector<std::string> calls;
  int total = 0;
  void Hit() { calls.push_back("Hit"); }
  void Add(int v) {
    calls.push_back("Add " + std::to_string(v));
    total += v;
  }
  void Pick(std::string s) { calls.push_back("Pick " + s); }
  bool CallMethod(std::string_view name, const std::any& arg) override {
    static const engine::MethodTable<Recorder> table(engine::Method("Hit", &Recorder::Hit),
                                                     engine::Method("Add", &Recorder::Add),
                                                     engine::Method("Pick", &Recorder::Pick));
    return table.Call(*this, name, arg);
  }
};

class UiFixture : public ::testing::Test {
 protected:
  // A step of exactly 1/32 s keeps fades and timers free of rounding.
  static constexpr float kStep = 1.0f / 32;
  engine::Engine engine{testsupport::QuietOptions()};

  UiFixture() { engine.log().SetCapture(true); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kStep);
  }
  engine::GameObject& Canvas(int sortingOrder = 0) {
    auto& o = engine.CreateObject("Canvas");
    o.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    return o;
  }
  // A rectangle of `size` whose centre sits at `centre` of the parent (design pixels from the
  // parent's lower left when the parent is the canvas).
  engine::GameObject& Box(engine::GameObject& parent, std::string name, engine::Vec2 centre,
                          engine::Vec2 size) {
    auto& o = engine.CreateObject(std::move(name), &parent);
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.SetAnchor({0, 0});
    rt.size = size;
    rt.SetAnchoredPosition(centre);
    return o;
  }
  engine::Button& ButtonAt(engine::GameObject& parent, std::string name, engine::Vec2 centre,
                           engine::GameObject& target, std::string method, std::any arg = {}) {
    auto& o = Box(parent, std::move(name), centre, {200, 80});
    o.AddComponent<engine::UiImage>();
    auto& b = o.AddComponent<engine::Button>();
    b.AddHandler(&target, std::move(method), std::move(arg));
    return b;
  }
  // Finger down in one frame, up in the next, as a quick tap is.
  void Tap(engine::Vec2 at) {
    engine.input().QueueTap(at);
    Frames(2);
  }
};

}  // namespace uitest

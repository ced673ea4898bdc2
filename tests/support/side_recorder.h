#pragma once
// A component that keeps the sides of the fight's "OnInput" messages, in the order they came:
// what the input reader handed the fight, however the player gave it.

#include <any>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/method_table.h"

namespace game::test {

class SideRecorder : public engine::Component {
 public:
  std::vector<int> sides;
  void OnInputReceived(int side) { sides.push_back(side); }
  bool CallMethod(std::string_view name, const std::any& arg) override {
    static const engine::MethodTable<SideRecorder> table(
        engine::Method("OnInputReceived", &SideRecorder::OnInputReceived));
    return table.Call(*this, name, arg);
  }
};

}  // namespace game::test

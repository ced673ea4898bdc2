#pragma once
// A small rig with every animation name the enemies and the combo play, for the fight's tests
// and benchmarks until they run on the fighters' own figure: a root, a hip, a head and an arm,
// two shapes, and short animations that key the arm so that playing them moves a bone.

#include <memory>
#include <string>

#include "skeleton/skeleton_data.h"

namespace game::testing {

inline std::string CombatRigJson() {
  static const char* const kNames[] = {
      "BlinkerRun",    "BruteRun",      "Blink",           "BruteBlock",      "BruteGotHit",
      "BlinkHit",      "BruteHit",      "DaggerAttack0_1", "LightningStruct", "FistAttack0_0",
      "FistAttack0_1", "FistAttack0_2", "FistAttack0_3",   "GotHitSide0",     "GotHitSide1",
      "GotHitSide2",   "GotHitUp0",     "GotHitUp1",       "GotHitDown0",     "GotHitDown1",
      "FistIdle0"};
  std::string json = R"({
  "bones": [
    {"name": "root"},
    {"name": "Hip", "parent": "root", "y": 1},
    {"name": "Head", "parent": "Hip", "y": 0.7},
    {"name": "Arm", "parent": "Hip", "x": 0.2, "y": 0.4, "length": 0.5}
  ],
  "slots": [
    {"name": "Body", "bone": "Hip", "attachment": "body"},
    {"name": "Arm", "bone": "Arm", "attachment": "arm"}
  ],
  "skins": {
    "default": {
      "Body": {"body": {"type": "polygon", "vertices": [-0.3,-1, 0.3,-1, 0.3,0.9, -0.3,0.9]}},
      "Arm": {"arm": {"type": "capsule", "x": 0.25, "width": 0.5, "height": 0.1}}
    }
  },
  "animations": {)";
  bool first = true;
  for (const char* name : kNames) {
    if (!first) json += ",";
    first = false;
    json += "\n    \"" + std::string(name) +
            R"(": {"duration": 0.4, "bones": {"Arm": {"rotate": [{"time": 0, "value": 0}, )"
            R"({"time": 0.2, "value": 60}, {"time": 0.4, "value": 0}]}}})";
  }
  json += "\n  }\n}\n";
  return json;
}

inline std::shared_ptr<const engine::SkeletonData> CombatRigData() {
  static const auto data = engine::ParseSkeletonData(CombatRigJson(), "CombatRig.json");
  return data;
}

}  // namespace game::testing

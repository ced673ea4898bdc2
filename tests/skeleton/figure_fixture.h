/*
 * Supplies the skeleton tests with one rig in two forms: the JSON text, for a test that needs a
 * file on disk, and the parsed data, for tests that build figures from it. The parsed form is made
 * from the text by ParseSkeletonData, so a change to the text reaches both. Expected numbers in
 * the tests are worked out from the positions and keys here and have to change with them.
 */
#pragma once
// A small hand-written rig shared by the skeleton tests: a hip, an arm and a hand, four slots,
// a default skin with two hats and two weapon skins, and animations whose keyed values are easy
// to check by hand.

#include <memory>

#include "skeleton/skeleton_data.h"

namespace engine::testing {

// At rest the offsets add up along the chain: hip (0, 1), arm (0.5, 1), hand (1, 1). The Weapon
// slot asks for an attachment that the default skin lacks, so it has something to show once sword1
// or axe1 is set. Swing gives no duration and lists its events out of time order; the loader takes
// the last key, 0.5, as the length and sorts the events.
inline constexpr const char* kFigureJson = R"({
  "bones": [
    {"name": "root"},
    {"name": "hip", "parent": "root", "y": 1},
    {"name": "arm", "parent": "hip", "x": 0.5, "length": 0.5},
    {"name": "hand", "parent": "arm", "x": 0.5}
  ],
  "slots": [
    {"name": "Body", "bone": "hip", "attachment": "body"},
    {"name": "Arm", "bone": "arm", "attachment": "arm", "color": "#FF0000"},
    {"name": "Weapon", "bone": "hand", "attachment": "Weapon"},
    {"name": "Hat", "bone": "hip", "attachment": "Items/hat1"}
  ],
  "skins": {
    "default": {
      "Body": {"body": {"type": "polygon", "vertices": [-0.5,-0.5, 0.5,-0.5, 0.5,0.5, -0.5,0.5]}},
      "Arm": {"arm": {"type": "capsule", "x": 0.25, "width": 0.5, "height": 0.1}},
      "Hat": {
        "Items/hat1": {"type": "region", "path": "Graphics/Items/hat1", "y": 0.6, "width": 0.4, "height": 0.2},
        "Items/hat2": {"type": "region", "path": "Graphics/Items/hat2", "y": 0.6, "width": 0.4, "height": 0.2}
      }
    },
    "sword1": {
      "Weapon": {"Weapon": {"type": "region", "path": "Graphics/Weapons/sword1", "y": 0.5, "width": 0.1, "height": 1}}
    },
    "axe1": {
      "Weapon": {"Weapon": {"type": "polygon", "color": "#808080", "vertices": [0,0, 0.3,0, 0.3,0.8]}}
    }
  },
  "animations": {
    "Turn": {
      "duration": 2,
      "bones": {
        "arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 90, "curve": "stepped"},
                           {"time": 2, "value": 0}]},
        "hip": {"translate": [{"time": 0}, {"time": 1, "x": 2, "y": -1}],
                "scale": [{"time": 0, "curve": "easeIn"}, {"time": 1, "x": 3}]}
      },
      "slots": {
        "Hat": {"attachment": [{"time": 0, "name": "Items/hat2"}, {"time": 1, "name": null}]},
        "Body": {"color": [{"time": 0, "color": "#FFFFFF"}, {"time": 1, "color": "#000000"}]}
      }
    },
    "Swing": {
      "bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": -90}]}},
      "events": [{"time": 0.3, "name": "hit", "int": 1}, {"time": 0.1, "name": "swish"},
                 {"time": 0.5, "name": "done", "int": 2}]
    },
    "Loop": {
      "duration": 1,
      "bones": {"hip": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 360}]}},
      "events": [{"time": 0.2, "name": "early", "int": 1}, {"time": 0.9, "name": "late", "int": 2}]
    },
    "Idle": {
      "duration": 1,
      "bones": {"arm": {"rotate": [{"time": 0, "value": 10}]}}
    },
    "Layer": {
      "duration": 1,
      "bones": {"hand": {"rotate": [{"time": 0, "value": 30}]},
                "arm": {"rotate": [{"time": 0, "value": 45}]}},
      "events": [{"time": 0.05, "name": "layer"}]
    }
  }
})";

inline std::shared_ptr<const SkeletonData> FigureData() {
  // Parsed on the first call and shared by later ones, so callers get the same const object. If
  // parsing throws, the static stays unset and the next call tries again.
  static const auto data = ParseSkeletonData(kFigureJson, "Figure.json");
  return data;
}

}  // namespace engine::testing

/*
 * Builds the text of a skeleton document for ParseSkeletonData, using small lambdas that append to
 * JSON values. Bones are laid out first, then the slots along with the default skin, then the
 * weapon skins and the animations, and at the end everything is copied into one document. Later
 * stages refer to earlier ones by name, and the loader refuses a name it can't find, so a renamed
 * bone or slot has to be followed through the limb loops, skins and keys. The two weapon skins
 * fill different slots, so changing from one to the other empties the first one's.
 */
#pragma once
// A fighter-sized rig built in code: 25 bones, 30 slots of rounded shapes and pictures, a weapon
// skin and a dual-wield skin, a looping run and a one-shot attack. Used where the size of a real
// figure matters (the benchmark and a sanity test), not where values are checked by hand.

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace engine::testing {

inline std::string HumanoidJson() {
  using nlohmann::json;
  json bones = json::array();
  // Appends a bone at an offset and angle relative to its parent. Parents have to be added before
  // their children, which the loader insists on. A null parent leaves the member out. The names
  // are copied, so pointers into temporary strings will do.
  auto bone = [&](const char* name, const char* parent, float x, float y, float rot, float len) {
    json b = {{"name", name}, {"x", x}, {"y", y}, {"rotation", rot}, {"length", len}};
    if (parent) b["parent"] = parent;
    bones.push_back(b);
  };
  bone("root", nullptr, 0, 0, 0, 0);
  bone("Hip", "root", 0, 1.0f, 0, 0);
  // The 90 degrees turn local x upward for the chain above, so offsets along x add height: hip 1,
  // chest 1.3, neck 1.6, head 1.7.
  bone("Spine", "Hip", 0, 0, 90, 0.3f);
  bone("Chest", "Spine", 0.3f, 0, 0, 0.3f);
  bone("Neck", "Chest", 0.3f, 0, 0, 0.1f);
  bone("Head", "Neck", 0.1f, 0, 0, 0.3f);
  bone("Jaw", "Head", 0.05f, 0, 0, 0.1f);
  bone("Cape", "Chest", 0.25f, 0.1f, 160, 0.5f);
  for (const char* side : {"Right", "Left"}) {
    const float y = side[0] == 'R' ? -0.12f : 0.12f;
    const std::string s = side;
    bone((s + "UpperArm").c_str(), "Chest", 0.25f, y, -170, 0.3f);
    bone((s + "Forearm").c_str(), (s + "UpperArm").c_str(), 0.3f, 0, 20, 0.28f);
    bone((s + "Hand").c_str(), (s + "Forearm").c_str(), 0.28f, 0, 0, 0.1f);
    bone((s + "HandWeapon").c_str(), (s + "Hand").c_str(), 0.08f, 0, 0, 0.2f);
    bone((s + "Thigh").c_str(), "Hip", 0, -y, -95, 0.45f);
    bone((s + "Shin").c_str(), (s + "Thigh").c_str(), 0.45f, 0, 5, 0.45f);
    bone((s + "Foot").c_str(), (s + "Shin").c_str(), 0.45f, 0, 90, 0.15f);
  }
  bone("LowerHandle", "RightHand", 0.05f, 0, 0, 0.5f);
  bone("UpperHandle", "LowerHandle", 0.5f, 0, 0, 0.5f);
  bone("Belt", "Hip", 0, 0, 0, 0);

  json slots = json::array();
  json skin = json::object();
  // Adds a slot and, when it is given a shape, files that shape in the default skin under the
  // slot's own name, both as slot and as attachment. Passing nullptr leaves the slot empty. The
  // list holds copies, so later changes have to be made on the entries in slots.
  auto slot = [&](const char* name, const char* boneName, json attachment,
                  const char* color = "#FFFFFF") {
    json sl = {{"name", name}, {"bone", boneName}, {"color", color}};
    if (!attachment.is_null()) {
      sl["attachment"] = name;
      skin[name][name] = attachment;
    }
    slots.push_back(sl);
  };
  // Placed half its length along the bone, so it starts at the joint: a 0.5 thigh covers 0 to 0.5
  // on a bone 0.45 long and laps 0.05 over the knee.
  auto capsule = [](float len, float thick, const char* color) {
    return json{
        {"type", "capsule"}, {"x", len / 2}, {"width", len}, {"height", thick}, {"color", color}};
  };
  auto ellipse = [](float x, float y, float w, float h, const char* color) {
    return json{{"type", "ellipse"}, {"x", x},         {"y", y},        {"width", w},
                {"height", h},       {"color", color}, {"segments", 20}};
  };
  auto roundRect = [](float x, float y, float w, float h, const char* color) {
    return json{{"type", "roundRect"}, {"x", x},      {"y", y},
                {"width", w},          {"height", h}, {"color", color}};
  };
  const char* skinColour = "#E0B896";
  const char* cloth = "#2B2B3A";
  slot("Shadow", "root", ellipse(0, 0, 1.2f, 0.2f, "#00000066"));
  // The left limbs come first; the second pass then adds the trunk, right leg, head and right arm.
  // No order member is written, so this sequence is what settles which part lies over which.
  for (const char* side : {"Left", "Right"}) {
    const std::string s = side;
    auto n = [&](const char* part) { return s + part; };
    if (s == "Right") {
      slot("Cape", "Cape",
           json{{"type", "region"},
                {"path", "Graphics/Cape"},
                {"x", 0.25f},
                {"width", 0.5f},
                {"height", 0.3f}});
      slot("Torso", "Spine",
           json{{"type", "polygon"},
                {"color", cloth},
                {"vertices",
                 {-0.05, -0.18, 0.35, -0.22, 0.62, -0.2, 0.62, 0.2, 0.35, 0.22, -0.05, 0.18}}});
      slot("Belly", "Spine", ellipse(0.15f, 0, 0.35f, 0.3f, cloth));
      slot("Belt", "Belt", roundRect(0, 0, 0.4f, 0.08f, "#6B3A1E"));
    }
    slot(n("Thigh").c_str(), n("Thigh").c_str(), capsule(0.5f, 0.16f, cloth));
    slot(n("Shin").c_str(), n("Shin").c_str(), capsule(0.5f, 0.13f, cloth));
    slot(n("Foot").c_str(), n("Foot").c_str(), roundRect(0.08f, 0, 0.2f, 0.09f, "#111111"));
    if (s == "Right") {
      slot("NeckPart", "Neck", capsule(0.12f, 0.1f, skinColour));
      slot("HeadPart", "Head", ellipse(0.15f, 0, 0.3f, 0.26f, skinColour));
      slot("EyeLeft", "Head", ellipse(0.17f, 0.04f, 0.04f, 0.03f, "#000000"));
      slot("EyeRight", "Head", ellipse(0.17f, 0.1f, 0.04f, 0.03f, "#000000"));
      slot("Mouth", "Jaw", roundRect(0.05f, 0.07f, 0.02f, 0.06f, "#7A2E2E"));
      slot("Hair", "Head",
           json{{"type", "polygon"},
                {"color", "#1A1A1A"},
                {"vertices", {0.15, -0.14, 0.3, -0.1, 0.33, 0, 0.3, 0.1, 0.15, 0.15, 0.2, 0}}});
      slot("Hat", "Head", nullptr);
      slot("Bracer", "RightForearm", nullptr);
    }
    slot(n("UpperArm").c_str(), n("UpperArm").c_str(), capsule(0.32f, 0.12f, cloth));
    slot(n("Forearm").c_str(), n("Forearm").c_str(), capsule(0.3f, 0.1f, skinColour));
    slot(n("Hand").c_str(), n("Hand").c_str(), ellipse(0.05f, 0, 0.11f, 0.1f, skinColour));
    slot(("Inner" + n("HandWeapon")).c_str(), n("HandWeapon").c_str(), nullptr);
    slot(("Outer" + n("HandWeapon")).c_str(), n("HandWeapon").c_str(), nullptr);
  }
  slot("Weapon", "LowerHandle", nullptr);
  // The weapon slots start empty in the default skin and show "Weapon" once a weapon's skin
  // is set.
  for (json& sl : slots) {
    // Each of the five weapon slots asks for an attachment of its own name. The loader accepts
    // that because one of the weapon skins has it, so dropping a skin below would make the rig
    // fail to load.
    const std::string name = sl["name"];
    if (name == "Weapon" || name.find("HandWeapon") != std::string::npos) sl["attachment"] = name;
  }
  // The hat and the bracelet are in the default skin, but no slot shows them at the start; a
  // caller has to set them. With no path given, the attachment's name serves as the texture.
  skin["Hat"]["Items/hat1"] = {
      {"type", "region"}, {"x", 0.3f}, {"width", 0.3f}, {"height", 0.4f}, {"rotation", -90}};
  skin["Bracer"]["Items/bracelet1"] = {
      {"type", "region"}, {"x", 0.2f}, {"width", 0.1f}, {"height", 0.14f}};
  json sword = {{"Weapon",
                 {{"Weapon",
                   {{"type", "region"},
                    {"path", "Graphics/Weapons/sword1"},
                    {"x", 0.5f},
                    {"width", 1.1f},
                    {"height", 0.16f}}}}}};
  json dagger = json::object();
  for (const char* s : {"InnerRightHandWeapon", "OuterRightHandWeapon", "InnerLeftHandWeapon",
                        "OuterLeftHandWeapon"}) {
    dagger[s][s] = {{"type", "region"},
                    {"path", "Graphics/Weapons/dagger1"},
                    {"x", 0.15f},
                    {"width", 0.35f},
                    {"height", 0.08f}};
  }

  // A run cycle: limbs swing on five keys, the hip bobs, the shadow pulses.
  json run = {{"duration", 0.6}};
  // Five keys spread over one full sine period, so the last value matches the first but for
  // rounding and a loop closes without a jump. Amplitude 35 with phase 0 over 0.6 seconds gives 0,
  // 35, 0, -35, 0 at 0, 0.15, 0.3, 0.45 and 0.6.
  auto swing = [&](json& anim, const std::string& b, float amplitude, float phase, float d) {
    json keys = json::array();
    for (int k = 0; k <= 4; ++k) {
      const float t = d * k / 4;
      keys.push_back({{"time", t},
                      {"value", amplitude * std::sin(2 * 3.14159265f * (k / 4.0f + phase))},
                      {"curve", "easeInOut"}});
    }
    anim["bones"][b]["rotate"] = keys;
  };
  for (const char* side : {"Right", "Left"}) {
    const std::string s = side;
    // Half a period apart, the legs oppose each other: at 0.15 the right thigh is at 35 and the
    // left at -35. Upper arms add another half, so each swings against the thigh on its own side.
    const float phase = s == "Right" ? 0 : 0.5f;
    swing(run, s + "Thigh", 35, phase, 0.6f);
    swing(run, s + "Shin", 25, phase + 0.25f, 0.6f);
    swing(run, s + "Foot", 10, phase, 0.6f);
    swing(run, s + "UpperArm", 40, phase + 0.5f, 0.6f);
    swing(run, s + "Forearm", 20, phase + 0.5f, 0.6f);
    swing(run, s + "Hand", 10, phase, 0.6f);
  }
  swing(run, "Spine", 6, 0.25f, 0.6f);
  swing(run, "Head", 4, 0.5f, 0.6f);
  swing(run, "Cape", 12, 0, 0.6f);
  // Two bobs to one cycle, highest at 0.15 and 0.45, when the thighs are at their widest.
  run["bones"]["Hip"]["translate"] = {{{"time", 0}, {"y", 0}},
                                      {{"time", 0.15}, {"y", 0.06}},
                                      {{"time", 0.3}, {"y", 0}},
                                      {{"time", 0.45}, {"y", 0.06}},
                                      {{"time", 0.6}, {"y", 0}}};
  run["slots"]["Shadow"]["color"] = {{{"time", 0}, {"color", "#00000066"}},
                                     {{"time", 0.3}, {"color", "#00000044"}},
                                     {{"time", 0.6}, {"color", "#00000066"}}};
  run["events"] = {{{"time", 0}, {"name", "step"}}, {{"time", 0.3}, {"name", "step"}}};

  json attack = {{"duration", 0.4}};
  swing(attack, "RightUpperArm", 120, 0, 0.4f);
  swing(attack, "RightForearm", 60, 0.25f, 0.4f);
  swing(attack, "Spine", 15, 0, 0.4f);
  attack["bones"]["Hip"]["translate"] = {
      {{"time", 0}, {"x", 0}}, {{"time", 0.1}, {"x", 0.3}}, {{"time", 0.4}, {"x", 0}}};
  // Falls just after the upper arm's peak of 120 at 0.1.
  attack["events"] = {{{"time", 0.12}, {"name", "hit"}, {"int", 1}}};

  json doc = {{"name", "Humanoid"},
              {"bones", bones},
              {"slots", slots},
              {"skins", {{"default", skin}, {"sword1", sword}, {"dagger1", dagger}}},
              {"animations", {{"Run", run}, {"SwordAttack0_0", attack}}}};
  return doc.dump();
}

}  // namespace engine::testing

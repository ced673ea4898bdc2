/*
 * Checks the skeleton loader from both sides: what a good rig turns into, and what message a bad
 * one gives. One small rig is parsed from text by two tests and written to disk by a third, so its
 * numbers are relied on in several places. The loaded data refers to things by index, and the
 * tests look attachment names up before asking a skin for a shape. Refusals are expected as
 * SkeletonLoadError, with the file's name in the message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "skeleton/skeleton_data.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

// A small rig: a root, a torso and an arm, three slots, a weapon skin and one animation.
constexpr const char* kRig = R"({
  "bones": [
    {"name": "root"},
    {"name": "torso", "parent": "root", "y": 1, "rotation": 90, "length": 0.6},
    {"name": "arm", "parent": "torso", "x": 0.5, "rotation": -90, "scaleX": 2}
  ],
  "slots": [
    {"name": "Body", "bone": "torso", "attachment": "body", "color": "#FF000080"},
    {"name": "Weapon", "bone": "arm", "attachment": "Weapon", "order": 5},
    {"name": "Hat", "bone": "torso", "order": 2}
  ],
  "skins": {
    "default": {
      "Body": {"body": {"type": "capsule", "width": 0.6, "height": 0.3, "x": 0.3}},
      "Hat": {"Items/hat1": {"type": "region", "width": 0.4, "height": 0.2}}
    },
    "sword1": {
      "Weapon": {"Weapon": {"type": "polygon", "vertices": [0,0, 1,0, 1,1, 0.5,0.2, 0,1]}}
    }
  },
  "animations": {
    "Swing": {
      "bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}]}},
      "events": [{"time": 0.4, "name": "hit", "int": 3}, {"time": 0.1, "name": "swish"}]
    }
  }
})";

// Slot indices here are those after loading. Weapon is second in the text, but its order of 5 puts
// it at index 2 and Hat at 1, and the skin lookups below use these positions.
TEST(SkeletonLoader, ReadsBonesSlotsSkinsAndAnimations) {
  auto data = ParseSkeletonData(kRig, "Rig.json");
  ASSERT_EQ(data->bones.size(), 3u);
  EXPECT_EQ(data->bones[2].parent, 1);
  EXPECT_FLOAT_EQ(data->bones[2].scaleX, 2);
  EXPECT_FLOAT_EQ(data->bones[1].length, 0.6f);

  // Slots are sorted by their draw order: Body (0), Hat (2), Weapon (5).
  ASSERT_EQ(data->slots.size(), 3u);
  EXPECT_EQ(data->slots[0].name, "Body");
  EXPECT_EQ(data->slots[1].name, "Hat");
  EXPECT_EQ(data->slots[2].name, "Weapon");
  EXPECT_EQ(data->FindSlot("Weapon"), 2);
  // The last two hex digits are alpha: 80 is 128 of 255, about 0.502.
  EXPECT_NEAR(data->slots[0].color.a, 128 / 255.0f, 1e-6);
  // The slot names no attachment, so it starts at -1 even though the default skin has a hat for
  // it.
  EXPECT_EQ(data->slots[1].attachment, -1);

  const Skin* sword = data->FindSkin("sword1");
  ASSERT_NE(sword, nullptr);
  const AttachmentData* blade = sword->Find(2, data->FindAttachmentName("Weapon"));
  ASSERT_NE(blade, nullptr);
  // A concave five-point outline is cut into three triangles.
  EXPECT_EQ(blade->triangles.size(), 9u);
  // A skin answers for its own attachments alone: the blade belongs to sword1, so asking the
  // default skin gives null.
  EXPECT_EQ(data->DefaultSkin().Find(2, data->FindAttachmentName("Weapon")), nullptr);

  const AttachmentData* hat = data->DefaultSkin().Find(1, data->FindAttachmentName("Items/hat1"));
  ASSERT_NE(hat, nullptr);
  EXPECT_EQ(hat->texture, "Items/hat1");  // the path defaults to the attachment name
  EXPECT_EQ(hat->triangles.size(), 6u);

  const Animation* swing = data->FindAnimation("Swing");
  ASSERT_NE(swing, nullptr);
  EXPECT_FLOAT_EQ(swing->duration, 0.5f);  // the last key
  ASSERT_EQ(swing->events.size(), 2u);
  EXPECT_EQ(data->events[swing->events[0].event].name, "swish");  // sorted by time
  // The hit is listed first in the text but comes second after sorting, with its own value still
  // attached.
  EXPECT_EQ(swing->events[1].intValue, 3);
  EXPECT_EQ(data->FindAnimation("Missing"), nullptr);
}

// The triangles of an outline must cover exactly its area.
TEST(SkeletonLoader, TrianglesCoverTheShape) {
  auto data = ParseSkeletonData(kRig, "Rig.json");
  // Adds the absolute area of each triangle, so winding doesn't matter. Overlaps count twice and
  // pieces outside the outline count too, which shows up as a wrong sum.
  auto area = [](const AttachmentData& a) {
    double sum = 0;
    for (size_t i = 0; i < a.triangles.size(); i += 3) {
      Vec2 p = a.positions[a.triangles[i]], q = a.positions[a.triangles[i + 1]],
           r = a.positions[a.triangles[i + 2]];
      sum += std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) / 2;
    }
    return sum;
  };
  // The triangle count alone can't catch a bad cut: a fan from the first corner also has three
  // triangles, but they add up to 0.5 + 0.15 + 0.25 = 0.9 instead of 0.6.
  const AttachmentData* blade =
      data->FindSkin("sword1")->Find(2, data->FindAttachmentName("Weapon"));
  // Unit square minus the notch (0,1)-(0.5,0.2)-(1,1): 1 - 0.5 * 1 * 0.8.
  EXPECT_NEAR(area(*blade), 0.6, 1e-6);
  const AttachmentData* body = data->DefaultSkin().Find(0, data->FindAttachmentName("body"));
  // Capsule 0.6 × 0.3: a 0.3 × 0.3 square plus a circle of radius 0.15, a little less when
  // the arcs are cut into straight pieces.
  const double full = 0.3 * 0.3 + M_PI * 0.15 * 0.15;
  // The full area is about 0.1607, and the 2 per cent allowed puts the floor at about 0.1575.
  // Straight pieces between points on an arc lie inside it, so the area has to be strictly less.
  EXPECT_LT(area(*body), full);
  EXPECT_GT(area(*body), full * 0.98);
}

struct BadCase {
  const char* what;
  std::string json;
  std::string expected;  // a piece of the message
};

// Wraps a bone list in an otherwise empty document. The rest goes straight after the slots array,
// so it has to begin with a comma, as the animation cases do.
std::string WithBones(const std::string& bones, const std::string& rest = "") {
  return R"({"bones": )" + bones + R"(, "slots": [])" + rest + "}";
}

TEST(SkeletonLoader, ErrorsNameTheFileAndTheProblem) {
  const std::string root = R"([{"name": "root"}])";
  // An entry should break one rule, since a second fault could be reported first and hide the one
  // under test. In the crossing outline, the edges (0,0)-(1,1) and (1,0)-(0,1) meet at (0.5, 0.5).
  const BadCase cases[] = {
      {"not JSON", "{\"bones\": [", "not valid JSON"},
      {"no bones", R"({"slots": []})", "missing \"bones\""},
      {"parent after child",
       R"({"bones": [{"name": "root"}, {"name": "a", "parent": "b"}, {"name": "b"}], "slots": []})",
       "parent \"b\" is not a bone listed before \"a\""},
      {"duplicate bone", WithBones(R"([{"name": "root"}, {"name": "root"}])"), "listed twice"},
      {"typo in a member", WithBones(R"([{"name": "root", "rotaton": 3}])"),
       "bones[0]: unknown member \"rotaton\""},
      {"number as text", WithBones(R"([{"name": "root", "x": "1"}])"), "\"x\" must be a number"},
      {"slot on unknown bone",
       R"({"bones": [{"name": "root"}], "slots": [{"name": "S", "bone": "hip"}]})",
       "slots[0]: unknown bone \"hip\""},
      {"setup attachment missing",
       R"({"bones": [{"name": "root"}], "slots": [{"name": "S", "bone": "root", "attachment": "x"}]})",
       "shows attachment \"x\" that no skin has"},
      {"bad colour",
       R"({"bones": [{"name": "root"}], "slots": [{"name": "S", "bone": "root", "color": "red"}]})",
       "colour \"red\""},
      {"unknown attachment type",
       R"({"bones": [{"name": "root"}], "slots": [{"name": "S", "bone": "root"}],
           "skins": {"default": {"S": {"a": {"type": "star"}}}}})",
       "skins.default.S.a: unknown attachment type \"star\""},
      {"crossing outline",
       R"({"bones": [{"name": "root"}], "slots": [{"name": "S", "bone": "root"}],
           "skins": {"default": {"S": {"a": {"type": "polygon", "vertices": [0,0, 1,1, 1,0, 0,1]}}}}})",
       "crosses itself"},
      {"skin on unknown slot",
       R"({"bones": [{"name": "root"}], "slots": [], "skins": {"axe1": {"Weapon": {}}}})",
       "skins.axe1.Weapon: unknown slot \"Weapon\""},
      {"keys out of order",
       WithBones(root, R"(, "animations": {"Run": {"bones": {"root": {"rotate": [
           {"time": 0.5, "value": 1}, {"time": 0.2, "value": 2}]}}}})"),
       "animations.Run.bones.root.rotate[1]: keys are not in time order"},
      {"unknown curve", WithBones(root, R"(, "animations": {"Run": {"bones": {"root": {"rotate": [
           {"time": 0, "value": 1, "curve": "bouncy"}]}}}})"),
       "unknown curve \"bouncy\""},
      {"animation on unknown bone",
       WithBones(root, R"(, "animations": {"Run": {"bones": {"hip": {"rotate": []}}}})"),
       "animations.Run.bones.hip: unknown bone \"hip\""},
      {"unknown attachment key",
       R"({"bones": [{"name": "root"}], "slots": [{"name": "S", "bone": "root"}],
           "animations": {"A": {"slots": {"S": {"attachment": [{"time": 0, "name": "gone"}]}}}}})",
       "no skin has attachment \"gone\" for slot \"S\""},
      {"event without a whole number",
       WithBones(root,
                 R"(, "animations": {"A": {"events": [{"time": 0, "name": "e", "int": 1.5}]}})"),
       "\"int\" must be a whole number"},
      {"duration too short",
       WithBones(
           root,
           R"(, "animations": {"A": {"duration": 0.1, "events": [{"time": 0.3, "name": "e"}]}})"),
       "ends before the last key"},
  };
  for (const BadCase& c : cases) {
    // Adds the case's label to failures, which ADD_FAILURE and the EXPECT checks record without
    // stopping the loop.
    SCOPED_TRACE(c.what);
    try {
      ParseSkeletonData(c.json, "Broken.json");
      ADD_FAILURE() << "loaded without an error";
    } catch (const SkeletonLoadError& e) {
      const std::string message = e.what();
      // With position 0, rfind looks at the start alone, so the message has to open with the name
      // passed to the parser.
      EXPECT_EQ(message.rfind("Broken.json: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
  }
}

TEST(SkeletonLoader, LoadsFilesAndNamesAMissingOne) {
  const testsupport::TempDir temp;
  const auto& dir = temp.path();
  const auto file = dir / "Rig.json";
  // The unnamed stream is closed at the end of the statement, so the whole rig is on disk before
  // the load.
  std::ofstream(file) << kRig;
  auto data = LoadSkeletonData(file);
  EXPECT_EQ(data->bones.size(), 3u);
  EXPECT_NE(data->source.find("Rig.json"), std::string::npos);
  try {
    LoadSkeletonData(dir / "Nope.json");
    ADD_FAILURE() << "a missing file loaded";
  } catch (const SkeletonLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("Nope.json: cannot be opened"), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine

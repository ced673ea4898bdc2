// The fighters' rigs as the game uses them: every animation name the fight, the dresser and the
// menus play, the events of the hero's moves, the bones and slots looked up by name, an
// attachment for every item of the catalogue, and the shape of the motion (strikes land fast,
// reels end on the ground, loops close, nobody sinks into the street).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "combat/combo_manager.h"
#include "skeleton/animation_state.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_animation.h"
#include "skeleton/skeleton_data.h"

namespace engine {
namespace {

const std::filesystem::path kAssets = SOULSTREET_ASSET_DIR;
const char* const kRigs[] = {"Fighter", "Brute", "Blinker"};

std::shared_ptr<const SkeletonData> Rig(const std::string& name) {
  static std::map<std::string, std::shared_ptr<const SkeletonData>> cache;
  auto& d = cache[name];
  if (!d) d = LoadSkeletonData(kAssets / "Skeletons" / (name + ".json"));
  return d;
}

const nlohmann::json& Config() {
  static const nlohmann::json config = [] {
    std::ifstream in(kAssets / "Data" / "Config.json");
    return nlohmann::json::parse(in);
  }();
  return config;
}

std::vector<std::string> ItemIds(const std::string& category) {
  std::vector<std::string> out;
  for (const auto& c : Config()["itemCategories"])
    if (c["id"] == category)
      for (const auto& i : c["items"]) out.push_back(i["id"]);
  return out;
}

// Every animation the game plays by name.
std::vector<std::string> AnimationNames() {
  std::vector<std::string> names = {// enemies
                                    "BlinkerRun", "BruteRun", "Blink", "BruteBlock", "BruteGotHit",
                                    "BlinkHit", "BruteHit", "DaggerAttack0_1", "LightningStruct",
                                    // the hero's moves and the menus' idle
                                    "LightningGod", "StopTime", "Block", "GeneralIdle"};
  // The combo of every weapon kind (and of a kind with no name), and idles.
  for (int kind = 0; kind <= 5; ++kind) {
    for (const auto& step : game::ComboManager::BuildCombo(kind)) names.push_back(step.hitString);
    names.push_back(game::ComboManager::GetTypeString(kind) + "Idle0");
  }
  // Every got-hit variant the counts allow.
  const int counts[] = {3, 2, 2};
  for (int type = 0; type < 3; ++type)
    for (int v = 0; v < counts[type]; ++v)
      names.push_back("GotHit" + game::ComboManager::GetGotHitTypeString(type) + std::to_string(v));
  for (const std::string& pose : ItemIds("poses")) names.push_back(pose);
  return names;
}

TEST(FighterRigTest, EveryRigHasEveryAnimationTheGamePlays) {
  const std::vector<std::string> names = AnimationNames();
  ASSERT_GE(names.size(), 50u);
  for (const char* rig : kRigs) {
    auto data = Rig(rig);
    for (const std::string& name : names) {
      const Animation* a = data->FindAnimation(name);
      ASSERT_NE(a, nullptr) << rig << " lacks " << name;
      EXPECT_GT(a->duration, 0.1f) << rig << " " << name;
      EXPECT_FALSE(a->bones.empty()) << rig << " " << name << " moves nothing";
    }
  }
}

TEST(FighterRigTest, NamedBonesAndSlotsExistInEveryRig) {
  for (const char* rig : kRigs) {
    auto data = Rig(rig);
    for (const char* bone : {"Head", "Hip", "RightHandWeapon", "LeftHandWeapon", "LowerHandle"})
      EXPECT_GE(data->FindBone(bone), 0) << rig << " " << bone;
    for (const char* slot : {"Hat", "Bracer", "Weapon", "InnerLeftHandWeapon",
                             "OuterLeftHandWeapon", "InnerRightHandWeapon", "OuterRightHandWeapon"})
      EXPECT_GE(data->FindSlot(slot), 0) << rig << " " << slot;
  }
}

// One pass of an animation: the events delivered, in order.
std::vector<std::pair<std::string, int>> EventsOfOnePass(const std::string& rig,
                                                         const std::string& name,
                                                         std::vector<float>* times) {
  SkeletonAnimation figure(Rig(rig));
  std::vector<std::pair<std::string, int>> events;
  float now = 0;
  figure.State().AddEventListener([&](TrackEntry&, const Event& e) {
    events.emplace_back(e.Name(), e.Int());
    if (times) times->push_back(now);
  });
  const Animation* a = figure.State().Data().FindAnimation(name);
  figure.State().SetAnimation(0, *a, true);  // the hero loops its moves
  const float step = 1 / 60.0f;
  for (now = step; now < a->duration - step / 2; now += step) figure.Update(step);
  figure.Update(step);
  return events;
}

TEST(FighterRigTest, TheHerosMovesSignalTheirMomentThenTheirEnd) {
  const std::pair<const char*, const char*> moves[] = {
      {"LightningGod", "lightningStrike"}, {"StopTime", "stopTime"}, {"Block", "block"}};
  for (const auto& [animation, event] : moves) {
    std::vector<float> times;
    auto events = EventsOfOnePass("Fighter", animation, &times);
    ASSERT_EQ(events.size(), 2u) << animation;
    EXPECT_EQ(events[0], std::make_pair(std::string(event), 1)) << animation;
    EXPECT_EQ(events[1].first, event) << animation;
    EXPECT_NE(events[1].second, 1) << animation;
    // The move winds up before its moment, and hands control back after a beat.
    EXPECT_GT(times[0], 0.2f) << animation;
    EXPECT_GT(times[1] - times[0], 0.5f) << animation;
  }
}

TEST(FighterRigTest, EveryItemOfTheCatalogueHasItsPicture) {
  auto data = Rig("Fighter");
  for (const std::string& id : ItemIds("weapons")) {
    const Skin* skin = data->FindSkin(id);
    ASSERT_NE(skin, nullptr) << id;
  }
  for (const auto& [category, slot, empty] :
       {std::tuple{"hats", "Hat", "hat0"}, std::tuple{"bracelets", "Bracer", "bracelet0"}}) {
    const int s = data->FindSlot(slot);
    for (const std::string& id : ItemIds(category)) {
      const int name = data->FindAttachmentName("Items/" + id);
      if (id == empty) {
        EXPECT_LT(name, 0) << id << " means nothing is worn";
        continue;
      }
      ASSERT_GE(name, 0) << id;
      const AttachmentData* a = data->DefaultSkin().Find(s, name);
      ASSERT_NE(a, nullptr) << id;
      EXPECT_TRUE(std::filesystem::exists(kAssets / (a->texture + ".svg"))) << a->texture;
    }
  }
  for (const char* skin : {"thug", "brute", "blinker"}) EXPECT_NE(data->FindSkin(skin), nullptr);
}

// A point `length` along a bone's y axis, as the dresser places a trail tip.
Vec2 TrailTip(const Bone& bone, float length) {
  const float r = bone.WorldRotationY() * kDegToRad;
  return bone.WorldPosition() + Vec2{std::cos(r), std::sin(r)} * length;
}

TEST(FighterRigTest, TrailTipsSitAtTheEndsOfTheWeaponPictures) {
  auto data = Rig("Fighter");
  for (const auto& w : Config()["itemCategories"][0]["items"]) {
    const std::string id = w["id"];
    const int kind = w["subCategory"];
    if (id == "fist1") continue;  // bare fists draw no picture
    Skeleton s(data);
    ASSERT_TRUE(s.SetSkin(id));
    s.SetToSetupPose();
    s.UpdateWorldTransform();
    const bool hands = kind <= 1;
    const Slot* slot = s.FindSlot(hands ? "InnerRightHandWeapon" : "Weapon");
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->Attachment(), nullptr) << id;
    // The picture's far end along the bone's y axis, where the trail's tip is placed.
    float far = -1e9f;
    for (Vec2 p : slot->Attachment()->positions) far = std::max(far, p.y);
    EXPECT_NEAR(far, w["trailLength"].get<float>(), 0.05f) << id;
  }
}

struct Sampled {
  float peakTime = 0;  // when the fastest point moved fastest
  float peakSpeed = 0;
};

// The moving ends of the figure (hands, feet, weapon tips) through an animation.
Sampled FastestEnd(const std::string& rig, const std::string& name, const char* skin) {
  Skeleton s(Rig(rig));
  if (skin) s.SetSkin(skin);
  AnimationState state(Rig(rig));
  state.SetDefaultMix(0);
  const Animation* a = state.Data().FindAnimation(name);
  state.SetAnimation(0, *a, false)->SetEndTime(1e9f);
  const char* ends[] = {"RightHand", "LeftHand", "RightFoot", "LeftFoot"};
  std::vector<Vec2> last;
  Sampled out;
  const float step = 1 / 120.0f;
  for (float t = 0; t <= a->duration + 1e-4f; t += step) {
    state.Apply(s);
    s.UpdateWorldTransform();
    std::vector<Vec2> now;
    for (const char* e : ends) now.push_back(s.FindBone(e)->WorldPosition());
    now.push_back(TrailTip(*s.FindBone("LowerHandle"), 1.0f));
    now.push_back(TrailTip(*s.FindBone("RightHandWeapon"), 0.5f));
    now.push_back(TrailTip(*s.FindBone("LeftHandWeapon"), 0.5f));
    if (!last.empty()) {
      for (size_t i = 0; i < now.size(); ++i) {
        const float speed = (now[i] - last[i]).Length() / step;
        if (speed > out.peakSpeed) {
          out.peakSpeed = speed;
          out.peakTime = t;
        }
      }
    }
    last = now;
    state.Update(step);
  }
  return out;
}

TEST(FighterRigTest, StrikesLandFastAndSettleBeforeTheIdleReturns) {
  // The hero's strike plays at rate 1.2 and its idle is queued 0.8 s after it starts: the blow
  // lands with the 0.05 s dash and the strike has ended well before the idle comes back.
  std::vector<std::string> hero;
  for (int kind = 0; kind <= 5; ++kind)
    for (const auto& step : game::ComboManager::BuildCombo(kind)) hero.push_back(step.hitString);
  for (const std::string& name : hero) {
    const Animation* a = Rig("Fighter")->FindAnimation(name);
    ASSERT_NE(a, nullptr);
    EXPECT_LE(a->duration, 0.75f) << name;
    const Sampled s = FastestEnd("Fighter", name, "sword1");
    EXPECT_LE(s.peakTime, 0.14f) << name;
    EXPECT_GT(s.peakSpeed, 6.0f) << name << " is not a strike";
  }
  // An enemy's blow lands in the first 0.1 to 0.3 s of its attack.
  const std::pair<const char*, const char*> enemy[] = {
      {"Brute", "BruteHit"},        {"Blinker", "BlinkHit"},      {"Blinker", "DaggerAttack0_1"},
      {"Fighter", "FistAttack0_0"}, {"Fighter", "FistAttack0_3"}, {"Fighter", "FistAttack0_2"}};
  for (const auto& [rig, name] : enemy) {
    const Sampled s = FastestEnd(rig, name, nullptr);
    EXPECT_GE(s.peakTime, 0.03f) << rig << " " << name;
    EXPECT_LE(s.peakTime, 0.3f) << rig << " " << name;
  }
}

// Pose at one time, applied alone.
Skeleton PoseAt(const std::string& rig, const std::string& name, float time) {
  Skeleton s(Rig(rig));
  AnimationState state(Rig(rig));
  state.SetDefaultMix(0);
  state.SetAnimation(0, name, false)->SetEndTime(1e9f);
  state.Update(time);
  state.Apply(s);
  s.UpdateWorldTransform();
  return s;
}

// The lowest point of everything the figure shows (and the slot it belongs to).
float LowestPoint(const Skeleton& s, std::string* where = nullptr) {
  float low = 1e9f;
  for (const Slot& slot : s.Slots()) {
    const AttachmentData* a = slot.Attachment();
    if (!a || slot.color.a <= 0) continue;
    const Bone& b = s.Bones()[static_cast<size_t>(slot.BoneIndex())];
    for (Vec2 p : a->positions) {
      const float y = b.LocalToWorld(p).y;
      if (y < low && where) *where = slot.Name();
      low = std::min(low, y);
    }
  }
  return low;
}

TEST(FighterRigTest, ReelsEndOnTheGroundAsDeathPoses) {
  const std::vector<std::pair<const char*, std::string>> deaths = {
      {"Fighter", "GotHitSide0"}, {"Fighter", "GotHitSide1"},  {"Fighter", "GotHitSide2"},
      {"Fighter", "GotHitUp0"},   {"Fighter", "GotHitUp1"},    {"Fighter", "GotHitDown0"},
      {"Fighter", "GotHitDown1"}, {"Brute", "BruteGotHit"},    {"Fighter", "LightningStruct"},
      {"Blinker", "GotHitUp0"},   {"Brute", "LightningStruct"}};
  for (const auto& [rig, name] : deaths) {
    const float end = Rig(rig)->FindAnimation(name)->duration;
    Skeleton s = PoseAt(rig, name, end);
    EXPECT_LT(s.FindBone("Head")->WorldY(), 0.6f) << rig << " " << name;
    EXPECT_LT(s.FindBone("Hip")->WorldY(), 0.45f) << rig << " " << name;
    std::string lowest;
    EXPECT_GT(LowestPoint(s, &lowest), -0.05f)
        << rig << " " << name << ": " << lowest << " sinks into the street";
    // and it starts upright
    EXPECT_GT(PoseAt(rig, name, 0).FindBone("Head")->WorldY(), 1.4f) << rig << " " << name;
  }
}

TEST(FighterRigTest, LoopsCloseAndNobodySinksIntoTheStreet) {
  const std::vector<std::string> loops = {
      "FistIdle0",     "DaggerIdle0",     "SwordIdle0",   "AxeIdle0",   "PolearmIdle0",
      "Idle0",         "GeneralIdle",     "BlinkerRun",   "BruteRun",   "LightningGod",
      "StopTime",      "Block",           "VictoryRaise", "VictoryBow", "VictoryFlex",
      "VictorySalute", "VictoryMeditate", "VictoryTaunt"};
  for (const char* rig : kRigs) {
    for (const std::string& name : loops) {
      const float end = Rig(rig)->FindAnimation(name)->duration;
      Skeleton a = PoseAt(rig, name, 0), b = PoseAt(rig, name, end);
      float worst = 0;
      for (size_t i = 0; i < a.Bones().size(); ++i)
        worst =
            std::max(worst, (a.Bones()[i].WorldPosition() - b.Bones()[i].WorldPosition()).Length());
      EXPECT_LT(worst, 0.02f) << rig << " " << name << " jumps when it loops";
      for (float t = 0; t < end; t += end / 8) {
        std::string lowest;
        const float low = LowestPoint(PoseAt(rig, name, t), &lowest);
        EXPECT_GT(low, -0.03f) << rig << " " << name << " at " << t << ": " << lowest;
        if (name.find("Run") == std::string::npos && name != "VictoryMeditate") {
          EXPECT_LT(low, 0.04f) << rig << " " << name << " floats at " << t;
        }
      }
    }
  }
}

// The box around everything the figure shows, or only the slot called `only`.
struct Box {
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  float width() const { return right - left; }
  float height() const { return top - bottom; }
};
Box Extent(const Skeleton& s, const std::string& only = "") {
  Box box;
  for (const Slot& slot : s.Slots()) {
    const AttachmentData* a = slot.Attachment();
    if (!a || slot.color.a <= 0 || (!only.empty() && slot.Name() != only)) continue;
    const Bone& b = s.Bones()[static_cast<size_t>(slot.BoneIndex())];
    for (Vec2 p : a->positions) {
      const Vec2 w = b.LocalToWorld(p);
      box.left = std::min(box.left, w.x);
      box.right = std::max(box.right, w.x);
      box.bottom = std::min(box.bottom, w.y);
      box.top = std::max(box.top, w.y);
    }
  }
  return box;
}

// Each kind reads at a glance by its shape alone (the street is dark and the blinker is drawn
// as a shadow): the brute a head taller and far broader than the thug, the blinker tall and
// thin. Measured through each kind's run, the pose the player sees them in.
TEST(FighterRigTest, EachEnemyKindHasItsOwnSilhouette) {
  struct Measure {
    float height = 0, chest = 0;
  };
  auto measure = [](const char* rig, const std::string& run) {
    Measure m;
    const float end = Rig(rig)->FindAnimation(run)->duration;
    for (int i = 0; i < 8; ++i) {
      const Skeleton s = PoseAt(rig, run, end * static_cast<float>(i) / 8);
      m.height += Extent(s).top / 8;
      m.chest += Extent(s, "Torso").width() / 8;
    }
    return m;
  };
  const Measure thug = measure("Fighter", "BlinkerRun");  // thugs run the blinker's sprint
  const Measure brute = measure("Brute", "BruteRun");
  const Measure blinker = measure("Blinker", "BlinkerRun");
  EXPECT_GT(brute.height, 1.12f * thug.height);
  EXPECT_GT(brute.chest, 1.6f * thug.chest);
  EXPECT_LT(blinker.chest, 0.85f * thug.chest);
  EXPECT_GE(blinker.height, thug.height);
}

// A blocking brute makes room: the hero's strike stops at its reach (0.6 from the brute's
// place, the least reach of any weapon), and the brute's guard must not reach into the hero.
TEST(FighterRigTest, ABlockingBruteKeepsClearOfTheHero) {
  constexpr float kReach = 0.6f;
  const Skeleton hero = PoseAt("Fighter", "FistIdle0", 0);
  const float heroFront = Extent(hero).right;  // the hero faces the brute from x = kReach
  const float end = Rig("Brute")->FindAnimation("BruteBlock")->duration;
  for (float t : {0.1f, 0.25f, end}) {
    const float bruteFront = Extent(PoseAt("Brute", "BruteBlock", t)).right;
    EXPECT_LT(bruteFront + heroFront, kReach) << "at " << t;
  }
}
}  // namespace
}  // namespace engine

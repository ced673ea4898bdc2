#pragma once
// The shared, read-only description of a skeleton as read from assets/Skeletons/<name>.json:
// bones, slots, attachments cut into triangles, skins and animations. Many Skeleton instances
// (every copy of a figure on screen) share one SkeletonData; nothing in it changes after loading.
// The file format is described in docs/skeleton-format.md.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace engine {

// A skeleton file that cannot be used. what() starts with the file name and says where.
class SkeletonLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BoneData {
  std::string name;
  int index = 0;
  int parent = -1;  // index of an earlier bone, -1 for a root
  float length = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  int index = 0;  // also the draw order, back to front
  int bone = 0;
  Color color;
  int attachment = -1;  // setup attachment name id, -1 for none
};

enum class AttachmentType : uint8_t { Polygon, Ellipse, Capsule, RoundRect, Region };

// A shape or picture in the space of its slot's bone, already cut into triangles.
struct AttachmentData {
  std::string name;
  AttachmentType type = AttachmentType::Polygon;
  Color color;
  std::string texture;  // picture resource path for regions, empty for shapes
  std::vector<Vec2> positions;
  std::vector<Vec2> uvs;  // one per position (zero for shapes)
  std::vector<uint16_t> triangles;
};

class Skin {
 public:
  explicit Skin(std::string name, int slotCount) : name_(std::move(name)), bySlot_(slotCount) {}
  const std::string& Name() const { return name_; }
  // The attachment this skin gives `slot` under the attachment name id, or nullptr.
  const AttachmentData* Find(int slot, int nameId) const;
  bool Has(int slot, int nameId) const { return Find(slot, nameId) != nullptr; }
  void Add(int slot, int nameId, std::unique_ptr<AttachmentData> attachment);

 private:
  struct Entry {
    int nameId;
    std::unique_ptr<AttachmentData> attachment;
  };
  std::string name_;
  std::vector<std::vector<Entry>> bySlot_;
};

enum class CurveType : uint8_t { Linear, Stepped, EaseIn, EaseOut, EaseInOut };

// Shapes the factor t in [0, 1] between two keys.
float ApplyCurve(CurveType curve, float t);

// Keys with `width` floats each; Evaluate writes `width` values for a time.
struct CurveTimeline {
  int width = 1;
  std::vector<float> times;
  std::vector<float> values;
  std::vector<CurveType> curves;  // shape of the change from key i to key i + 1
  void Evaluate(float time, float* out) const;
};

enum class BoneProperty : uint8_t { Rotate, Translate, Scale };

struct BoneTimeline {
  int bone = 0;
  BoneProperty property = BoneProperty::Rotate;
  CurveTimeline curve;  // width 1 for Rotate, 2 for Translate and Scale
};

struct SlotColorTimeline {
  int slot = 0;
  CurveTimeline curve;  // width 4: r, g, b, a
};

struct SlotAttachmentTimeline {
  int slot = 0;
  std::vector<float> times;
  std::vector<int> names;  // attachment name ids, -1 for none
  // The attachment name id keyed at `time` (the first key's before it).
  int NameAt(float time) const;
};

struct EventData {
  std::string name;
};

struct EventKey {
  float time = 0;
  int event = 0;  // index into SkeletonData::events
  int intValue = 0;
};

struct Animation {
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> bones;
  std::vector<SlotColorTimeline> colors;
  std::vector<SlotAttachmentTimeline> attachments;
  std::vector<EventKey> events;  // sorted by time
};

// Name → index lookups that accept string_view without building a string.
class NameIndex {
 public:
  bool Add(std::string_view name, int index);  // false when the name is taken
  int Find(std::string_view name) const;       // -1 when absent
  size_t Size() const { return map_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int, Hash, std::equal_to<>> map_;
};

class SkeletonData {
 public:
  std::string source;  // the file name, for messages
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<std::unique_ptr<Skin>> skins;  // skins[0] is "default"
  std::vector<Animation> animations;
  std::vector<EventData> events;
  std::vector<std::string> attachmentNames;  // by name id

  int FindBone(std::string_view name) const { return boneIndex_.Find(name); }
  int FindSlot(std::string_view name) const { return slotIndex_.Find(name); }
  const Skin* FindSkin(std::string_view name) const;
  const Skin& DefaultSkin() const { return *skins.front(); }
  const Animation* FindAnimation(std::string_view name) const;
  int FindAttachmentName(std::string_view name) const { return attachmentIndex_.Find(name); }
  // Interns an attachment name and returns its id (loader use).
  int InternAttachmentName(std::string_view name);
  int InternEvent(std::string_view name);
  // Fills the lookups from the vectors; false names the duplicate in `duplicate`.
  bool BuildIndex(std::string& duplicate);

 private:
  NameIndex boneIndex_, slotIndex_, skinIndex_, animationIndex_, attachmentIndex_, eventIndex_;
};

// Reads a skeleton document. `source` names it in error messages (normally the file name).
// Throws SkeletonLoadError.
std::shared_ptr<const SkeletonData> ParseSkeletonData(std::string_view json,
                                                      std::string_view source);
// Reads a skeleton file. Throws SkeletonLoadError (also for a file that cannot be read).
std::shared_ptr<const SkeletonData> LoadSkeletonData(const std::filesystem::path& file);

}  // namespace engine

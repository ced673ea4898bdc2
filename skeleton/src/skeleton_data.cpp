/*
 * Holds the lookups and timeline sampling behind the constant skeleton data. Names are turned into
 * integer ids or positions through NameIndex, and -1 means not found throughout. Timelines are
 * sampled by a binary search over key times, which must be in ascending order. Attachment and
 * event ids are handed out as names are first met, while the other indexes are rebuilt in one go
 * by BuildIndex.
 */
#include "skeleton/skeleton_data.h"

#include <algorithm>

namespace engine {

const AttachmentData* Skin::Find(int slot, int nameId) const {
  // A negative id is accepted and finds nothing, so the result of a failed name lookup can be
  // passed straight in.
  if (slot < 0 || slot >= static_cast<int>(bySlot_.size()) || nameId < 0) return nullptr;
  for (const Entry& e : bySlot_[slot]) {
    if (e.nameId == nameId) return e.attachment.get();
  }
  return nullptr;
}

void Skin::Add(int slot, int nameId, std::unique_ptr<AttachmentData> attachment) {
  auto& entries = bySlot_[slot];
  for (Entry& e : entries) {
    // A second attachment of the same name in a slot replaces and frees the first. The slot must
    // be in range, since it is not checked here.
    if (e.nameId == nameId) {
      e.attachment = std::move(attachment);
      return;
    }
  }
  entries.push_back({nameId, std::move(attachment)});
}

// Maps progress from 0 to 1 onto eased progress. Stepped stays at 0, which holds the left key's
// value until the next key; EaseInOut gives 0.125 at 0.25 and 0.875 at 0.75.
float ApplyCurve(CurveType curve, float t) {
  switch (curve) {
    case CurveType::Linear:
      return t;
    case CurveType::Stepped:
      return 0;
    case CurveType::EaseIn:
      return t * t;
    case CurveType::EaseOut:
      return 1 - (1 - t) * (1 - t);
    case CurveType::EaseInOut:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
  }
  return t;
}

void CurveTimeline::Evaluate(float time, float* out) const {
  const size_t n = times.size();
  const float* v = values.data();
  // With no keys, out keeps whatever the caller put there.
  if (n == 0) return;
  if (time <= times[0] || n == 1) {
    for (int k = 0; k < width; ++k) out[k] = v[k];
    return;
  }
  // The last key whose time is not after `time`; equal times make a jump to the later key.
  size_t i =
      static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
  if (i + 1 >= n) {
    const float* last = v + (n - 1) * width;
    for (int k = 0; k < width; ++k) out[k] = last[k];
    return;
  }
  const float t0 = times[i], t1 = times[i + 1];
  // The curve belongs to the left key. From 10 at time 1 to 20 at time 3, linear, time 2 gives f =
  // 0.5 and the value 15.
  const float f = t1 > t0 ? ApplyCurve(curves[i], (time - t0) / (t1 - t0)) : 0.0f;
  const float* a = v + i * width;
  const float* b = a + width;
  for (int k = 0; k < width; ++k) out[k] = a[k] + (b[k] - a[k]) * f;
}

int SlotAttachmentTimeline::NameAt(float time) const {
  if (times.empty()) return -1;
  auto it = std::upper_bound(times.begin(), times.end(), time);
  // Before the first key, the first key's name already holds.
  if (it == times.begin()) return names.front();
  return names[static_cast<size_t>(it - times.begin()) - 1];
}

bool NameIndex::Add(std::string_view name, int index) {
  return map_.emplace(std::string(name), index).second;
}

int NameIndex::Find(std::string_view name) const {
  auto it = map_.find(name);
  return it == map_.end() ? -1 : it->second;
}

const Skin* SkeletonData::FindSkin(std::string_view name) const {
  int i = skinIndex_.Find(name);
  return i < 0 ? nullptr : skins[i].get();
}

const Animation* SkeletonData::FindAnimation(std::string_view name) const {
  int i = animationIndex_.Find(name);
  return i < 0 ? nullptr : &animations[i];
}

int SkeletonData::InternAttachmentName(std::string_view name) {
  int id = attachmentIndex_.Find(name);
  if (id >= 0) return id;
  // The id is the name's position in attachmentNames, so entries must not be moved or removed.
  id = static_cast<int>(attachmentNames.size());
  attachmentNames.emplace_back(name);
  attachmentIndex_.Add(name, id);
  return id;
}

int SkeletonData::InternEvent(std::string_view name) {
  int id = eventIndex_.Find(name);
  if (id >= 0) return id;
  id = static_cast<int>(events.size());
  events.push_back({std::string(name)});
  eventIndex_.Add(name, id);
  return id;
}

// Stops at the first name used twice, puts it in duplicate and leaves the later indexes unfilled.
// Safe to repeat while loading, as it starts from empty indexes.
bool SkeletonData::BuildIndex(std::string& duplicate) {
  boneIndex_ = {};
  slotIndex_ = {};
  skinIndex_ = {};
  animationIndex_ = {};
  for (const BoneData& b : bones) {
    if (!boneIndex_.Add(b.name, b.index)) return duplicate = "bone " + b.name, false;
  }
  for (const SlotData& s : slots) {
    if (!slotIndex_.Add(s.name, s.index)) return duplicate = "slot " + s.name, false;
  }
  for (size_t i = 0; i < skins.size(); ++i) {
    if (!skinIndex_.Add(skins[i]->Name(), static_cast<int>(i))) {
      return duplicate = "skin " + skins[i]->Name(), false;
    }
  }
  for (size_t i = 0; i < animations.size(); ++i) {
    if (!animationIndex_.Add(animations[i].name, static_cast<int>(i))) {
      return duplicate = "animation " + animations[i].name, false;
    }
  }
  return true;
}

}  // namespace engine

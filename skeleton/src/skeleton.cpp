/*
 * Holds the live pose of one skeleton over shared, constant data. Bones carry local values that
 * UpdateWorldTransform turns into world matrices, so a change to a bone or flip shows only after
 * that call. Slots carry a current colour and attachment plus base values, which ResetToBasePose
 * restores. Attachments are kept as name ids and resolved through the current skin, with the
 * default skin as fallback.
 */
#include "skeleton/skeleton.h"

#include <cmath>

namespace engine {

float Bone::WorldRotationX() const {
  return std::atan2(world_.b, world_.a) * kRadToDeg;
}

float Bone::WorldRotationY() const {
  return std::atan2(world_.d, world_.c) * kRadToDeg;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  bones_.resize(data_->bones.size());
  // Bones and slots point into the data, which the shared pointer keeps alive.
  for (size_t i = 0; i < bones_.size(); ++i) bones_[i].data_ = &data_->bones[i];
  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i].data_ = &data_->slots[i];
  skin_ = &data_->DefaultSkin();
  SetToSetupPose();
  UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
  const int i = data_->FindBone(name);
  return i < 0 ? nullptr : &bones_[i];
}

const Bone* Skeleton::FindBone(std::string_view name) const {
  const int i = data_->FindBone(name);
  return i < 0 ? nullptr : &bones_[i];
}

Slot* Skeleton::FindSlot(std::string_view name) {
  const int i = data_->FindSlot(name);
  return i < 0 ? nullptr : &slots_[i];
}

const Slot* Skeleton::FindSlot(std::string_view name) const {
  const int i = data_->FindSlot(name);
  return i < 0 ? nullptr : &slots_[i];
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& b : bones_) {
    const BoneData& d = *b.data_;
    b.x = d.x;
    b.y = d.y;
    b.rotation = d.rotation;
    b.scaleX = d.scaleX;
    b.scaleY = d.scaleY;
  }
}

void Skeleton::SetSlotsToSetupPose() {
  for (Slot& s : slots_) {
    s.baseColor_ = s.color = s.data_->color;
    s.baseAttachment_ = s.attachment_ = s.data_->attachment;
  }
  ResolveAttachments();
}

// Goes back to the setup bones but to the slots' base values, so choices made with SetAttachment,
// SetSkin or SetSlotColor survive. The resolved attachments stay as they were until
// ResolveAttachments runs.
void Skeleton::ResetToBasePose() {
  SetBonesToSetupPose();
  for (Slot& s : slots_) {
    s.color = s.baseColor_;
    s.attachment_ = s.baseAttachment_;
  }
}

void Skeleton::UpdateWorldTransform() {
  const Affine2 mirror{flipX_ ? -1.0f : 1.0f, 0, 0, flipY_ ? -1.0f : 1.0f, 0, 0};
  // One forward pass is enough because the loader lists a parent before its children. The mirror
  // enters at bones without a parent and reaches the rest through them.
  for (Bone& b : bones_) {
    const Affine2 local = Affine2::Compose({b.x, b.y}, b.rotation, {b.scaleX, b.scaleY});
    const int parent = b.data_->parent;
    b.world_ = (parent < 0 ? mirror : bones_[parent].world_) * local;
  }
}

const AttachmentData* Skeleton::Resolve(int slot, int nameId) const {
  if (nameId < 0) return nullptr;
  if (const AttachmentData* a = skin_->Find(slot, nameId)) return a;
  return skin_ == &data_->DefaultSkin() ? nullptr : data_->DefaultSkin().Find(slot, nameId);
}

void Skeleton::ResolveAttachments() {
  for (Slot& s : slots_) {
    // Nothing to look up while both the name and the skin are the same as last time.
    if (s.resolvedName_ == s.attachment_ && s.resolvedSkin_ == skin_) continue;
    s.resolved_ = Resolve(s.data_->index, s.attachment_);
    s.resolvedName_ = s.attachment_;
    s.resolvedSkin_ = skin_;
  }
}

bool Skeleton::SetSkin(std::string_view name) {
  const Skin* skin = data_->FindSkin(name);
  if (!skin) return false;
  skin_ = skin;
  if (skin != &data_->DefaultSkin()) {
    for (Slot& s : slots_) {
      const int setup = s.data_->attachment;
      // A slot whose base is empty gets its setup attachment back if the new skin itself supplies
      // one.
      if (s.baseAttachment_ < 0 && setup >= 0 && skin->Has(s.data_->index, setup)) {
        s.baseAttachment_ = s.attachment_ = setup;
      }
    }
  }
  ResolveAttachments();
  return true;
}

bool Skeleton::SetAttachment(std::string_view slot, std::string_view attachment) {
  Slot* s = FindSlot(slot);
  if (!s) return false;
  int id = -1;
  // An empty name hides the slot. A name that resolves to nothing returns false and leaves the
  // slot untouched.
  if (!attachment.empty()) {
    id = data_->FindAttachmentName(attachment);
    if (!Resolve(s->data_->index, id)) return false;
  }
  s->baseAttachment_ = s->attachment_ = id;
  ResolveAttachments();
  return true;
}

const AttachmentData* Skeleton::GetAttachment(std::string_view slot, std::string_view name) const {
  const int s = data_->FindSlot(slot);
  return s < 0 ? nullptr : Resolve(s, data_->FindAttachmentName(name));
}

bool Skeleton::SetSlotColor(std::string_view slot, Color color) {
  Slot* s = FindSlot(slot);
  if (!s) return false;
  s->baseColor_ = s->color = color;
  return true;
}

}  // namespace engine

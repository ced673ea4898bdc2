#pragma once
// One posed figure: the bones' local pose and world transforms, the slots' colours and
// attachments, the skin, mirroring, a tint, and the per-figure update switch and playback rate
// that SkeletonAnimation honours. Built on a shared SkeletonData.

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "skeleton/skeleton_data.h"

namespace engine {

class Bone {
 public:
  const BoneData& Data() const { return *data_; }
  const std::string& Name() const { return data_->name; }
  int Index() const { return data_->index; }
  int ParentIndex() const { return data_->parent; }

  // Local pose relative to the parent. Animations set it from the setup pose on every applied
  // frame; changes made by hand last until then.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;

  // Bone space → skeleton space (mirroring included), as of the last UpdateWorldTransform.
  const Affine2& World() const { return world_; }
  Vec2 WorldPosition() const { return {world_.tx, world_.ty}; }
  float WorldX() const { return world_.tx; }
  float WorldY() const { return world_.ty; }
  // Direction of the bone's x axis in skeleton space, in degrees (180 − r once mirrored).
  float WorldRotationX() const;
  // Direction of the bone's y axis in skeleton space, in degrees.
  float WorldRotationY() const;
  Vec2 LocalToWorld(Vec2 p) const { return world_.Apply(p); }

 private:
  friend class Skeleton;
  const BoneData* data_ = nullptr;
  Affine2 world_;
};

class Slot {
 public:
  const SlotData& Data() const { return *data_; }
  const std::string& Name() const { return data_->name; }
  int Index() const { return data_->index; }
  int BoneIndex() const { return data_->bone; }

  // Colour as posed (the game's colour unless an animation keys it).
  Color color;
  // The attachment drawn, resolved through the current skin and then the default skin.
  const AttachmentData* Attachment() const { return resolved_; }
  // Name id of the attachment shown (SkeletonData::attachmentNames), -1 for none.
  int AttachmentNameId() const { return attachment_; }

 private:
  friend class Skeleton;
  friend class AnimationState;
  const SlotData* data_ = nullptr;
  Color baseColor_;          // set by the game; animations return to it
  int baseAttachment_ = -1;  // set by the game; animations return to it
  int attachment_ = -1;
  int resolvedName_ = -2;
  const Skin* resolvedSkin_ = nullptr;
  const AttachmentData* resolved_ = nullptr;
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;
  Skeleton(Skeleton&&) = default;
  Skeleton& operator=(Skeleton&&) = default;

  const SkeletonData& Data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& SharedData() const { return data_; }

  std::span<Bone> Bones() { return bones_; }
  std::span<const Bone> Bones() const { return bones_; }
  std::span<Slot> Slots() { return slots_; }
  std::span<const Slot> Slots() const { return slots_; }
  Bone& RootBone() { return bones_.front(); }
  const Bone& RootBone() const { return bones_.front(); }
  Bone* FindBone(std::string_view name);
  const Bone* FindBone(std::string_view name) const;
  Slot* FindSlot(std::string_view name);
  const Slot* FindSlot(std::string_view name) const;

  // Bones, slot colours and attachments as the file sets them up (also forgets what the game
  // set on the slots). The skin is kept.
  void SetToSetupPose();
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  // Bones in their setup pose, slots at the colours and attachments the game gave them: the
  // ground every applied animation frame starts from.
  void ResetToBasePose();
  // Recomputes every bone's world transform from the local pose and the mirroring.
  void UpdateWorldTransform();

  // Switches skins. An unknown name returns false and keeps the current skin. Slots keep their
  // attachment names (resolved again); an empty slot whose setup attachment the new skin has
  // shows it again (the default skin puts nothing back).
  bool SetSkin(std::string_view name);
  const Skin& GetSkin() const { return *skin_; }
  // Shows `attachment` on `slot`; false (and no change) when the slot is unknown or neither the
  // current nor the default skin has that attachment for it. An empty name clears the slot.
  bool SetAttachment(std::string_view slot, std::string_view attachment);
  bool ClearAttachment(std::string_view slot) { return SetAttachment(slot, {}); }
  // The attachment `slot` would show under `name` with the current skin, or nullptr.
  const AttachmentData* GetAttachment(std::string_view slot, std::string_view name) const;
  bool SetSlotColor(std::string_view slot, Color color);

  // Tint multiplied into every vertex.
  void SetColor(Color tint) { tint_ = tint; }
  Color GetColor() const { return tint_; }

  // Mirroring: the figure is drawn and its bones placed as if seen in a mirror at x = 0.
  void SetFlipX(bool flip) { flipX_ = flip; }
  bool FlipX() const { return flipX_; }
  void SetFlipY(bool flip) { flipY_ = flip; }
  bool FlipY() const { return flipY_; }

  // When off, SkeletonAnimation neither advances nor rebuilds the pose (the figure freezes).
  void SetUpdateEnabled(bool enabled) { updateEnabled_ = enabled; }
  bool UpdateEnabled() const { return updateEnabled_; }
  // Time multiplier of this figure, applied on top of its animation state's own rate.
  void SetTimeScale(float scale) { timeScale_ = scale; }
  float TimeScale() const { return timeScale_; }

 private:
  friend class AnimationState;
  const AttachmentData* Resolve(int slot, int nameId) const;
  // Looks up the attachment of every slot whose name or skin changed since the last time.
  void ResolveAttachments();

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  const Skin* skin_ = nullptr;
  Color tint_;
  bool flipX_ = false, flipY_ = false;
  bool updateEnabled_ = true;
  float timeScale_ = 1;
};

}  // namespace engine

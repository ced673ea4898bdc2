/*
 * Puts a skeleton animation on a game object. LoadData reads a file once and shares the result
 * through an engine-wide cache; SetData starts a fresh animation from it. The late update advances
 * the pose by the frame's time, and DrawWorld builds the mesh anew from that pose. Without data
 * there is no animation: setters do nothing, getters return neutral values and nothing is drawn.
 */
#include "skeleton/skeleton_component.h"

#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render_device.h"
#include "engine/render_types.h"

namespace engine {

namespace {

// Skeleton files read by this engine, by resource path.
struct SkeletonDataCache {
  // The cache owns a reference, so data stays loaded even when no component uses it. The key is
  // the path as the caller wrote it, so two spellings of one path load twice.
  std::unordered_map<std::string, std::shared_ptr<const SkeletonData>> byPath;
};

}  // namespace

std::shared_ptr<const SkeletonData> SkeletonComponent::LoadData(Engine& engine,
                                                                std::string_view path,
                                                                std::string* error) {
  auto& cache = engine.Globals<SkeletonDataCache>().byPath;
  std::string key(path);
  // Only successful loads are stored; after a failure the next call tries the file again.
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto file = engine.resources().Find(path, {".json"});
  if (!file) {
    if (error)
      *error = "Skeleton " + key + " not found under " + engine.resources().root().string();
    return nullptr;
  }
  try {
    auto data = LoadSkeletonData(*file);
    cache.emplace(std::move(key), data);
    return data;
  } catch (const SkeletonLoadError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

// Null removes the skeleton. New data brings a new Skeleton, so mirroring, colour, time scale and
// skin set on the old one are lost and must be set again by the caller.
void SkeletonComponent::SetData(std::shared_ptr<const SkeletonData> data) {
  if (!data) {
    animation_.reset();
    return;
  }
  animation_ = std::make_unique<SkeletonAnimation>(std::move(data));
  Skeleton& s = animation_->GetSkeleton();
  s.SetToSetupPose();
  s.UpdateWorldTransform();
}

bool SkeletonComponent::updateEnabled() const {
  return animation_ && animation_->GetSkeleton().UpdateEnabled();
}

void SkeletonComponent::SetUpdateEnabled(bool enabled) {
  if (animation_) animation_->GetSkeleton().SetUpdateEnabled(enabled);
}

float SkeletonComponent::timeScale() const {
  return animation_ ? animation_->GetSkeleton().TimeScale() : 1.0f;
}

void SkeletonComponent::SetTimeScale(float scale) {
  if (animation_) animation_->GetSkeleton().SetTimeScale(scale);
}

bool SkeletonComponent::mirrored() const {
  return animation_ && animation_->GetSkeleton().FlipX();
}

void SkeletonComponent::SetMirrored(bool mirrored) {
  if (!animation_) return;
  Skeleton& s = animation_->GetSkeleton();
  // An unchanged flip needs no rebuild of the bone matrices.
  if (s.FlipX() == mirrored) return;
  s.SetFlipX(mirrored);
  // Bone positions are read before the next step (a head just after a jump cut).
  s.UpdateWorldTransform();
}

Color SkeletonComponent::color() const {
  return animation_ ? animation_->GetSkeleton().GetColor() : Color::White();
}

void SkeletonComponent::SetColor(Color color) {
  if (animation_) animation_->GetSkeleton().SetColor(color);
}

Affine2 SkeletonComponent::SkeletonToScene() const {
  return transform().WorldMatrix();
}

// The result is in skeleton space, before the object's own transform. A missing skeleton or bone
// gives a zero vector, which looks the same as a bone at the origin.
Vec2 SkeletonComponent::BonePosition(std::string_view bone) const {
  if (!animation_) return {};
  const Bone* b = animation_->GetSkeleton().FindBone(bone);
  return b ? b->WorldPosition() : Vec2{};
}

// Falls back to the object's own position when the skeleton or bone is missing. Bones are flat, so
// z comes from the object.
Vec3 SkeletonComponent::BoneWorldPosition(std::string_view bone) const {
  const Vec3 origin = transform().position();
  if (!animation_) return origin;
  const Bone* b = animation_->GetSkeleton().FindBone(bone);
  if (!b) return origin;
  const Vec2 p = SkeletonToScene().Apply(b->WorldPosition());
  return {p.x, p.y, origin.z};
}

void SkeletonComponent::Step(float delta) {
  if (animation_) animation_->Update(delta);
}

void SkeletonComponent::AppendMesh(DrawList& list) const {
  if (animation_) AppendSkeletonMesh(animation_->GetSkeleton(), list, SkeletonToScene());
}

// A skeleton draw list is laid out exactly as the device's vertices, so it is handed over as is.
static_assert(sizeof(DrawVertex) == sizeof(Vertex));
static_assert(offsetof(DrawVertex, r) == offsetof(Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(Vertex, uv));

void SkeletonComponent::DrawWorld(RenderDevice& device, const Affine2& view) {
  if (!animation_) return;
  // The list is a member reused between draws and is filled by appending, so it has to be emptied
  // first.
  drawList_.Clear();
  AppendSkeletonMesh(animation_->GetSkeleton(), drawList_, SkeletonToScene());
  const auto* vertices = reinterpret_cast<const Vertex*>(drawList_.vertices.data());
  for (const DrawBatch& batch : drawList_.batches) {
    device.DrawMesh(batch.texture,
                    std::span<const Vertex>(vertices + batch.firstVertex,
                                            static_cast<size_t>(batch.vertexCount)),
                    std::span<const int>(drawList_.indices.data() + batch.firstIndex,
                                         static_cast<size_t>(batch.indexCount)),
                    view);
  }
}

// Until this runs in a frame, bone positions still show the previous step's pose.
void SkeletonComponent::OnLateUpdate() {
  Step(engine().deltaTime());
}

}  // namespace engine

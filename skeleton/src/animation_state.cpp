/*
 * Plays named animations on numbered tracks and poses a skeleton from them. Starting, switching
 * and clearing animations only edits the tracks and queues notices. Update delivers those notices,
 * moves each track through the time slice, then sorts what happened in it by time and delivers
 * that to the listeners. Apply afterwards writes the current entries onto the skeleton in track
 * order, blending from a snapshot of the pose shown before. Entries come from a pool and are
 * recycled at the end of Update, so an entry pointer must not be used once the Update that
 * delivers its end has returned.
 */
#include "skeleton/animation_state.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Guards against a listener that keeps setting animations from its own callback.
constexpr size_t kMaxDeliveriesPerDrain = 4096;
// A slice longer than this many passes of a looping animation skips the passes in between.
constexpr int kMaxPassesPerSlice = 8;
// Floats per bone (x, y, rotation, scaleX, scaleY) and per slot (r, g, b, a) in a snapshot.
constexpr size_t kBoneFloats = 5, kSlotFloats = 4;

// Signed turn in degrees, between -180 and 180, so that a blend takes the short way round: from
// 350 to 10 gives 20, not -340.
float ShortestTurn(float from, float to) {
  return std::remainder(to - from, 360.0f);
}

}  // namespace

// Only one snapshot exists per track, so a switch in the middle of a mix replaces it. Queued
// entries are in play order, and each one's startAt_ is measured in the track time of the entry
// before it.
struct AnimationState::Track {
  TrackEntry* current = nullptr;
  std::vector<TrackEntry*> queue;
  std::vector<float> snapshot;  // the pose shown before the current entry took over
};

// The sequence number keeps notices with equal offsets in the order they were queued. Offset -1
// marks work done by direct calls rather than by a time slice. The key is null for anything but
// events.
struct AnimationState::Pending {
  Kind kind;
  TrackEntry* entry;
  const EventKey* key;
  float offset;  // seconds into the slice, for time order across tracks
  long long sequence;
};

// Kind decides which of the two callbacks is filled: event for Kind::Event, entry for the others.
struct AnimationState::Listener {
  int id;
  Kind kind;
  StartListener entry;
  EventListener event;
  bool removed = false;
};

// Track time turned into a time within the animation. A loop wraps, so 5 seconds into a 2 second
// loop reads 1; otherwise the time holds at the last frame. A negative time, meaning a delay still
// running, reads as 0.
float TrackEntry::AnimationTime() const {
  const float d = animation_->duration;
  const float t = std::max(trackTime_, 0.0f);
  if (loop_ && d > 0) return std::fmod(t, d);
  return std::min(t, d);
}

// Share of the new pose against the snapshot: 0.05 s into a 0.2 s mix gives 0.25. An entry with
// nothing to blend from has full weight, and the zero-duration check also avoids dividing by zero.
float TrackEntry::MixWeight() const {
  if (!mixing_ && !needsSnapshot_) return 1;
  if (mixDuration_ <= 0) return 1;
  return std::min(1.0f, mixTime_ / mixDuration_);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  // Room for the usual traffic of a figure, so that playing does not allocate.
  tracks_.reserve(4);
  pool_.reserve(16);
  for (int i = 0; i < 8; ++i) {
    pool_.push_back(std::make_unique<TrackEntry>());
    free_.push_back(pool_.back().get());
  }
  free_.reserve(64);
  disposed_.reserve(64);
  pending_.reserve(64);
  EnsureTrack(0);
}

// These are defaulted here because Track, Pending and Listener are complete only in this file.
// Moving keeps entry pointers valid, since the pool holds each entry in its own allocation.
AnimationState::~AnimationState() = default;
AnimationState::AnimationState(AnimationState&&) noexcept = default;
AnimationState& AnimationState::operator=(AnimationState&&) noexcept = default;

// Creates every track up to the requested one. Growth may move the tracks, so a Track reference
// must not be held across this call. Listeners may cause growth because they run only from Drain,
// after the loop over the tracks has finished.
AnimationState::Track& AnimationState::EnsureTrack(int track) {
  while (static_cast<int>(tracks_.size()) <= track) {
    Track t;
    t.queue.reserve(4);
    t.snapshot.resize(data_->bones.size() * kBoneFloats + data_->slots.size() * kSlotFloats);
    tracks_.push_back(std::move(t));
  }
  return tracks_[track];
}

// Reuses a free entry where possible and resets it fully, so nothing leaks in from its previous
// use. A loop gets an infinite end time and therefore never expires by itself.
TrackEntry* AnimationState::NewEntry(const Animation& animation, int track, bool loop) {
  if (free_.empty()) {
    pool_.push_back(std::make_unique<TrackEntry>());
    free_.push_back(pool_.back().get());
  }
  TrackEntry* e = free_.back();
  free_.pop_back();
  *e = TrackEntry{};
  e->animation_ = &animation;
  e->track_ = track;
  e->loop_ = loop;
  e->endTime_ = loop ? kInfinity : animation.duration;
  e->mixDuration_ = defaultMix_;
  return e;
}

void AnimationState::Queue(Kind kind, TrackEntry* entry, const EventKey* key, float offset) {
  pending_.push_back({kind, entry, key, offset, sequence_++});
}

void AnimationState::StartEntry(TrackEntry* entry, float offset) {
  entry->mixTime_ = 0;
  entry->mixing_ = false;
  // A snapshot is wanted only if the last Apply posed something. Clearing a track does not reset
  // appliedAny_, so clearing and then setting an animation before the next Apply still blends from
  // the pose on screen.
  entry->needsSnapshot_ = appliedAny_;
  Queue(Kind::Start, entry, nullptr, offset);
}

// The notice keeps pointing at the entry, which is why Dispose only parks it until the end of
// Update.
void AnimationState::EndEntry(TrackEntry* entry, float offset) {
  Queue(Kind::End, entry, nullptr, offset);
  Dispose(entry);
}

void AnimationState::Dispose(TrackEntry* entry) {
  // Stopped by a listener: the rest of the slice did not happen for this animation.
  if (draining_) entry->cutOff_ = true;
  disposed_.push_back(entry);
}

// Queued entries never started, so they are dropped without an end notice.
void AnimationState::DropQueue(Track& track) {
  for (TrackEntry* e : track.queue) Dispose(e);
  track.queue.clear();
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  const Animation* a = data_->FindAnimation(name);
  return a ? SetAnimation(track, *a, loop) : nullptr;
}

// Replaces everything on the track at once. The end notice of the old entry is queued before the
// start notice of the new one, and both wait for the next delivery. A negative track returns null.
TrackEntry* AnimationState::SetAnimation(int track, const Animation& animation, bool loop) {
  if (track < 0) return nullptr;
  Track& t = EnsureTrack(track);
  DropQueue(t);
  RemoveCurrent(t);
  TrackEntry* e = NewEntry(animation, track, loop);
  t.current = e;
  StartEntry(e, -1);
  return e;
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
  const Animation* a = data_->FindAnimation(name);
  return a ? AddAnimation(track, *a, loop, delay) : nullptr;
}

TrackEntry* AnimationState::AddAnimation(int track, const Animation& animation, bool loop,
                                         float delay) {
  if (track < 0) return nullptr;
  Track& t = EnsureTrack(track);
  TrackEntry* previous = t.queue.empty() ? t.current : t.queue.back();
  TrackEntry* e = NewEntry(animation, track, loop);
  e->delay_ = delay;
  // On an idle track the delay becomes negative track time that counts up to zero; the start
  // notice waits until then. A negative delay counts as none.
  if (!previous) {
    t.current = e;
    e->trackTime_ = -std::max(delay, 0.0f);
    if (e->trackTime_ >= 0) StartEntry(e, -1);
    return e;
  }
  const float d = previous->animation_->duration;
  float startAt;
  // A positive delay counts from the start of the previous entry; zero or less is relative to its
  // end. For a 2 second loop played for 5 seconds, a delay of -0.5 gives (2 + 1) * 2 - 0.5 = 5.5.
  if (delay > 0) {
    startAt = delay;
  } else if (previous->loop_ && d > 0) {
    // The end of the pass in progress (the first pass for an entry still queued).
    const float played = previous == t.current ? std::max(previous->trackTime_, 0.0f) : 0.0f;
    startAt = (std::floor(played / d) + 1) * d + delay;
  } else {
    startAt = d + delay;
  }
  e->startAt_ = std::max(startAt, 0.0f);
  t.queue.push_back(e);
  return e;
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
  Track& t = tracks_[track];
  DropQueue(t);
  RemoveCurrent(t);
}

void AnimationState::RemoveCurrent(Track& t) {
  if (!t.current) return;
  // An entry still waiting for its delay never started, so it does not end either.
  if (t.current->trackTime_ >= 0) {
    EndEntry(t.current, -1);
  } else {
    Dispose(t.current);
  }
  t.current = nullptr;
}

void AnimationState::ClearTracks() {
  for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrack(i);
}

TrackEntry* AnimationState::GetCurrent(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[track].current;
}

// Counts cleared and idle tracks too, since tracks are never removed.
int AnimationState::TrackCount() const {
  return static_cast<int>(tracks_.size());
}

void AnimationState::Update(float delta) {
  if (draining_) return;  // a listener cannot move time on from inside the delivery
  delta = std::max(0.0f, delta * timeScale_);
  // What the game started or cleared since the last Update is delivered first.
  Drain();
  for (Track& t : tracks_) UpdateTrack(t, delta);
  std::sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.sequence < b.sequence;
  });
  Drain();
  // Recycling waits until here because the notices just delivered still pointed at these entries.
  free_.insert(free_.end(), disposed_.begin(), disposed_.end());
  disposed_.clear();
}

void AnimationState::UpdateTrack(Track& t, float delta) {
  TrackEntry* e = t.current;
  if (!e) return;
  // An expired entry is ended one Update after it reached its end, so an Apply in between can
  // still show its last frame.
  if (e->trackTime_ >= 0 && t.queue.empty() && e->trackTime_ >= e->endTime_) {
    EndEntry(e, 0);
    t.current = nullptr;
    return;
  }
  float from = e->trackTime_, to = from + delta, offset = 0;
  if (from < 0) {
    if (to < 0) {
      e->trackTime_ = to;
      return;
    }
    // The slice crosses the end of the delay. With track time -0.3 and a delta of 0.5, the entry
    // starts at offset 0.3 and plays from 0 to 0.2.
    offset = -from;
    from = 0;
    StartEntry(e, offset);
  }
  // One slice can pass through several queued entries. Going from 0.9 to 1.2 with a switch at 1.0
  // advances the old entry by 0.1, then gives the next one the remaining 0.2 from its own zero.
  while (!t.queue.empty()) {
    TrackEntry* next = t.queue.front();
    if (to < next->startAt_) break;
    // An entry may be queued with a start time already passed; it then switches at the beginning
    // of the slice, as time cannot run backwards.
    const float switchAt = std::max(next->startAt_, from);
    Advance(e, from, switchAt, offset);
    offset += switchAt - from;
    const float rest = to - switchAt;
    t.queue.erase(t.queue.begin());
    EndEntry(e, offset);
    t.current = next;
    next->trackTime_ = 0;
    StartEntry(next, offset);
    e = next;
    from = 0;
    to = rest;
  }
  Advance(e, from, to, offset);
  e->trackTime_ = to;
}

// Queues the events and completions between two track times. The nextEvent_ and pass_ cursors
// remember what was already queued, so a key on a slice boundary fires once.
void AnimationState::Advance(TrackEntry* e, float from, float to, float offset) {
  e->mixTime_ += to - from;
  const Animation& a = *e->animation_;
  const float d = a.duration;
  const std::vector<EventKey>& keys = a.events;
  // Converts track time into seconds from the start of the slice, which makes notices from
  // different tracks comparable.
  auto at = [&](double trackTime) {
    return offset + static_cast<float>(std::max(0.0, trackTime - from));
  };
  // A loop of zero length is handled here as well, because the pass count below divides by the
  // duration.
  if (!e->loop_ || d <= 0) {
    const float t = std::min(to, d);
    while (e->nextEvent_ < keys.size() && keys[e->nextEvent_].time <= t) {
      const EventKey& k = keys[e->nextEvent_++];
      Queue(Kind::Event, e, &k, at(k.time));
    }
    if (!e->completed_ && to >= d) {
      e->completed_ = true;
      Queue(Kind::Complete, e, nullptr, at(d));
    }
    return;
  }
  // Finishes each pass crossed before starting the current one. For a 1 second loop going from
  // 0.75 to 2.25, completions land at offsets 0.25 and 1.25, then the keys up to 0.25 of the third
  // pass follow.
  const long long passNow = static_cast<long long>(std::floor(to / d));
  int passes = 0;
  while (e->pass_ < passNow) {
    const double passStart = static_cast<double>(e->pass_) * d;
    for (; e->nextEvent_ < keys.size(); ++e->nextEvent_) {
      const EventKey& k = keys[e->nextEvent_];
      Queue(Kind::Event, e, &k, at(passStart + k.time));
    }
    Queue(Kind::Complete, e, nullptr, at(passStart + d));
    ++e->pass_;
    e->nextEvent_ = 0;
    if (++passes >= kMaxPassesPerSlice) e->pass_ = passNow;
  }
  const double passStart = static_cast<double>(passNow) * d;
  const float local = static_cast<float>(to - passStart);
  while (e->nextEvent_ < keys.size() && keys[e->nextEvent_].time <= local) {
    const EventKey& k = keys[e->nextEvent_++];
    Queue(Kind::Event, e, &k, at(passStart + k.time));
  }
}

// Listeners may queue more notices while this runs, so the loop rereads the size and works on a
// copy of each notice. Notices beyond the delivery limit are discarded by the final clear.
void AnimationState::Drain() {
  draining_ = true;
  for (size_t i = 0; i < pending_.size() && i < kMaxDeliveriesPerDrain; ++i) {
    const Pending p = pending_[i];
    // Start and end notices still go out for an entry stopped by a listener.
    if (p.entry->cutOff_ && (p.kind == Kind::Event || p.kind == Kind::Complete)) continue;
    // A listener added during a callback does not get the notice being delivered, only later ones.
    const size_t count = listeners_.size();
    for (size_t k = 0; k < count; ++k) {
      Listener* l = listeners_[k].get();
      if (l->removed || l->kind != p.kind) continue;
      if (p.kind == Kind::Event) {
        const Event ev{&data_->events[p.key->event], p.key->intValue, p.key->time};
        l->event(*p.entry, ev);
      } else {
        l->entry(*p.entry);
      }
    }
  }
  pending_.clear();
  draining_ = false;
  std::erase_if(listeners_, [](const std::unique_ptr<Listener>& l) { return l->removed; });
}

int AnimationState::AddListener(Kind kind, StartListener entryListener,
                                EventListener eventListener) {
  auto l = std::make_unique<Listener>();
  l->id = nextListenerId_++;
  l->kind = kind;
  l->entry = std::move(entryListener);
  l->event = std::move(eventListener);
  listeners_.push_back(std::move(l));
  return listeners_.back()->id;
}

int AnimationState::AddStartListener(StartListener listener) {
  return AddListener(Kind::Start, std::move(listener), {});
}
int AnimationState::AddEventListener(EventListener listener) {
  return AddListener(Kind::Event, {}, std::move(listener));
}
int AnimationState::AddCompleteListener(CompleteListener listener) {
  return AddListener(Kind::Complete, std::move(listener), {});
}
int AnimationState::AddEndListener(EndListener listener) {
  return AddListener(Kind::End, std::move(listener), {});
}

void AnimationState::RemoveListener(int id) {
  for (auto& l : listeners_) {
    if (l->id == id) l->removed = true;
  }
  // A listener being called is only marked here; the delivery loop drops it afterwards.
  if (!draining_) {
    std::erase_if(listeners_, [](const std::unique_ptr<Listener>& l) { return l->removed; });
  }
}

void AnimationState::ClearListeners() {
  for (auto& l : listeners_) l->removed = true;
  if (!draining_) listeners_.clear();
}

// The layout must match BlendFromSnapshot and the size set in EnsureTrack. Attachments are not
// stored, so they switch at once instead of blending.
void AnimationState::Capture(Track& track, const Skeleton& skeleton) {
  float* out = track.snapshot.data();
  for (const Bone& b : skeleton.bones_) {
    *out++ = b.x;
    *out++ = b.y;
    *out++ = b.rotation;
    *out++ = b.scaleX;
    *out++ = b.scaleY;
  }
  for (const Slot& s : skeleton.slots_) {
    *out++ = s.color.r;
    *out++ = s.color.g;
    *out++ = s.color.b;
    *out++ = s.color.a;
  }
}

// Pulls the whole skeleton back towards the snapshot, including what lower tracks have just posed;
// w = 0 gives the snapshot and w = 1 the new pose.
void AnimationState::BlendFromSnapshot(const Track& track, Skeleton& skeleton, float w) const {
  const float* in = track.snapshot.data();
  for (Bone& b : skeleton.bones_) {
    b.x = Lerp(in[0], b.x, w);
    b.y = Lerp(in[1], b.y, w);
    b.rotation = in[2] + ShortestTurn(in[2], b.rotation) * w;
    b.scaleX = Lerp(in[3], b.scaleX, w);
    b.scaleY = Lerp(in[4], b.scaleY, w);
    in += kBoneFloats;
  }
  for (Slot& s : skeleton.slots_) {
    s.color = {Lerp(in[0], s.color.r, w), Lerp(in[1], s.color.g, w), Lerp(in[2], s.color.b, w),
               Lerp(in[3], s.color.a, w)};
    in += kSlotFloats;
  }
}

// Keys are relative to the setup pose for bones (added for rotation and translation, multiplied
// for scale) but absolute for slot colours. With setup rotation 30, key 20, a current 30 and alpha
// 0.5, the result is 40.
void AnimationState::ApplyAnimation(const TrackEntry& e, Skeleton& skeleton) const {
  const Animation& a = *e.animation_;
  const float t = e.AnimationTime();
  const float alpha = Clamp01(e.alpha_);
  if (alpha <= 0) return;
  float v[4];
  for (const BoneTimeline& tl : a.bones) {
    Bone& b = skeleton.bones_[tl.bone];
    const BoneData& d = data_->bones[tl.bone];
    tl.curve.Evaluate(t, v);
    switch (tl.property) {
      case BoneProperty::Rotate:
        b.rotation = Lerp(b.rotation, d.rotation + v[0], alpha);
        break;
      case BoneProperty::Translate:
        b.x = Lerp(b.x, d.x + v[0], alpha);
        b.y = Lerp(b.y, d.y + v[1], alpha);
        break;
      case BoneProperty::Scale:
        b.scaleX = Lerp(b.scaleX, d.scaleX * v[0], alpha);
        b.scaleY = Lerp(b.scaleY, d.scaleY * v[1], alpha);
        break;
    }
  }
  for (const SlotColorTimeline& tl : a.colors) {
    Slot& s = skeleton.slots_[tl.slot];
    tl.curve.Evaluate(t, v);
    s.color = {Lerp(s.color.r, v[0], alpha), Lerp(s.color.g, v[1], alpha),
               Lerp(s.color.b, v[2], alpha), Lerp(s.color.a, v[3], alpha)};
  }
  // Names cannot be mixed, so any alpha above zero switches the attachment completely.
  for (const SlotAttachmentTimeline& tl : a.attachments) {
    skeleton.slots_[tl.slot].attachment_ = tl.NameAt(t);
  }
}

void AnimationState::Apply(Skeleton& skeleton) {
  if (&skeleton.Data() != data_.get()) return;  // a state only poses figures of its own rig
  // Snapshots must be taken before the reset below wipes the pose on screen. That pose may itself
  // be halfway through a blend, which lets an interrupted mix continue without a jump.
  for (Track& t : tracks_) {
    TrackEntry* e = t.current;
    if (e && e->needsSnapshot_ && e->trackTime_ >= 0) {
      Capture(t, skeleton);
      e->needsSnapshot_ = false;
      e->mixing_ = true;
    }
  }
  skeleton.ResetToBasePose();
  bool applied = false;
  // Later tracks are laid over earlier ones, so the highest track wins at full alpha on whatever
  // it keys.
  for (Track& t : tracks_) {
    TrackEntry* e = t.current;
    if (!e || e->trackTime_ < 0) continue;
    ApplyAnimation(*e, skeleton);
    if (e->mixing_) {
      const float w = e->MixWeight();
      if (w < 1) {
        BlendFromSnapshot(t, skeleton, w);
      } else {
        e->mixing_ = false;
      }
    }
    applied = true;
  }
  appliedAny_ = applied;
  // Attachment names were changed directly above, so the pointers that drawing uses have to be
  // looked up again.
  skeleton.ResolveAttachments();
}

}  // namespace engine

#pragma once
// Plays animations on numbered tracks and poses a Skeleton with them.
//
// Each track has a current entry and a queue of followers. Update(delta) moves time on, starts
// followers when their delay is reached, ends entries whose end time has passed, and then
// calls the listeners for everything that happened during the slice, in time order, on the
// calling thread. Listeners may set, queue and clear animations; an entry a listener ends
// delivers no further events from that slice. Apply(skeleton) poses the
// skeleton: setup pose first, then tracks 0, 1, 2, … each over the result of the lower ones; a
// newly started entry cross-fades from the pose shown last.
//
// One AnimationState drives one Skeleton (the cross-fade remembers that skeleton's last pose).

#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "skeleton/skeleton.h"
#include "skeleton/skeleton_data.h"

namespace engine {

// An animation event as delivered to listeners.
struct Event {
  const EventData* data = nullptr;
  int intValue = 0;
  float time = 0;  // animation time of the key
  const std::string& Name() const { return data->name; }
  int Int() const { return intValue; }
};

// One animation played on a track. An entry pointer stays valid until the end of the Update
// after the one in which the entry ended (listeners always see live entries).
class TrackEntry {
 public:
  const Animation& GetAnimation() const { return *animation_; }
  const std::string& AnimationName() const { return animation_->name; }
  int TrackIndex() const { return track_; }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  // Seconds since the entry started (negative while a queued entry waits on an empty track).
  float TrackTime() const { return trackTime_; }
  // Position in the animation: wraps when looping, stops at the duration otherwise.
  float AnimationTime() const;
  // Once TrackTime has passed it (and no follower is queued) the entry ends and its track is
  // empty. Defaults to the duration for a non-looping animation, infinity for a looping one.
  float EndTime() const { return endTime_; }
  void SetEndTime(float seconds) { endTime_ = seconds; }
  // Seconds of cross-fade from the pose shown before this entry started.
  float MixDuration() const { return mixDuration_; }
  void SetMixDuration(float seconds) { mixDuration_ = seconds; }
  // Weight of the cross-fade: 0 shows the previous pose, 1 this animation alone.
  float MixWeight() const;
  // Weight of the whole entry over the tracks below it (1 replaces what it keys).
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }
  // The delay the entry was queued with.
  float Delay() const { return delay_; }

 private:
  friend class AnimationState;
  const Animation* animation_ = nullptr;
  int track_ = 0;
  bool loop_ = false;
  float delay_ = 0;
  float startAt_ = 0;  // previous entry's track time at which this follower starts
  float trackTime_ = 0;
  float endTime_ = 0;
  float mixDuration_ = 0;
  float mixTime_ = 0;
  float alpha_ = 1;
  size_t nextEvent_ = 0;  // first event key of the current pass not yet delivered
  long long pass_ = 0;    // passes completed (looping)
  bool completed_ = false;
  bool needsSnapshot_ = false;
  bool cutOff_ = false;  // a listener ended it: its later keys in the slice are dropped
  bool mixing_ = false;
};

class AnimationState {
 public:
  using StartListener = std::function<void(TrackEntry&)>;
  using EventListener = std::function<void(TrackEntry&, const Event&)>;
  // Called when a non-looping animation reaches its end, and at every wrap of a looping one.
  using CompleteListener = std::function<void(TrackEntry&)>;
  // Called when an entry leaves its track (replaced, cleared or past its end time).
  using EndListener = std::function<void(TrackEntry&)>;

  static constexpr float kDefaultMix = 0.1f;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;
  // Entries stay valid across a move; listeners that captured the old address do not.
  AnimationState(AnimationState&&) noexcept;
  AnimationState& operator=(AnimationState&&) noexcept;

  const SkeletonData& Data() const { return *data_; }

  // Replaces what the track plays (its queue too). nullptr when there is no such animation or
  // the track index is negative.
  TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
  TrackEntry* SetAnimation(int track, const Animation& animation, bool loop);
  // Queues an animation after the track's last entry. A delay above 0 counts from that entry's
  // start; 0 or less counts from the end of its pass (the pass in progress for a looping one).
  // On an empty track the animation starts after `delay` seconds.
  TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay);
  TrackEntry* AddAnimation(int track, const Animation& animation, bool loop, float delay);
  void ClearTracks();
  void ClearTrack(int track);
  // The entry playing (or waiting to play) on the track, or nullptr.
  TrackEntry* GetCurrent(int track);
  int TrackCount() const;

  // Playback rate of the whole state (separate from the skeleton's own rate).
  void SetTimeScale(float scale) { timeScale_ = scale; }
  float TimeScale() const { return timeScale_; }
  // Cross-fade given to new entries.
  void SetDefaultMix(float seconds) { defaultMix_ = seconds; }
  float DefaultMix() const { return defaultMix_; }

  // Moves time on by `delta` seconds (times the state's rate) and calls the listeners.
  void Update(float delta);
  // Poses the skeleton for the current time (local pose and slots; the caller rebuilds the
  // world transforms).
  void Apply(Skeleton& skeleton);

  // Listeners are called in the order they were added; each returns an id for RemoveListener.
  int AddStartListener(StartListener listener);
  int AddEventListener(EventListener listener);
  int AddCompleteListener(CompleteListener listener);
  int AddEndListener(EndListener listener);
  void RemoveListener(int id);
  void ClearListeners();

 private:
  struct Track;
  struct Pending;
  struct Listener;
  enum class Kind : uint8_t { Start, Event, Complete, End };

  Track& EnsureTrack(int track);
  TrackEntry* NewEntry(const Animation& animation, int track, bool loop);
  void StartEntry(TrackEntry* entry, float offset);
  void EndEntry(TrackEntry* entry, float offset);
  void Dispose(TrackEntry* entry);
  void DropQueue(Track& track);
  void RemoveCurrent(Track& track);
  void UpdateTrack(Track& track, float delta);
  // Delivers the event keys and completions of `entry` between two track times.
  void Advance(TrackEntry* entry, float from, float to, float offset);
  void Queue(Kind kind, TrackEntry* entry, const EventKey* key, float offset);
  void Drain();
  void Capture(Track& track, const Skeleton& skeleton);
  void ApplyAnimation(const TrackEntry& entry, Skeleton& skeleton) const;
  void BlendFromSnapshot(const Track& track, Skeleton& skeleton, float weight) const;
  int AddListener(Kind kind, StartListener entryListener, EventListener eventListener);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
  std::vector<std::unique_ptr<TrackEntry>> pool_;
  std::vector<TrackEntry*> free_;
  std::vector<TrackEntry*> disposed_;
  std::vector<Pending> pending_;
  std::vector<std::unique_ptr<Listener>> listeners_;
  int nextListenerId_ = 1;
  long long sequence_ = 0;
  float timeScale_ = 1;
  float defaultMix_ = kDefaultMix;
  bool draining_ = false;
  bool appliedAny_ = false;
};

}  // namespace engine

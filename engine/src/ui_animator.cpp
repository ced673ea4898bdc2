/*
 * Plays named clips that animate the alpha, scale and position of an object and its children. Play
 * selects a state, resets the clock and applies the first pose at once; OnUpdate then advances
 * time_ and calls Apply, which evaluates each track and writes the value to its target. States are
 * looked up by name each time, so replacing a clip through AddState affects a state that is
 * already playing.
 */
#include "engine/ui_animator.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/ui_canvas_group.h"
#include "engine/ui_graphic.h"

namespace engine {

namespace {

float Eased(Ease ease, float u) {
  switch (ease) {
    case Ease::Linear:
      return u;
    case Ease::In:
      return u * u;
    case Ease::Out:
      return 1 - (1 - u) * (1 - u);
    case Ease::InOut:
      return u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
    case Ease::Back: {
      // Overshoots a little and settles: the "pop" of a button or a badge.
      const float c1 = 1.70158f, c3 = c1 + 1, v = u - 1;
      // Starts at 0 and ends at 1, since v = -1 gives 1 - c3 + c1 = 0 and v = 0 gives 1, but goes
      // above 1 in between.
      return 1 + c3 * v * v * v + c1 * v * v;
    }
  }
  return u;
}

Vec2 Evaluate(const AnimTrack& track, float t) {
  const auto& keys = track.keys;
  if (keys.empty()) return {};
  // Outside its keys a track holds its first or last value, so tracks shorter than the clip rest
  // while others run.
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    // Keys must be in time order: this finds the first key at or after t. With linear easing, keys
    // of 10 at time 0 and 20 at time 2 give 12.5 at t = 0.5.
    if (t > keys[i].time) continue;
    const AnimKey& a = keys[i - 1];
    const AnimKey& b = keys[i];
    const float span = b.time - a.time;
    const float u = span > 0 ? Eased(track.ease, (t - a.time) / span) : 1;
    return {a.value.x + (b.value.x - a.value.x) * u, a.value.y + (b.value.y - a.value.y) * u};
  }
  return keys.back().value;
}

}  // namespace

float AnimClip::Length() const {
  float length = 0;
  for (const AnimTrack& t : tracks)
    if (!t.keys.empty()) length = std::max(length, t.keys.back().time);
  return length;
}

void Animator::AddState(std::string name, AnimClip clip) {
  for (State& s : states_)
    if (s.name == name) {
      s.clip = std::move(clip);
      return;
    }
  states_.push_back({std::move(name), std::move(clip)});
}

const Animator::State* Animator::Find(std::string_view name) const {
  for (const State& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animator::HasState(std::string_view name) const {
  return Find(name) != nullptr;
}

void Animator::Play(std::string_view state) {
  const State* s = Find(state);
  if (!s) {
    engine().log().Write("Animator " + gameObject().name() + " has no state " + std::string(state));
    return;
  }
  current_ = s->name;
  time_ = 0;
  playedFrame_ = engine().frameCount();
  ++playCount_;
  Apply(*s, 0);
}

bool Animator::IsPlaying() const {
  const State* s = Find(current_);
  if (!s) return false;
  // A looping state counts as playing for as long as it is current.
  return s->clip.loop || time_ < s->clip.Length();
}

void Animator::OnStart() {
  // A state chosen by Play before the start is not overridden by the default.
  if (current_.empty() && !defaultState.empty()) Play(defaultState);
}

void Animator::OnUpdate() {
  const State* s = Find(current_);
  if (!s) return;
  // A state played earlier in this frame starts moving with the next one.
  if (playedFrame_ == engine().frameCount()) return;
  const float length = s->clip.Length();
  // time_ may overshoot the length once; Evaluate then clamps to the last keys, so the final pose
  // is applied before this return takes effect.
  if (!s->clip.loop && time_ >= length) return;  // resting on its last pose
  time_ += useUnscaledTime ? engine().unscaledDeltaTime() : engine().deltaTime();
  float t = time_;
  // Only the local time wraps: with length 2, a time_ of 5 shows the pose at 1.
  if (s->clip.loop && length > 0) t = std::fmod(t, length);
  Apply(*s, t);
}

void Animator::Apply(const State& state, float time) {
  for (const AnimTrack& track : state.clip.tracks) {
    GameObject* target = track.path.empty() ? &gameObject() : gameObject().FindChild(track.path);
    if (!target) continue;
    const Vec2 v = Evaluate(track, time);
    switch (track.property) {
      case AnimProperty::Alpha:
        // A CanvasGroup takes precedence, and the object's own Graphic is changed only when there
        // is none.
        if (auto* group = target->GetComponent<CanvasGroup>())
          group->SetAlpha(v.x);
        else if (auto* g = target->GetComponent<Graphic>())
          g->color.a = Clamp01(v.x);
        break;
      case AnimProperty::Scale:
        target->transform().localScale.x = v.x;
        target->transform().localScale.y = v.y;
        break;
      case AnimProperty::Position:
        target->transform().localPosition.x = v.x;
        target->transform().localPosition.y = v.y;
        break;
    }
  }
}

}  // namespace engine

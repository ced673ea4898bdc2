#pragma once
// A small animation state machine for the interface: named states, each a clip of keyed
// properties (opacity, scale, local position) of its object or of a named descendant. Play
// starts a state from its beginning; the clip runs on game time, or on real time when
// `useUnscaledTime` is set (menus that must move while the game is paused).

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

enum class AnimProperty {
  Alpha,     // the CanvasGroup of the target (else its first Graphic's colour alpha); x is used
  Scale,     // transform().localScale (x, y; z stays)
  Position,  // transform().localPosition (x, y; z stays)
};
enum class Ease { Linear, In, Out, InOut, Back };

struct AnimKey {
  float time = 0;
  Vec2 value;
};

struct AnimTrack {
  AnimProperty property = AnimProperty::Alpha;
  std::string path;           // descendant's name; empty: the animator's own object
  Ease ease = Ease::Linear;   // between each pair of keys
  std::vector<AnimKey> keys;  // ascending times
};

struct AnimClip {
  bool loop = false;
  std::vector<AnimTrack> tracks;
  float Length() const;
};

class Animator : public Component {
 public:
  bool useUnscaledTime = false;
  // Played before the first frame unless a state was played already; empty: none.
  std::string defaultState;

  void AddState(std::string name, AnimClip clip);
  bool HasState(std::string_view name) const;
  // Starts the state from its beginning and applies its first pose at once. An unknown name is
  // logged and changes nothing.
  void Play(std::string_view state);
  const std::string& currentState() const { return current_; }
  float stateTime() const { return time_; }
  // The current state has not reached its end (a looping state never does).
  bool IsPlaying() const;
  // Counts every Play of a state, for code that waits on an animation to start.
  int playCount() const { return playCount_; }

  void OnStart() override;
  void OnUpdate() override;

 private:
  struct State {
    std::string name;
    AnimClip clip;
  };
  const State* Find(std::string_view name) const;
  void Apply(const State& state, float time);

  std::vector<State> states_;
  std::string current_;
  float time_ = 0;
  uint64_t playedFrame_ = 0;
  int playCount_ = 0;
};

}  // namespace engine

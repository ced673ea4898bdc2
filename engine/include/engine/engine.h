#pragma once
// The engine's context: the world of scene objects, the clocks, the random source, the log, the
// resources, the settings, the preference store, the input, the delayed calls, the scene list
// and the per-process state of the game's one-instance services. There is one Engine at a time;
// everything the game keeps "for the whole process" lives in it, so a new Engine (a new test)
// starts from a clean slate.
//
// The frame, in order: input → before-first-frame calls → per-frame calls → delayed calls due →
// request routines → late per-frame calls → the message delivery pass → deferred destroys →
// scene load if one was requested → drawing.

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace engine {

class Http;

struct Clock {
  double time = 0;              // game time: scaled, seconds
  double unscaledTime = 0;      // real time since start, seconds
  float deltaTime = 0;          // scaled duration of this frame
  float unscaledDeltaTime = 0;  // real duration of this frame
  float timeScale = 1;          // 1 normally, 0 paused, 0.7 slowed
  uint64_t frameCount = 0;
};

struct ScreenSize {
  int width = 1920;
  int height = 1080;
};

enum class FramePhase { Requests, Delivery, Draw };

// Per-type small integers, so per-engine tables can be plain vectors.
namespace detail {
inline std::atomic<int> nextTypeSlot{0};
template <class T>
int TypeSlot() {
  static const int slot = nextTypeSlot.fetch_add(1);
  return slot;
}
}  // namespace detail

class Engine {
 public:
  struct Options {
    uint64_t seed = 1;
    ScreenSize screen;
    std::filesystem::path assetRoot;   // empty: Resources::DefaultRoot()
    std::unique_ptr<PrefStore> prefs;  // null: an in-memory store
    Settings settings;
    std::string language = "English";  // the system language as the platform names it
    bool logToStderr = true;
  };

  explicit Engine(Options options);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // The live engine. Game code that the design makes static (one-instance services, the saved
  // profile) reaches its state through here.
  static Engine& Current();
  static bool HasCurrent();

  World& world() { return world_; }
  const Clock& clock() const { return clock_; }
  double time() const { return clock_.time; }
  double unscaledTime() const { return clock_.unscaledTime; }
  float deltaTime() const { return clock_.deltaTime; }
  float unscaledDeltaTime() const { return clock_.unscaledDeltaTime; }
  float timeScale() const { return clock_.timeScale; }
  void SetTimeScale(float scale) { clock_.timeScale = scale < 0 ? 0 : scale; }
  uint64_t frameCount() const { return clock_.frameCount; }

  Random& random() { return random_; }
  Log& log() { return log_; }
  const Resources& resources() const { return resources_; }
  const Settings& settings() const { return settings_; }
  Settings& mutableSettings() { return settings_; }
  PrefStore& prefs() { return *prefs_; }
  // Swaps the store before the first scene loads (the executable opens the file after the log).
  void ReplacePrefs(std::unique_ptr<PrefStore> prefs) {
    if (prefs) prefs_ = std::move(prefs);
  }
  Input& input() { return input_; }
  const ScreenSize& screen() const { return screen_; }
  // The GET routines, polled once a frame in the request-routine step; created on first use
  // with the request limits of the settings.
  Http& http();
  const std::string& systemLanguage() const { return language_; }

  // Arrow keys tap the left or right half; every key is also visible through Input::KeyDown.
  void PressKey(Key key);
  // The window lost (true) or regained (false) focus.
  void SetAppPaused(bool paused);

  // ---- objects -------------------------------------------------------------------------------
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr) {
    return world_.CreateObject(std::move(name), parent);
  }
  void Destroy(GameObject& object) { world_.Destroy(object); }

  // ---- scenes --------------------------------------------------------------------------------
  using SceneBuilder = std::function<void(Engine&)>;
  void SetScenes(std::vector<SceneBuilder> scenes) { scenes_ = std::move(scenes); }
  size_t sceneCount() const { return scenes_.size(); }
  // Replaces the current scene with the one at list position `position`, at the end of this
  // frame (or at once when no frame is running).
  void LoadScene(int position);
  int activeScene() const { return activeScene_; }  // list position; -1 before the first load

  // ---- the frame -----------------------------------------------------------------------------
  // One frame with the given real duration.
  void Step(float unscaledDelta);
  int AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int id);

  // ---- delayed calls on game time ------------------------------------------------------------
  void Schedule(Component& target, std::string_view method, double delay, std::any arg);
  void CancelScheduled(const Component& target);
  void CancelScheduled(const Component& target, std::string_view method);
  bool IsScheduled(const Component& target, std::string_view method) const;

  // ---- per-process state of the game's services ----------------------------------------------
  // The one live instance of T (nullptr when none, or once it was destroyed).
  template <class T>
  T* Instance() const {
    const int slot = detail::TypeSlot<T>();
    if (slot >= static_cast<int>(instances_.size())) return nullptr;
    return static_cast<T*>(world_.ComponentAt(instances_[slot]));
  }
  template <class T>
  void SetInstance(T* component) {
    const int slot = detail::TypeSlot<T>();
    if (slot >= static_cast<int>(instances_.size())) instances_.resize(slot + 1);
    instances_[slot] = component ? component->id() : SlotId{};
  }
  // Clears the instance of T only if it is `component`.
  template <class T>
  void ClearInstance(const T* component) {
    if (Instance<T>() == component) SetInstance<T>(nullptr);
  }
  // State of type T kept for the whole life of this engine, created on first use.
  template <class T>
  T& Globals() {
    const int slot = detail::TypeSlot<T>();
    if (slot >= static_cast<int>(globals_.size())) globals_.resize(slot + 1);
    auto& holder = globals_[slot];
    if (!holder)
      holder = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(holder.get());
  }

 private:
  struct Delayed {
    SlotId target;
    std::string method;
    double due;
    uint64_t seq;
    std::any arg;
    bool cancelled = false;
  };
  struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
  };
  void RunDelayedCalls();
  void RunHooks(FramePhase phase);
  void PerformSceneLoad(int position);

  Engine* previous_ = nullptr;
  Clock clock_;
  Random random_;
  Log log_;
  Resources resources_;
  Settings settings_;
  std::unique_ptr<PrefStore> prefs_;
  Input input_;
  ScreenSize screen_;
  std::string language_;
  std::vector<SceneBuilder> scenes_;
  int activeScene_ = -1;
  int requestedScene_ = -1;
  bool inFrame_ = false;
  std::vector<Delayed> delayed_;
  std::vector<Delayed> running_;
  uint64_t delayedSeq_ = 0;
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;
  std::vector<SlotId> instances_;
  std::vector<std::shared_ptr<void>> globals_;
  std::unique_ptr<Http> http_;
  // Declared last: destroyed first, while the services above still exist.
  World world_{*this};
};

}  // namespace engine

/*
 * Runs a game one frame per Step call. A step moves the clock, takes in queued input, starts and
 * updates the components, runs delayed calls that are due, polls HTTP, and fires hooks between
 * these stages. Destroyed objects are flushed and a requested scene is loaded only near the end,
 * after the component passes. Delayed calls name their target by SlotId, not by pointer, so a
 * target that has gone is simply skipped.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "engine/http.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(Options options)
    : random_(options.seed),
      resources_(options.assetRoot.empty() ? Resources::DefaultRoot() : options.assetRoot),
      settings_(std::move(options.settings)),
      prefs_(options.prefs ? std::move(options.prefs) : PrefStore::InMemory()),
      screen_(options.screen),
      language_(std::move(options.language)) {
  log_.SetEchoToStderr(options.logToStderr);
  // Engines form a stack through previous_: the destructor puts back the one that was current
  // before. They must therefore be destroyed in the reverse order of their construction.
  previous_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  // Every object goes while the services still exist, so destroyed calls may use them.
  world_.Shutdown();
  g_current = previous_;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}
bool Engine::HasCurrent() {
  return g_current != nullptr;
}

Http& Engine::http() {
  // The limits are read from the settings once, on the first call. Step polls only when this
  // object exists.
  if (!http_) http_ = std::make_unique<Http>(world_, HttpLimits::FromSettings(settings_));
  return *http_;
}

// On a screen 800 wide, Left also taps at x = 200 and Right at x = 600.
void Engine::PressKey(Key key) {
  input_.QueueKey(key);
  // The arrow keys are a keyboard player's two halves of the screen.
  if (key == Key::Left)
    input_.QueueTap({screen_.width * 0.25f, screen_.height * 0.4f});
  else if (key == Key::Right)
    input_.QueueTap({screen_.width * 0.75f, screen_.height * 0.4f});
}

void Engine::SetAppPaused(bool paused) {
  world_.ForEachComponent([paused](Component& c) {
    if (c.isActiveAndEnabled()) c.OnAppPaused(paused);
  });
}

void Engine::LoadScene(int position) {
  if (position < 0 || position >= static_cast<int>(scenes_.size())) {
    log_.Write("Scene " + std::to_string(position) + " is not in the scene list");
    return;
  }
  // Loading unloads the world, which must not happen while Step is walking its components, so a
  // request made during a frame waits for the end of it. If several are made, the last one wins.
  if (inFrame_)
    requestedScene_ = position;
  else
    PerformSceneLoad(position);
}

void Engine::PerformSceneLoad(int position) {
  world_.UnloadScene();
  activeScene_ = position;
  World::CreationBatch batch(world_);
  scenes_[position](*this);
}

// A negative delta counts as zero, so time cannot run backwards. With a delta of 0.02 and a
// timeScale of 0.5, time advances by 0.01 and unscaledTime by 0.02.
void Engine::Step(float unscaledDelta) {
  if (unscaledDelta < 0) unscaledDelta = 0;
  inFrame_ = true;
  clock_.unscaledDeltaTime = unscaledDelta;
  clock_.deltaTime = unscaledDelta * clock_.timeScale;
  clock_.unscaledTime += unscaledDelta;
  clock_.time += clock_.deltaTime;
  ++clock_.frameCount;

  input_.BeginFrame();

  world_.ForEachLiveComponent([](Component& c) {
    if (!c.started_ && c.isActiveAndEnabled()) {
      // Set before the call, so OnStart is not repeated if the component is visited again. A
      // component that becomes active after this pass has to wait for the next Step before it gets
      // updates.
      c.started_ = true;
      c.OnStart();
    }
  });
  world_.ForEachLiveComponent([](Component& c) {
    if (c.started_ && c.isActiveAndEnabled()) c.OnUpdate();
  });
  RunDelayedCalls();
  if (http_) http_->Poll();
  RunHooks(FramePhase::Requests);
  world_.ForEachLiveComponent([](Component& c) {
    if (c.started_ && c.isActiveAndEnabled()) c.OnLateUpdate();
  });
  RunHooks(FramePhase::Delivery);
  world_.FlushDestroyed();
  if (requestedScene_ >= 0) {
    int position = requestedScene_;
    // Cleared before the load, because the scene function may itself call LoadScene. inFrame_ is
    // still true here, so that request is kept for the end of the next Step.
    requestedScene_ = -1;
    PerformSceneLoad(position);
  }
  // Draw hooks run outside the frame, so a LoadScene call from one of them loads at once.
  inFrame_ = false;
  RunHooks(FramePhase::Draw);
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  hooks_.push_back({nextHookId_, phase, std::move(hook)});
  return nextHookId_++;
}

// Only empties the function, so the indexes used by a running RunHooks stay valid. RunHooks erases
// the empty entries after its loop.
void Engine::RemoveFrameHook(int id) {
  for (auto& h : hooks_)
    if (h.id == id) h.fn = nullptr;
}

void Engine::RunHooks(FramePhase phase) {
  // Goes by index and reads the size each time, since a hook may grow the vector. A hook added for
  // the phase being run is called in the same pass.
  for (size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].phase == phase && hooks_[i].fn) {
      auto fn = hooks_[i].fn;  // the hook may add or remove hooks
      fn();
    }
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return !h.fn; }),
               hooks_.end());
}

// The delay counts in scaled time: at time 10, a delay of 2.5 is due at 12.5. The sequence number
// keeps calls with the same due time in the order they were scheduled.
void Engine::Schedule(Component& target, std::string_view method, double delay, std::any arg) {
  delayed_.push_back(
      {target.id(), std::string(method), clock_.time + delay, delayedSeq_++, std::move(arg)});
}

void Engine::CancelScheduled(const Component& target) {
  SlotId id = target.id();
  std::erase_if(delayed_, [id](const Delayed& d) { return d.target == id; });
  // Calls of the pass in progress have already moved to running_, which RunDelayedCalls is
  // walking, so they are marked instead of erased.
  for (Delayed& d : running_)
    if (d.target == id) d.cancelled = true;
}

void Engine::CancelScheduled(const Component& target, std::string_view method) {
  SlotId id = target.id();
  auto match = [id, method](const Delayed& d) { return d.target == id && d.method == method; };
  std::erase_if(delayed_, match);
  for (Delayed& d : running_)
    if (match(d)) d.cancelled = true;
}

// Calls already taken into the current pass do not count, so a method running from its own delayed
// call sees itself as unscheduled unless it was scheduled again.
bool Engine::IsScheduled(const Component& target, std::string_view method) const {
  SlotId id = target.id();
  return std::any_of(delayed_.begin(), delayed_.end(), [id, method](const Delayed& d) {
    return d.target == id && d.method == method;
  });
}

void Engine::RunDelayedCalls() {
  const double now = clock_.time;
  auto due = [now](const Delayed& d) { return d.due <= now; };
  if (std::none_of(delayed_.begin(), delayed_.end(), due)) return;
  running_.clear();
  // Due calls leave delayed_ before any of them runs. A method that schedules a new call, even
  // with no delay, adds it to delayed_ for a later Step, so the pass always ends.
  auto split = std::stable_partition(delayed_.begin(), delayed_.end(),
                                     [now](const Delayed& d) { return d.due > now; });
  std::move(split, delayed_.end(), std::back_inserter(running_));
  delayed_.erase(split, delayed_.end());
  std::sort(running_.begin(), running_.end(), [](const Delayed& a, const Delayed& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  // Calls made now may cancel calls later in this pass; CancelScheduled marks them.
  for (size_t i = 0; i < running_.size(); ++i) {
    if (running_[i].cancelled) continue;
    Component* c = world_.ComponentAt(running_[i].target);
    if (!c) continue;
    std::string method = running_[i].method;
    std::any arg = running_[i].arg;
    c->CallMethod(method, arg);
  }
  running_.clear();
}

}  // namespace engine

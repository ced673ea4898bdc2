/*
 * Gives each engine one social service, by default one that takes the user from the settings.
 * SignIn queues a callback with a due time, and a frame hook runs Poll, which answers the requests
 * whose time has come. Sign-in succeeds when both the user id and the user name are non-empty at
 * that moment.
 */
#include "engine/social_service.h"

#include <utility>
#include <vector>

#include "engine/engine.h"

namespace engine {

namespace {

struct SocialHolder {
  std::unique_ptr<SocialService> service;
};

}  // namespace

SocialService& SocialService::Of(Engine& engine) {
  auto& holder = engine.Globals<SocialHolder>();
  // Created on first use, so an Install made earlier takes precedence. Installing null brings this
  // default back on the next call.
  if (!holder.service) holder.service = std::make_unique<SettingsSocialService>(engine);
  return *holder.service;
}

void SocialService::Install(Engine& engine, std::unique_ptr<SocialService> service) {
  // The previous service is destroyed here, so references obtained from Of before this call must
  // not be used afterwards.
  engine.Globals<SocialHolder>().service = std::move(service);
}

SettingsSocialService::SettingsSocialService(Engine& engine) : engine_(engine) {
  hook_ = engine_.AddFrameHook(FramePhase::Requests, [this] { Poll(); });
}

SettingsSocialService::~SettingsSocialService() {
  // The engine's hooks outlive its per-process state, so this is safe while it goes too.
  engine_.RemoveFrameHook(hook_);
}

std::string SettingsSocialService::UserId() const {
  return engine_.settings().GetString("socialUserId");
}

std::string SettingsSocialService::UserName() const {
  return engine_.settings().GetString("socialUserName");
}

std::string SettingsSocialService::ServiceName() const {
  return engine_.settings().GetString("socialServiceName", "Soul Street Online");
}

void SettingsSocialService::SignIn(std::function<void(bool)> done) {
  pending_.push_back({engine_.unscaledTime() + kAnswerDelaySeconds, std::move(done)});
}

void SettingsSocialService::Poll() {
  if (pending_.empty()) return;
  const double now = engine_.unscaledTime();
  std::vector<std::function<void(bool)>> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The small tolerance keeps rounding in the time sum from delaying an answer by a frame.
    if (it->due <= now + 1e-9) {
      // Callbacks are moved out before any runs, because one that calls SignIn adds to pending_
      // and would upset this iteration.
      due.push_back(std::move(it->done));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return;
  const bool success = !UserId().empty() && !UserName().empty();
  if (success) signedIn_ = true;
  if (!success) engine_.log().Write("Social sign-in failed: no user name is set");
  // An answer may sign in again; it then waits for a later frame.
  for (auto& done : due)
    if (done) done(success);
}

}  // namespace engine

/*
 * Shows ads through a presenter callback, with readiness and timing taken from the settings once,
 * at construction. Show packs the timing and a finish callback into a Playback for the presenter,
 * and reports failure itself when no presenter is set or the presenter declines.
 */
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/ad_service.h"
#include "engine/settings.h"

namespace engine {

LocalAdService::LocalAdService(const Settings& settings) {
  ready_ = settings.GetBool("adsReady", true);
  const auto& seconds = settings.Get("adSeconds");
  // A missing, non-numeric or non-positive value leaves the default; a skip time may also be 0.
  if (seconds.is_number() && seconds.get<double>() > 0) seconds_ = seconds.get<double>();
  const auto& skip = settings.Get("adSkipAfterSeconds");
  if (skip.is_number() && skip.get<double>() >= 0) skipAfter_ = skip.get<double>();
}

bool LocalAdService::IsReady(std::string_view) const {
  return ready_ && presenter_ != nullptr;
}

void LocalAdService::Show(std::string_view placement, std::function<void(ShowResult)> done) {
  // Whatever the presenter does, the caller hears exactly one result.
  auto answered = std::make_shared<bool>(false);
  // Copies of this callback share one flag through the pointer, so the presenter's copy and the
  // local one count as one.
  auto finish = [answered, done = std::move(done)](ShowResult result) {
    if (*answered) return;
    *answered = true;
    if (done) done(result);
  };
  if (!IsReady(placement)) {
    finish(ShowResult::Failed);
    return;
  }
  Playback playback;
  playback.placement = std::string(placement);
  playback.seconds = seconds_;
  playback.skipAfter = skipAfter_;
  playback.finish = finish;
  ++shown_;
  lastPlacement_ = playback.placement;
  // If the presenter already reported a result before returning false, this call is ignored.
  if (!presenter_(playback)) finish(ShowResult::Failed);
}

}  // namespace engine

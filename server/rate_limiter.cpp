#include "server/rate_limiter.h"

#include <algorithm>

namespace server {

namespace {
// Beyond this many addresses the full buckets are forgotten: they hold nothing a new one lacks.
constexpr size_t kForgetAbove = 100'000;
}  // namespace

bool RateLimiter::Allow(const std::string& address, int64_t nowMs) {
  if (perMinute_ <= 0) return true;
  std::lock_guard lock(mutex_);
  const double perMs = perMinute_ / 60'000.0;
  auto refill = [&](Bucket& b) {
    if (nowMs > b.lastMs) {
      b.tokens = std::min<double>(burst_, b.tokens + static_cast<double>(nowMs - b.lastMs) * perMs);
      b.lastMs = nowMs;
    }
  };
  if (buckets_.size() > kForgetAbove) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      refill(it->second);
      it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
    }
  }
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{static_cast<double>(burst_), nowMs});
  Bucket& b = it->second;
  refill(b);
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

}  // namespace server

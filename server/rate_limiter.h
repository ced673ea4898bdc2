// Per-address limits on the posts: a bucket of tokens per address that refills steadily, so a
// player's runs always get through while one address cannot flood the boards.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
 public:
  // perMinute 0 turns the limit off; burst is how many posts may come at once.
  RateLimiter(int perMinute, int burst) : perMinute_(perMinute), burst_(burst) {}
  // Takes one token for the address at the given time; false when its bucket is empty.
  bool Allow(const std::string& address, int64_t nowMs);

 private:
  struct Bucket {
    double tokens;
    int64_t lastMs;
  };
  int perMinute_;
  int burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server

// The endpoints the game calls and the web page, mounted on a cpp-httplib server. Every value of
// a request is checked before anything is stored; a refused request answers 400 with a short
// reason and changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/rate_limiter.h"
#include "server/storage.h"

namespace httplib {
class Server;
}

namespace server {

struct ServiceOptions {
  int postsPerMinute = 30;  // per address; 0 turns the limit off
  int postBurst = 20;
};

class LeaderboardService {
 public:
  using Clock = std::function<int64_t()>;  // milliseconds since 1970 UTC
  using Log = std::function<void(const std::string&)>;

  LeaderboardService(Storage& storage, Clock clock, ServiceOptions options, Log log);
  void Mount(httplib::Server& server);

 private:
  Storage& storage_;
  Clock clock_;
  ServiceOptions options_;
  Log log_;
  RateLimiter limiter_;
};

// Request threads, prompt small answers (no Nagle delay) and keep-alive connections that give
// their thread back soon when idle: each open connection holds a request thread.
void PrepareHttpServer(httplib::Server& server, int threads);

// The system clock in milliseconds since 1970 UTC.
int64_t SystemClockMs();

}  // namespace server

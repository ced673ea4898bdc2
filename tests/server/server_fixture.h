// A real leaderboard server on a free loopback port, on either backend, with a clock the test
// sets; and a redis-server of the test's own for the Redis half.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "server/leaderboard_service.h"
#include "server/storage.h"

namespace server_test {

enum class Backend { Sqlite, Redis };
std::string BackendName(Backend b);

// Starts redis-server (from PATH) once per test process on a free port and stops it at the end;
// a missing or failing redis-server fails the tests that need it.
int SharedRedisPort();

// Milliseconds since 1970 UTC for a calendar date and time of day, UTC.
int64_t UtcMs(int year, int month, int day, int hour, int minute = 0, int second = 0);

class TestServer {
 public:
  explicit TestServer(Backend backend, server::ServiceOptions options = {});
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const { return port_; }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  void SetTime(int64_t ms) { now_ = ms; }
  int64_t now() const { return now_; }
  server::Storage& storage() { return *storage_; }

  // GET of a path with its query already encoded; the answer, or a null result.
  httplib::Result Get(const std::string& pathAndQuery);
  // GET with the values percent-encoded as the game encodes them.
  httplib::Result Get(const std::string& path, const httplib::Params& params);

 private:
  std::string dir_;
  std::unique_ptr<server::Storage> storage_;
  std::atomic<int64_t> now_;
  std::unique_ptr<server::LeaderboardService> service_;
  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;
};

}  // namespace server_test

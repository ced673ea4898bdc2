// soulstreet-server: the leaderboard server the game's online features talk to.

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "server/leaderboard_service.h"
#include "server/redis_storage.h"
#include "server/server_options.h"
#include "server/sqlite_storage.h"

namespace {

// One line per event, stamped in UTC, to the log file or standard error.
class LineLog {
 public:
  // The stream is borrowed: main closes it, after the last line is written.
  explicit LineLog(FILE* out) : out_(out) {}
  void operator()(const std::string& line) {
    char stamp[32];
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // Request threads log at the same time, so each call fills its own tm instead of the shared
    // one of gmtime.
    gmtime_r(&t, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    // Held over the write and the flush, so lines do not mix. The stamp is taken before it, so
    // neighbouring lines may be slightly out of time order.
    std::lock_guard lock(mutex_);
    std::fprintf(out_, "%s %s\n", stamp, line.c_str());
    std::fflush(out_);
  }

 private:
  FILE* out_;
  std::mutex mutex_;
};

}  // namespace

int main(int argc, char** argv) {
  // Stop cleanly on Ctrl-C or a TERM signal: one thread waits for them, so every other thread,
  // the storage's own included, must have them blocked from the start.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // New threads inherit this mask, so it must be set before the storage or the server can start
  // one.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  const auto parsed = server::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::cerr << "soulstreet-server: " << parsed.error << "\n" << server::kServerUsage;
    return 2;
  }
  const server::ServerOptions& o = *parsed.options;
  if (o.help) {
    std::cout << server::kServerUsage;
    return 0;
  }

  FILE* logFile = stderr;
  if (!o.log.empty()) {
    logFile = std::fopen(o.log.c_str(), "a");
    if (!logFile) {
      std::cerr << "soulstreet-server: cannot open the log " << o.log << "\n";
      return 1;
    }
  }
  LineLog log(logFile);

  // Declared before the server and the service, so it is destroyed after both.
  std::unique_ptr<server::Storage> storage;
  std::string where;
  try {
    // A Redis host takes precedence over the SQLite path.
    if (!o.redisHost.empty()) {
      storage = std::make_unique<server::RedisStorage>(o.redisHost, o.redisPort);
      where = "redis " + o.redisHost + ":" + std::to_string(o.redisPort);
    } else {
      storage = std::make_unique<server::SqliteStorage>(o.db);
      where = "sqlite " + o.db;
    }
  } catch (const std::exception& e) {
    std::cerr << "soulstreet-server: " << e.what() << "\n";
    return 1;
  }

  std::unique_ptr<httplib::Server> http;
  if (!o.cert.empty()) {
    http = std::make_unique<httplib::SSLServer>(o.cert.c_str(), o.key.c_str());
  } else {
    http = std::make_unique<httplib::Server>();
  }
  // The constructor of SSLServer does not throw on a bad certificate or key; the failure shows
  // only here.
  if (!http->is_valid()) {
    std::cerr << "soulstreet-server: cannot load the certificate or the key\n";
    return 1;
  }
  server::PrepareHttpServer(*http, o.threads);

  server::ServiceOptions serviceOptions;
  serviceOptions.postsPerMinute = o.postsPerMinute;
  server::LeaderboardService service(*storage, server::SystemClockMs, serviceOptions,
                                     [&log](const std::string& line) { log(line); });
  service.Mount(*http);
  // The path only: query values are players' ids and names, which a log has no need to keep.
  http->set_logger([&log](const httplib::Request& req, const httplib::Response& res) {
    log(req.remote_addr + " " + req.method + " " + req.path + " " + std::to_string(res.status));
  });

  // Binding is apart from listening so that the port is known for the line printed below. With
  // port 0 the system picks a free one, and -1 stands for failure on both paths.
  const int port = o.port == 0 ? http->bind_to_any_port(o.bind.c_str())
                               : (http->bind_to_port(o.bind.c_str(), o.port) ? o.port : -1);
  if (port < 0) {
    std::cerr << "soulstreet-server: cannot listen on " << o.bind << ":" << o.port << "\n";
    return 1;
  }
  // An IPv6 address needs brackets before a port: "::1" becomes "[::1]".
  const std::string host = o.bind.find(':') != std::string::npos ? "[" + o.bind + "]" : o.bind;
  std::cout << "soulstreet-server listening on " << (o.cert.empty() ? "http" : "https") << "://"
            << host << ":" << port << "/ (" << where << ")" << std::endl;

  // Sits in sigwait until a stop signal comes, then makes listen_after_bind return in the main
  // thread.
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    http->stop();
  });
  const bool ok = http->listen_after_bind();
  // If listening ended without a signal, the waiter is still in sigwait and the join would hang;
  // this wakes it.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  // Closed only now, when listening has ended and no request is left to log.
  if (logFile != stderr) std::fclose(logFile);
  return ok ? 0 : 1;
}

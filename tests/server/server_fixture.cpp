/*
 * Runs the real leaderboard service inside the test process, on a loopback port, over either a
 * SQLite file in a temporary folder or a Redis server. The Redis process is started when a test
 * first asks for its port, is shared from then on, and is stopped by GoogleTest after the last
 * test. Because it is shared, each TestServer on Redis empties it first, so two of them cannot
 * keep separate data at once. The service takes its time from the fixture's now_, not from the
 * system clock.
 */
#include "server_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "server/redis_storage.h"
#include "server/sqlite_storage.h"

extern char** environ;

namespace server_test {

namespace {

// Binding to port 0 lets the kernel choose, and getsockname tells which port it was. The port is
// free again once the socket closes, so another process can take it before the caller does;
// RedisProcess retries for that reason.
int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("no free loopback port");
  }
  close(fd);
  return ntohs(addr.sin_port);
}

bool RedisAnswers(int port) {
  const timeval t{0, 200'000};
  redisContext* c = redisConnectWithTimeout("127.0.0.1", port, t);
  bool ok = false;
  if (c && !c->err) {
    auto* r = static_cast<redisReply*>(redisCommand(c, "PING"));
    // PONG comes as a status reply; an error reply means the server is up but not ready to serve,
    // and does not count.
    ok = r && r->type == REDIS_REPLY_STATUS;
    if (r) freeReplyObject(r);
  }
  if (c) redisFree(c);
  return ok;
}

// A positive pid_ means a server that has answered a PING. Start sets it only then, Port relies on
// it to start no second process, and TearDown clears it.
class RedisProcess : public ::testing::Environment {
 public:
  int Port() {
    if (pid_ > 0) return port_;
    // Each attempt picks a new port, so losing one to another process costs only that attempt.
    for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) Start();
    if (pid_ <= 0) throw std::runtime_error("redis-server did not start (is it installed?)");
    return port_;
  }
  void TearDown() override {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Reaps the child, so the process is gone when the tests end.
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  void Start() {
    port_ = FreeLoopbackPort();
    const std::string port = std::to_string(port_);
    std::vector<std::string> args{"redis-server", "--port",    port,  "--bind",
                                  "127.0.0.1",    "--save",    "",    "--appendonly",
                                  "no",           "--logfile", "",    "--loglevel",
                                  "warning",      "--dir",     "/tmp"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must therefore stay unchanged and alive
    // until the spawn; the list has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "redis-server", &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) return;
    // Ready within a few seconds, or it lost the port to someone else and exits.
    for (int i = 0; i < 500; ++i) {
      if (RedisAnswers(port_)) {
        pid_ = pid;
        return;
      }
      int status = 0;
      // The child has already exited and this call has reaped it. pid_ stays -1, so Port tries
      // again.
      if (waitpid(pid, &status, WNOHANG) == pid) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Still silent after all the tries: end it and reap it, so that no stray server is left beside
    // the next attempt.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  int port_ = 0;
  pid_t pid_ = -1;
};

// Registered during static initialisation, before the tests run. GoogleTest owns the object and
// deletes it, so it must not be freed here.
RedisProcess* const gRedis =
    static_cast<RedisProcess*>(::testing::AddGlobalTestEnvironment(new RedisProcess));

}  // namespace

std::string BackendName(Backend b) {
  return b == Backend::Sqlite ? "Sqlite" : "Redis";
}

int SharedRedisPort() {
  return gRedis->Port();
}

int64_t UtcMs(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  const sys_days date =
      year_month_day{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
  return duration_cast<milliseconds>(date.time_since_epoch()).count() +
         ((hour * 60 + minute) * 60 + second) * 1000LL;
}

TestServer::TestServer(Backend backend, server::ServiceOptions options)
    : now_(UtcMs(2026, 3, 4, 12)) {
  if (backend == Backend::Sqlite) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/soulstreet-server-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
    dir_ = tmpl;
    storage_ = std::make_unique<server::SqliteStorage>(dir_ + "/boards.sqlite3");
  } else {
    auto redis = std::make_unique<server::RedisStorage>("127.0.0.1", SharedRedisPort());
    redis->FlushAll();
    storage_ = std::move(redis);
  }
  service_ = std::make_unique<server::LeaderboardService>(
      *storage_, [this] { return now_.load(); }, options, nullptr);
  service_->Mount(http_);
  server::PrepareHttpServer(http_, 4);
  // Bound before the thread starts, so the port is known here, and a failure can throw while there
  // is no running thread to join.
  port_ = http_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot listen on loopback");
  // The call blocks for as long as the server runs, hence its own thread; the destructor's stop()
  // makes it return.
  thread_ = std::thread([this] { http_.listen_after_bind(); });
  while (!http_.is_running()) std::this_thread::yield();
  client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  client_->set_keep_alive(true);
  client_->set_tcp_nodelay(true);
}

// The order matters: the client drops its kept-alive connection, stop() and join() end the request
// handling, and only then go the service and the storage it refers to. The folder is removed last,
// when the database is closed.
TestServer::~TestServer() {
  client_.reset();
  http_.stop();
  thread_.join();
  service_.reset();
  storage_.reset();
  if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

httplib::Result TestServer::Get(const std::string& pathAndQuery) {
  return client_->Get(pathAndQuery);
}

httplib::Result TestServer::Get(const std::string& path, const httplib::Params& params) {
  return client_->Get(path, params, httplib::Headers{});
}

}  // namespace server_test

// Load on a real soulstreet-server from this second process over loopback: fills the boards with
// a population of players, then measures board reads and score posts per second and their
// latency percentiles on the chosen backend.
//
//   server_load [--players N] [--backend sqlite|redis] [--seconds S] [--connections C]
//               [--server PATH]   (another soulstreet-server build, to compare two side by side)

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Runs the server, and redis-server when asked, as child processes in a work folder named after
// this process, and talks to them over HTTP. The main function goes through a fixed order: start
// the children, learn the port from the server's output, wait for a good answer, fill the boards,
// run the timed phases, then stop the children and delete the folder. The fill must come first
// because the phases pick random players from those it posted. RunPhase is shared by all the
// phases, which differ only in the function that builds a request path.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Sent with every post, in the fill and in the post phase, so the payload is the same throughout.
constexpr const char* kItems = "4;sword1;hat1;bracelet0;cape1;skin1";

// Binding to port 0 makes the kernel pick a free port, and getsockname reads the choice back. The
// socket is closed before returning so that the child can bind the number itself.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// Starts a program with its standard output written to the given file and its error output
// dropped. It owns its copy of args, because argv points into those strings until the spawn
// returns. Returns -1 on failure, a value that Stop accepts.
pid_t Spawn(std::vector<std::string> args, const std::string& out) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  // The argument array has to end in a null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawnp returns an error number instead of setting errno, and searches PATH for a name
  // without a slash, which is how redis-server is found.
  if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

void Stop(pid_t pid) {
  // A pid of -1 passed to kill would signal every process this user may signal, and 0 the whole
  // process group, so neither may get through.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // Waits for the exit as well as reaping the child, so its files are no longer in use when the
  // folder is removed.
  waitpid(pid, nullptr, 0);
}

// Makes up to 500 tries with 20 ms between them, about ten seconds of sleeping in total. Any
// status other than 200 counts as not ready yet.
bool WaitForHttp(int port) {
  for (int i = 0; i < 500; ++i) {
    httplib::Client c("127.0.0.1", port);
    if (auto r = c.Get("/getPlayerData.php?playerId=&versionId=1"); r && r->status == 200)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// CPU seconds a process has used, from /proc: on a shared machine the CPU a request costs the
// server (and Redis) says more than the requests per second, which move with everyone's load.
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name sits in parentheses and may itself contain spaces or brackets, so fields are
  // counted from the last closing one. A process that has gone yields empty text and a result of
  // 0.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  double utime = 0, stime = 0;
  fields >> utime >> stime;
  // Both values are in clock ticks; at 100 ticks a second, 250 ticks are 2.5 s.
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Failed requests are included in the rate and the latencies as well as being counted in failures.
struct PhaseResult {
  double perSecond;
  double p50Ms, p99Ms, maxMs;
  long failures;
};

// C connections, each issuing requests back to back for the given time.
template <typename MakePath>
PhaseResult RunPhase(int port, int connections, double seconds, MakePath makePath) {
  // Sized before any thread starts, and each thread writes only its own element, so no lock is
  // needed and the references stay valid.
  std::vector<std::vector<float>> latencies(connections);
  std::atomic<long> failures{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int t = 0; t < connections; ++t) {
    // The index is captured by value because the loop goes on changing it. Everything else is
    // captured by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      httplib::Client c("127.0.0.1", port);
      c.set_keep_alive(true);
      c.set_tcp_nodelay(true);
      // A fixed seed per thread makes each connection draw the same sequence of numbers in every
      // run and phase.
      std::mt19937_64 rng(1234 + t);
      auto& lat = latencies[t];
      // Room for 1,048,576 samples up front keeps reallocation from disturbing the request loop.
      lat.reserve(1 << 20);
      // Relaxed order is enough: the flag guards no other data, and join makes the samples visible
      // to this thread.
      while (!stop.load(std::memory_order_relaxed)) {
        // The path is built before the clock starts, so the string work stays out of the latency.
        const std::string path = makePath(rng);
        const auto t0 = Clock::now();
        auto r = c.Get(path);
        const auto t1 = Clock::now();
        if (!r || r->status != 200) ++failures;
        lat.push_back(std::chrono::duration<float, std::milli>(t1 - t0).count());
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& th : threads) th.join();
  // Read after the joins, because requests still in flight when stop is set are finished and
  // counted, and their time has to be counted too.
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<float> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  auto pct = [&](double p) {
    // Takes the sample at the rounded-down rank: for 1000 samples the 99th percentile is 0.99 *
    // 999 = 989.01, so index 989.
    return all.empty() ? 0.0 : static_cast<double>(all[static_cast<size_t>(p * (all.size() - 1))]);
  };
  return {static_cast<double>(all.size()) / elapsed, pct(0.5), pct(0.99),
          all.empty() ? 0.0 : all.back(), failures.load()};
}

}  // namespace

int main(int argc, char** argv) {
  long players = 100'000;
  std::string backend = "sqlite";
  double seconds = 5;
  int connections = 8;
  std::string serverBin = SOULSTREET_SERVER_BIN;
  // Options are read as flag and value pairs. An unknown flag is skipped together with its value,
  // and a last flag without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--players")
      players = std::stol(v);
    else if (a == "--backend")
      backend = v;
    else if (a == "--seconds")
      seconds = std::stod(v);
    else if (a == "--connections")
      connections = std::stoi(v);
    else if (a == "--server")
      serverBin = v;
  }
  const fs::path work = fs::temp_directory_path() / ("soulstreet-load-" + std::to_string(getpid()));
  fs::create_directories(work);

  pid_t redis = -1;
  // Port 0 leaves the choice to the server, which is why the port is read back from its output
  // below. The thread count is kept four above the number of load connections.
  std::vector<std::string> serverArgs{serverBin,
                                      "--port",
                                      "0",
                                      "--posts-per-minute",
                                      "0",
                                      "--threads",
                                      std::to_string(connections + 4),
                                      "--log",
                                      (work / "requests.log").string()};
  if (backend == "redis") {
    const int rport = FreePort();
    // An empty save rule and appendonly set to no turn off both kinds of Redis persistence, so
    // disk writes do not enter the figures.
    redis = Spawn({"redis-server", "--port", std::to_string(rport), "--bind", "127.0.0.1", "--save",
                   "", "--appendonly", "no"},
                  (work / "redis.out").string());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    serverArgs.insert(serverArgs.end(), {"--redis", "127.0.0.1:" + std::to_string(rport)});
  } else {
    serverArgs.insert(serverArgs.end(), {"--db", (work / "boards.sqlite3").string()});
  }
  const fs::path serverOut = work / "server.out";
  const pid_t server = Spawn(serverArgs, serverOut.string());
  int port = 0;
  // Reopens the output file every 20 ms until its first line yields a port. A file that is missing
  // or still empty just means another round.
  for (int i = 0; i < 500 && port == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    FILE* f = std::fopen(serverOut.c_str(), "r");
    char line[256] = {};
    if (f && std::fgets(line, sizeof line, f)) {
      const std::string s = line;
      // Finds the last colon at or before the marker, so text ending in ":8080/ (" gives 8080,
      // with atoi stopping at the slash. Without the marker the whole line is searched.
      const size_t colon = s.rfind(':', s.find("/ ("));
      if (colon != std::string::npos) port = std::atoi(s.c_str() + colon + 1);
    }
    if (f) std::fclose(f);
  }
  if (port == 0 || !WaitForHttp(port)) {
    std::fprintf(stderr, "server_load: the server did not start\n");
    Stop(server);
    Stop(redis);
    return 1;
  }

  // The population: every player posts one score, spread over many connections.
  std::printf("backend %s, %ld players, %d connections\n", backend.c_str(), players, connections);
  {
    const auto t0 = Clock::now();
    // Threads draw player numbers from one counter, so each number is handed out exactly once and
    // faster connections simply take more.
    std::atomic<long> next{0};
    std::vector<std::thread> fill;
    for (int t = 0; t < connections; ++t) {
      fill.emplace_back([&, t] {
        httplib::Client c("127.0.0.1", port);
        c.set_keep_alive(true);
        c.set_tcp_nodelay(true);
        std::mt19937_64 rng(99 + t);
        for (long i = next++; i < players; i = next++) {
          const std::string path = "/dailyScorePost.php?playerId=pl" + std::to_string(i) +
                                   "&score=" + std::to_string(rng() % 50'000) +
                                   "&multiplier=" + std::to_string(rng() % 20) +
                                   "&itemsList=" + kItems;
          // A player gets at most three tries, and then the thread moves on to the next number.
          for (int attempt = 0; attempt < 3; ++attempt)
            if (auto r = c.Get(path); r && r->status == 200) break;
        }
      });
    }
    for (auto& th : fill) th.join();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf("filled the boards in %.1f s (%.0f posts/s)\n", s, players / s);
  }

  // The CPU figures add up from process start, so the baseline is taken after the fill to charge
  // only the reads.
  const double serverCpu0 = ProcessCpuSeconds(server);
  const double redisCpu0 = redis > 0 ? ProcessCpuSeconds(redis) : 0;
  const auto reads = RunPhase(port, connections, seconds, [&](std::mt19937_64& rng) {
    return "/getDailyLeaderboardData.php?playerId=pl" + std::to_string(rng() % players);
  });
  // PhaseResult keeps no total, so the count is worked back from the rate and the nominal
  // duration.
  const double readCount = reads.perSecond * seconds;
  std::printf("board reads: %8.0f /s  p50 %.2f ms  p99 %.2f ms  max %.1f ms  failures %ld\n",
              reads.perSecond, reads.p50Ms, reads.p99Ms, reads.maxMs, reads.failures);
  // Sampled before the posts begin. Two CPU seconds over 100,000 reads would print as 20 us.
  std::printf("  CPU per read: server %.0f us",
              (ProcessCpuSeconds(server) - serverCpu0) / readCount * 1e6);
  if (redis > 0)
    std::printf(", redis %.0f us", (ProcessCpuSeconds(redis) - redisCpu0) / readCount * 1e6);
  std::printf("\n");
  // Scores run up to 59,999 where the fill stopped at 49,999, so some posts beat everything the
  // fill wrote.
  const auto posts = RunPhase(port, connections, seconds, [&](std::mt19937_64& rng) {
    return "/dailyScorePost.php?playerId=pl" + std::to_string(rng() % players) +
           "&score=" + std::to_string(rng() % 60'000) + "&multiplier=3&itemsList=" + kItems;
  });
  std::printf("score posts: %8.0f /s  p50 %.2f ms  p99 %.2f ms  max %.1f ms  failures %ld\n",
              posts.perSecond, posts.p50Ms, posts.p99Ms, posts.maxMs, posts.failures);
  const auto data = RunPhase(port, connections, seconds, [&](std::mt19937_64& rng) {
    return "/getPlayerData.php?versionId=1&playerId=pl" + std::to_string(rng() % players);
  });
  std::printf("player data: %8.0f /s  p50 %.2f ms  p99 %.2f ms  max %.1f ms  failures %ld\n",
              data.perSecond, data.p50Ms, data.p99Ms, data.maxMs, data.failures);

  // The server goes down before the Redis it talks to, and the folder is deleted only once both
  // have exited.
  Stop(server);
  Stop(redis);
  fs::remove_all(work);
  return 0;
}

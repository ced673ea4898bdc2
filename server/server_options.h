// The command line of soulstreet-server.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace server {

struct ServerOptions {
  std::string bind = "127.0.0.1";
  int port = 8787;  // 0: any free port, printed at start
  std::string db = "leaderboard.sqlite3";
  std::string redisHost;  // set: the boards live in Redis instead of the SQLite file
  int redisPort = 0;
  std::string cert, key;
  std::string log;  // empty: standard error
  int postsPerMinute = 30;
  int threads = 16;
  bool help = false;
};

extern const char* const kServerUsage;

// The options, or the reason they are refused (an unknown option, a bad number, plain HTTP on an
// address other than loopback).
struct ParsedOptions {
  std::optional<ServerOptions> options;
  std::string error;
};
ParsedOptions ParseServerOptions(const std::vector<std::string>& args);

// 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackAddress(const std::string& address);

}  // namespace server

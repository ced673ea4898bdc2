/*
 * Turns the command line into a set of options or one message saying why it was refused. Arguments
 * are read left to right, and a repeated option keeps its last value. Rules that involve several
 * options are checked only after the loop, so the order of the options does not matter to them.
 */
#include "server/server_options.h"

#include <arpa/inet.h>

#include "server/request_checks.h"

namespace server {

const char* const kServerUsage =
    "usage: soulstreet-server [options]\n"
    "  --help                 show this text\n"
    "  --bind ADDRESS         address to listen on (default 127.0.0.1)\n"
    "  --port N               port to listen on; 0 picks a free one (default 8787)\n"
    "  --db FILE              SQLite database of the boards (default leaderboard.sqlite3)\n"
    "  --redis HOST:PORT      keep the boards in Redis instead of the SQLite file\n"
    "  --cert FILE --key FILE serve HTTPS with this certificate and private key (PEM);\n"
    "                         without them only a loopback address may be bound\n"
    "  --log FILE             append the request log here (default: standard error)\n"
    "  --posts-per-minute N   posts allowed per address and minute, 0 for no limit (default 30)\n"
    "  --threads N            request threads, one per open connection (default 16)\n";

// Names are not resolved: apart from the literal "localhost", anything that is not a numeric
// address counts as not loopback.
bool IsLoopbackAddress(const std::string& address) {
  if (address == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

ParsedOptions ParseServerOptions(const std::vector<std::string>& args) {
  ServerOptions o;
  auto fail = [](std::string why) { return ParsedOptions{std::nullopt, std::move(why)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
      continue;
    }
    // Runs before the option is recognised, so an unknown word in last place also ends here, hence
    // the two-sided message.
    if (i + 1 >= args.size()) return fail(a + " needs a value, or is not an option");
    const std::string& v = args[++i];
    if (a == "--bind") {
      o.bind = v;
    } else if (a == "--port") {
      const auto n = ParseInteger(v, 0, 65535);
      if (!n) return fail("--port needs a number from 0 to 65535");
      o.port = static_cast<int>(*n);
    } else if (a == "--db") {
      o.db = v;
    } else if (a == "--redis") {
      // Splitting at the last colon lets the host contain colons: "::1:6379" gives host "::1" and
      // port 6379.
      const size_t colon = v.rfind(':');
      const auto n =
          colon == std::string::npos ? std::nullopt : ParseInteger(v.substr(colon + 1), 1, 65535);
      // A missing colon leaves n empty, and a colon at 0 means an empty host.
      if (!n || colon == 0) return fail("--redis needs HOST:PORT");
      o.redisHost = v.substr(0, colon);
      o.redisPort = static_cast<int>(*n);
    } else if (a == "--cert") {
      o.cert = v;
    } else if (a == "--key") {
      o.key = v;
    } else if (a == "--log") {
      o.log = v;
    } else if (a == "--posts-per-minute") {
      // The upper bound keeps the value within an int for the cast below.
      const auto n = ParseInteger(v, 0, 1'000'000'000);
      if (!n) return fail("--posts-per-minute needs a number of 0 or more");
      o.postsPerMinute = static_cast<int>(*n);
    } else if (a == "--threads") {
      const auto n = ParseInteger(v, 1, 1024);
      if (!n) return fail("--threads needs a number from 1 to 1024");
      o.threads = static_cast<int>(*n);
    } else {
      return fail("unknown option " + a);
    }
  }
  // Help skips the combined checks below, but a malformed option anywhere on the line has already
  // failed in the loop.
  if (o.help) return {o, {}};
  if (o.cert.empty() != o.key.empty()) return fail("--cert and --key go together");
  // The pair check above makes an empty cert mean that there is no key either, so testing one is
  // enough to detect plain HTTP.
  if (o.cert.empty() && !IsLoopbackAddress(o.bind))
    return fail("plain HTTP is only served on a loopback address; give --cert and --key");
  return {o, {}};
}

}  // namespace server

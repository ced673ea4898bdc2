#pragma once
// HTTP GET routines owned by components. Every routine runs on one multi handle that the engine
// polls once a frame, in the request-routine step; nothing ever waits for the network on the
// frame's thread (names resolve on the resolver's own threads). A routine whose owner has been
// destroyed ends silently at the next poll and frees its handle.
//
// Only https:// addresses are requested, with the peer's certificate and name verified against
// the system's CA store or the `caFile` setting; plain http:// is accepted for loopback hosts
// only (a local server during development and in tests).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"

namespace engine {

class Component;
class Settings;
class World;

struct HttpLimits {
  std::string caFile;  // empty: the system's CA store
  long connectTimeoutMs = 10000;
  long timeoutMs = 30000;
  // An answer longer than this fails, so a runaway body never reaches a parser in one frame.
  size_t maxBodyBytes = 4u << 20;

  // The settings `caFile`, `connectTimeoutSeconds` and `requestTimeoutSeconds` over the
  // defaults above; a value that is not a positive number keeps the default.
  static HttpLimits FromSettings(const Settings& settings);
};

struct HttpResult {
  bool ok = false;  // a 2xx answer arrived whole
  long status = 0;  // the HTTP status, 0 when no answer came
  std::string body;
  std::string error;  // what went wrong, for the log; empty when ok
};

// A value percent-encoded for a URL query (everything but unreserved characters).
std::string EscapeQueryValue(std::string_view value);
// `pattern` with {0}, {1}, ... replaced by the values, each percent-encoded; a placeholder with
// no value becomes empty text, and any other brace is kept as written.
std::string FormatWithQueryValues(std::string_view pattern, const std::vector<std::string>& values);
// Whether `url` may be requested: https to any host, http to a loopback host only. `why` gets
// the reason when not.
bool IsRequestableUrl(std::string_view url, std::string* why = nullptr);
// The address without its query, for log lines (the query may carry the player's names).
std::string UrlWithoutQuery(std::string_view url);

class Http {
 public:
  using Done = std::function<void(const HttpResult&)>;

  explicit Http(const World& world, HttpLimits limits = {});
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;
  ~Http();

  // Starts a GET of `url` owned by `owner`. `done` runs once, in a later poll on the frame's
  // thread, with the result, unless the owner is gone by then. An address that may not be
  // requested fails the same way, at the next poll. Returns the routine's id.
  uint64_t Get(const Component& owner, std::string url, Done done);
  // Ends a routine at once without calling it back; false when it already ended.
  bool Cancel(uint64_t id);
  // Advances every transfer without blocking, then calls back those that finished, in the order
  // they finished.
  void Poll();
  size_t pending() const;
  const HttpLimits& limits() const { return limits_; }
  void SetLimits(HttpLimits limits) { limits_ = std::move(limits); }

  // Whether the transfer library resolves names on threads of its own, so that a slow lookup
  // never holds up a frame.
  static bool ResolvesInBackground();

  // Sleeps until some transfer has news or `timeoutMs` passed. For tests and tools that have
  // nothing else to do; a frame never calls it.
  void WaitForActivity(int timeoutMs);

 private:
  struct Routine;

  const World& world_;
  HttpLimits limits_;
  void* multi_ = nullptr;  // CURLM*, kept opaque so that including this costs nothing
  std::vector<std::unique_ptr<Routine>> routines_;
  uint64_t nextId_ = 1;
};

}  // namespace engine

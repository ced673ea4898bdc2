/*
 * Runs GET requests alongside the game loop on one curl multi handle. Get sets up a transfer and
 * returns an id; Poll moves the transfers on, collects those that ended and then calls their
 * callbacks. Requests that could not start are reported by Poll too, so a callback does not run
 * inside Get. Each request belongs to a component, and once that component is gone the request is
 * dropped without a callback. The free functions build query strings and decide which addresses
 * may be requested.
 */
#include "engine/http.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/settings.h"
#include "engine/world.h"

namespace engine {

namespace {

// curl_global_init has to come before other curl work; call_once keeps it to one run even when
// several threads arrive together.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long MillisecondsSetting(const Settings& settings, std::string_view key, long fallback) {
  const auto& v = settings.Get(key);
  if (!v.is_number()) return fallback;
  const double seconds = v.get<double>();
  // Past a day a limit means nothing; beyond that the value is a typing slip.
  if (!(seconds > 0) || seconds > 86400) return fallback;
  // 2.5 seconds becomes 2500. A tiny value such as 0.0001 would round to 0, which curl does not
  // take as a short limit, so the least is 1.
  return std::max(1L, std::lround(seconds * 1000));
}

bool IsLoopbackHost(std::string host) {
  if (host == "localhost") return true;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

}  // namespace

HttpLimits HttpLimits::FromSettings(const Settings& settings) {
  HttpLimits limits;
  limits.caFile = settings.GetString("caFile");
  limits.connectTimeoutMs =
      MillisecondsSetting(settings, "connectTimeoutSeconds", limits.connectTimeoutMs);
  limits.timeoutMs = MillisecondsSetting(settings, "requestTimeoutSeconds", limits.timeoutMs);
  return limits;
}

// Escaping works byte by byte, so a cut between pieces, even inside a UTF-8 character, does not
// change the result. If curl fails to escape a piece, the whole result is empty.
std::string EscapeQueryValue(std::string_view value) {
  GlobalInit();
  std::string out;
  // curl_easy_escape takes an int length; longer values are escaped in pieces.
  constexpr size_t kPiece = 1 << 20;
  for (size_t at = 0; at < value.size(); at += kPiece) {
    const size_t n = std::min(kPiece, value.size() - at);
    char* escaped = curl_easy_escape(nullptr, value.data() + at, static_cast<int>(n));
    if (!escaped) return {};
    out += escaped;
    curl_free(escaped);
  }
  return out;
}

// Replaces {0}, {1} and so on with escaped values: "q={0}&n={1}" with "a b" and "7" gives
// "q=a%20b&n=7". An index past the end of the values yields nothing. Braces that do not hold one
// to five digits are copied as they are, and inserted values are not scanned again.
std::string FormatWithQueryValues(std::string_view pattern,
                                  const std::vector<std::string>& values) {
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '{') {
      size_t j = i + 1;
      size_t index = 0;
      bool digits = false;
      while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - i < 6) {
        index = index * 10 + static_cast<size_t>(pattern[j] - '0');
        digits = true;
        ++j;
      }
      if (digits && j < pattern.size() && pattern[j] == '}') {
        if (index < values.size()) out += EscapeQueryValue(values[index]);
        i = j + 1;
        continue;
      }
    }
    out += pattern[i++];
  }
  return out;
}

bool IsRequestableUrl(std::string_view url, std::string* why) {
  auto refuse = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  CURLU* u = curl_url();
  if (!u) return refuse("out of memory");
  const std::string text(url);
  // With no flags set, curl does not guess a scheme, so an address without one is rejected here.
  if (curl_url_set(u, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    curl_url_cleanup(u);
    return refuse("not a valid address");
  }
  char* scheme = nullptr;
  char* host = nullptr;
  curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
  curl_url_get(u, CURLUPART_HOST, &host, 0);
  const std::string s = scheme ? scheme : "";
  const std::string h = host ? host : "";
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(u);
  if (s == "https") return true;
  if (s != "http") return refuse("only https addresses are requested");
  if (!IsLoopbackHost(h)) return refuse("plain http is allowed only to this machine");
  return true;
}

std::string UrlWithoutQuery(std::string_view url) {
  return std::string(url.substr(0, url.find_first_of("?#")));
}

// One request, from Get until Poll or Cancel removes it. curl keeps pointers to this object and
// its errorBuffer, so it lives behind a unique_ptr and stays put when routines_ grows. A null easy
// handle means that startError holds the reason.
struct Http::Routine {
  uint64_t id = 0;
  SlotId owner;
  std::string url;
  Done done;
  CURL* easy = nullptr;
  std::string body;
  size_t maxBody = 0;
  bool tooLong = false;
  std::string startError;  // set when the transfer never started
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

Http::Http(const World& world, HttpLimits limits) : world_(world), limits_(std::move(limits)) {
  GlobalInit();
  multi_ = curl_multi_init();
}

Http::~Http() {
  auto* multi = static_cast<CURLM*>(multi_);
  for (auto& r : routines_) {
    if (r->easy) {
      // Each easy handle must leave the multi handle before it is cleaned up, and the multi handle
      // goes last. Requests still pending end without their callbacks.
      curl_multi_remove_handle(multi, r->easy);
      curl_easy_cleanup(r->easy);
    }
  }
  routines_.clear();
  if (multi) curl_multi_cleanup(multi);
}

uint64_t Http::Get(const Component& owner, std::string url, Done done) {
  auto routine = std::make_unique<Routine>();
  Routine& r = *routine;
  r.id = nextId_++;
  r.owner = owner.id();
  r.url = std::move(url);
  r.done = std::move(done);
  r.maxBody = limits_.maxBodyBytes;

  std::string why;
  if (!multi_) {
    r.startError = "the request service could not start";
  } else if (!IsRequestableUrl(r.url, &why)) {
    r.startError = "refused address: " + why;
  } else if (!(r.easy = curl_easy_init())) {
    r.startError = "out of memory";
  } else {
    CURL* e = r.easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Only the first address was checked by IsRequestableUrl, so redirects are not followed. A 302
    // answer reaches the callback as an error.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, limits_.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits_.timeoutMs);
    // This refuses an answer by its announced length; the write function below counts the bytes
    // that really arrive, which covers answers that announce none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBody));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
    // The unary plus turns the lambda into a plain function pointer, which a variadic C function
    // needs.
    curl_easy_setopt(
        e, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
          auto* self = static_cast<Routine*>(user);
          const size_t n = size * count;
          if (self->body.size() + n > self->maxBody) {
            self->tooLong = true;
            return 0;  // aborts the transfer
          }
          self->body.append(data, n);
          return n;
        });
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
      curl_easy_cleanup(e);
      r.easy = nullptr;
      r.startError = "the request could not be queued";
    }
  }
  routines_.push_back(std::move(routine));
  return r.id;
}

// The callback is discarded without being called. A request whose result the running Poll has
// already collected is no longer found, so this returns false and its callback may still run.
bool Http::Cancel(uint64_t id) {
  auto it =
      std::find_if(routines_.begin(), routines_.end(), [id](const auto& r) { return r->id == id; });
  if (it == routines_.end()) return false;
  if ((*it)->easy) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), (*it)->easy);
    curl_easy_cleanup((*it)->easy);
  }
  routines_.erase(it);
  return true;
}

size_t Http::pending() const {
  return routines_.size();
}

void Http::Poll() {
  if (routines_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);

  struct Finished {
    SlotId owner;
    Done done;
    HttpResult result;
  };
  std::vector<Finished> finished;
  // Moves a result to the finished list and leaves a null slot, so the loops over routines_ are
  // not disturbed; the nulls are erased after each loop.
  auto take = [&](std::unique_ptr<Routine>& r, HttpResult result) {
    finished.push_back({r->owner, std::move(r->done), std::move(result)});
    if (r->easy) {
      curl_multi_remove_handle(multi, r->easy);
      curl_easy_cleanup(r->easy);
      r->easy = nullptr;
    }
    r.reset();
  };

  // Routines of destroyed owners end first, so their transfers do no more work.
  for (auto& r : routines_) {
    if (world_.ComponentAt(r->owner)) continue;
    if (r->easy) {
      curl_multi_remove_handle(multi, r->easy);
      curl_easy_cleanup(r->easy);
    }
    r.reset();
  }
  std::erase(routines_, nullptr);

  for (auto& r : routines_) {
    if (r->easy) continue;
    HttpResult result;
    result.error = r->startError;
    take(r, std::move(result));
  }
  std::erase(routines_, nullptr);

  if (multi && !routines_.empty()) {
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Routine* raw = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
      auto it = std::find_if(routines_.begin(), routines_.end(),
                             [raw](const auto& r) { return r.get() == raw; });
      if (it == routines_.end()) continue;
      Routine& r = **it;
      HttpResult result;
      curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &result.status);
      // Read before take, because the message does not outlive the removal of its handle from the
      // multi handle.
      const CURLcode code = msg->data.result;
      // Tested first, since a transfer stopped by the write function would otherwise show up as a
      // plain write error.
      if (r.tooLong || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "answer longer than " + std::to_string(r.maxBody) + " bytes";
      } else if (code != CURLE_OK) {
        result.error = r.errorBuffer[0] ? r.errorBuffer : curl_easy_strerror(code);
      } else if (result.status < 200 || result.status > 299) {
        result.error = "HTTP status " + std::to_string(result.status);
      } else {
        result.ok = true;
        result.body = std::move(r.body);
      }
      take(*it, std::move(result));
    }
    std::erase(routines_, nullptr);
  }

  // Callbacks may start requests, destroy owners or end other routines; each checks its own
  // owner just before it runs.
  for (Finished& f : finished) {
    if (!world_.ComponentAt(f.owner) || !f.done) continue;
    f.done(f.result);
  }
}

// Without asynchronous name lookup in libcurl, resolving a host can hold up the thread that calls
// Poll.
bool Http::ResolvesInBackground() {
  GlobalInit();
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  return info && (info->features & CURL_VERSION_ASYNCHDNS);
}

// Sleeps until a transfer has socket activity or the timeout passes, and returns at once when
// nothing is pending. Results still need a call to Poll.
void Http::WaitForActivity(int timeoutMs) {
  if (!multi_ || routines_.empty()) return;
  int fds = 0;
  curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, timeoutMs, &fds);
}

}  // namespace engine

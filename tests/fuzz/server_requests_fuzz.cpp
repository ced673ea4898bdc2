// The leaderboard server's requests: any bytes on a connection, read by the web library and
// answered by our endpoints over the real SQLite store. A refused value answers 400 and stores
// nothing; whatever reaches the store has passed every check of its endpoint; no request ends in
// a failure of the server (500) or of the store (503); the JSON answers parse and the web page
// shows a searched id only escaped.

#include <httplib.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "server/leaderboard_service.h"
#include "server/request_checks.h"
#include "server/sqlite_storage.h"

namespace {

using namespace server;

// A connection whose bytes come from the input and whose answers are kept.
class InputStream final : public httplib::Stream {
 public:
  explicit InputStream(std::string_view in) : in_(in) {}
  bool is_readable() const override { return true; }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, in_.size() - at_);
    std::copy_n(in_.data() + at_, n, ptr);
    at_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    out.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 40000;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 8787;
  }
  socket_t socket() const override { return INVALID_SOCKET; }
  bool done() const { return at_ >= in_.size(); }

  std::string out;

 private:
  std::string_view in_;
  size_t at_ = 0;
};

class Connection : public httplib::Server {
 public:
  using httplib::Server::process_request;
};

// The store behind the endpoints: every value must arrive checked.
class CheckedStorage final : public Storage {
 public:
  explicit CheckedStorage(Storage& inner) : inner_(inner) {}
  void PostScore(const ScorePost& post, const Periods& now) override {
    FUZZ_REQUIRE(!CheckPlayerId(post.playerId, false) && !CheckItemsList(post.itemsList));
    FUZZ_REQUIRE(post.score >= 0 && post.score <= kMaxScore);
    FUZZ_REQUIRE(post.multiplier >= -kMasteryLimit && post.multiplier <= kMasteryLimit);
    ++writes;
    inner_.PostScore(post, now);
  }
  void PostDuelWin(const DuelWinPost& post, const Periods& now) override {
    FUZZ_REQUIRE(!CheckPlayerId(post.playerId, false) && !CheckItemsList(post.itemsList));
    FUZZ_REQUIRE(post.multiplier >= -kMasteryLimit && post.multiplier <= kMasteryLimit);
    ++writes;
    inner_.PostDuelWin(post, now);
  }
  void SetName(const std::string& playerId, const std::string& name) override {
    FUZZ_REQUIRE(!CheckPlayerId(playerId, false) && !CheckPlayerName(name));
    ++writes;
    inner_.SetName(playerId, name);
  }
  PlayerSummary TakePlayerData(const std::string& playerId, const Periods& now) override {
    FUZZ_REQUIRE(!CheckPlayerId(playerId, true));
    return inner_.TakePlayerData(playerId, now);
  }
  BoardPage ReadAround(Board board, const std::string& playerId, const Periods& now) override {
    FUZZ_REQUIRE(!CheckPlayerId(playerId, true));
    return inner_.ReadAround(board, playerId, now);
  }
  BoardPage ReadPage(Board board, int64_t firstRanking, int count, const Periods& now) override {
    FUZZ_REQUIRE(firstRanking >= 1 && count > 0);
    return inner_.ReadPage(board, firstRanking, count, now);
  }
  std::optional<int64_t> RankOf(Board board, const std::string& playerId,
                                const Periods& now) override {
    FUZZ_REQUIRE(!CheckPlayerId(playerId, false));
    searched = playerId;
    return inner_.RankOf(board, playerId, now);
  }

  std::string searched;  // the id the last page search looked for
  int writes = 0;        // posts and names stored

 private:
  Storage& inner_;
};

// A server over a store that fills as the inputs post, as a live one does. It starts afresh now
// and then, so that a run stays quick and a failure depends on few inputs before it.
struct Fixture {
  static constexpr int kInputsPerStore = 2000;

  std::string path = fuzz::ScratchFile("boards.sqlite3");
  std::unique_ptr<SqliteStorage> sqlite;
  std::unique_ptr<CheckedStorage> storage;
  std::unique_ptr<LeaderboardService> service;
  std::unique_ptr<Connection> http;
  int inputs = 0;

  void Start() {
    http.reset();
    service.reset();
    storage.reset();
    sqlite.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
    sqlite = std::make_unique<SqliteStorage>(path);
    storage = std::make_unique<CheckedStorage>(*sqlite);
    ServiceOptions options;
    options.postsPerMinute = 0;
    // Noon on a weekday, so that daily and weekly periods are both under way.
    service = std::make_unique<LeaderboardService>(
        *storage, [] { return int64_t{1'798'113'600'000}; }, options,
        [](const std::string& line) { fuzz::Fail(line.c_str(), __FILE__, __LINE__); });
    http = std::make_unique<Connection>();
    service->Mount(*http);
    inputs = 0;
  }
  Connection& Next() {
    if (!sqlite || ++inputs > kInputsPerStore) Start();
    return *http;
  }
};

std::string Unescaped(std::string_view html) {
  std::string out;
  for (size_t i = 0; i < html.size(); ++i) {
    bool replaced = false;
    for (auto [entity, c] :
         {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}})
      if (html.substr(i).rfind(entity, 0) == 0) {
        out += c;
        i += std::string_view(entity).size() - 1;
        replaced = true;
        break;
      }
    if (!replaced) out += html[i];
  }
  return out;
}

// The page holds only the page's own elements, whatever the names and ids on it, and its search
// box shows back the id searched for.
void CheckPage(const std::string& body, const std::string& searched) {
  static const std::set<std::string, std::less<>> kElements = {
      "!DOCTYPE", "a",     "body",  "button", "div",   "form",  "h1", "h2",   "head",
      "header",   "html",  "input", "main",   "meta",  "nav",   "p",  "span", "style",
      "table",    "tbody", "td",    "th",     "thead", "title", "tr"};
  for (size_t at = body.find('<'); at != std::string::npos; at = body.find('<', at + 1)) {
    size_t start = at + 1;
    if (start < body.size() && body[start] == '/') ++start;
    const size_t end = body.find_first_of(" >", start);
    FUZZ_REQUIRE(end != std::string::npos);
    FUZZ_REQUIRE(kElements.count(std::string_view(body).substr(start, end - start)));
  }
  const std::string box = "placeholder=\"Find a player by id\" value=\"";
  const size_t value = body.find(box);
  FUZZ_REQUIRE(value != std::string::npos);
  const size_t from = value + box.size(), to = body.find('"', from);
  FUZZ_REQUIRE(to != std::string::npos && Unescaped(body.substr(from, to - from)) == searched);
}

// What the checks promise of any value the web library decodes from a request.
void CheckValue(const std::string& v) {
  if (const auto count = CountText(v)) {
    size_t starts = 0;  // the bytes that begin a code point
    for (char c : v) {
      const auto u = static_cast<unsigned char>(c);
      FUZZ_REQUIRE(u >= 0x20 && u != 0x7F);
      starts += (u & 0xC0) != 0x80;
    }
    FUZZ_REQUIRE(*count == starts);
  }
  // An accepted whole number is written in the one plain way.
  if (const auto n = ParseInteger(v, INT64_MIN, INT64_MAX)) FUZZ_REQUIRE(std::to_string(*n) == v);
  if (!CheckPlayerName(v)) {
    const auto count = CountText(v);
    FUZZ_REQUIRE(count && *count <= kMaxNameCodePoints && v.size() <= kMaxNameBytes);
  }
  if (!CheckItemsList(v)) FUZZ_REQUIRE(std::count(v.begin(), v.end(), ';') == 5);
}

// Checks one answer written on the connection from `from` on; its status, 0 for none. The answer
// to a HEAD request has the headers of the answer to a GET, without its body.
int CheckAnswer(const std::string& out, size_t from, bool head, const std::string& searched) {
  const std::string answer = out.substr(from);
  if (answer.empty()) return 0;
  FUZZ_REQUIRE(answer.rfind("HTTP/1.1 ", 0) == 0 && answer.size() >= 12);
  const int status = std::stoi(answer.substr(9, 3));
  FUZZ_REQUIRE(status != 500 && status != 503);
  const size_t bodyAt = answer.find("\r\n\r\n");
  FUZZ_REQUIRE(bodyAt != std::string::npos);
  const std::string headers = answer.substr(0, bodyAt), body = answer.substr(bodyAt + 4);
  if (status != 200 || head) return status;
  if (headers.find("Content-Type: application/json") != std::string::npos)
    FUZZ_REQUIRE(nlohmann::json::accept(body));
  if (headers.find("Content-Type: text/html") != std::string::npos) CheckPage(body, searched);
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  Connection& http = fixture.Next();
  InputStream stream(std::string_view(reinterpret_cast<const char*>(data), size));
  // Several requests on one kept-alive connection, as the game's client sends them.
  for (int request = 0; request < 8 && !stream.done(); ++request) {
    CheckedStorage& storage = *fixture.storage;
    storage.searched.clear();
    const int writes = storage.writes;
    const size_t from = stream.out.size();
    bool closed = false, head = false;
    const bool ok = http.process_request(stream, false, closed, [&head](httplib::Request& req) {
      head = req.method == "HEAD";
      for (const auto& [name, value] : req.params) {
        CheckValue(name);
        CheckValue(value);
      }
    });
    // A refused request changes nothing.
    if (CheckAnswer(stream.out, from, head, storage.searched) != 200)
      FUZZ_REQUIRE(storage.writes == writes);
    if (!ok || closed) break;
  }
  return 0;
}

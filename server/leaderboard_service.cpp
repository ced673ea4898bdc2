/*
 * Answers GET requests by calling a Storage and writing its results as JSON, plain text or HTML.
 * Mount registers handlers wrapped in guarded, so a check that fails leaves its handler as an
 * exception and becomes a status in one place; the endpoints that post also pass the rate limiter
 * first. Handlers take their parameters through Params and check the values before these reach the
 * storage, with the board periods derived from the service's clock. The registered handlers hold a
 * pointer to the service, so it must stay alive while the server serves.
 */
#include "server/leaderboard_service.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string_view>

#include "server/board_page.h"
#include "server/request_checks.h"

namespace server {

namespace {

using json = nlohmann::json;

constexpr const char* kUnnamed = "Player";

// A request whose values failed a check.
struct BadRequest : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The query values by name, once each, and only the names the endpoint takes.
std::map<std::string, std::string> Params(const httplib::Request& req,
                                          const std::set<std::string>& allowed,
                                          const std::set<std::string>& required) {
  std::map<std::string, std::string> out;
  for (const auto& [name, value] : req.params) {
    // The name is the client's own text, so at most 32 characters of it go back in the answer.
    if (!allowed.count(name)) throw BadRequest("unknown parameter " + name.substr(0, 32));
    if (!out.emplace(name, value).second) throw BadRequest("repeated parameter " + name);
  }
  // Only presence counts here: "playerId=" passes with an empty value, and the later check of the
  // value decides on it.
  for (const auto& name : required)
    if (!out.count(name)) throw BadRequest("missing parameter " + name);
  return out;
}

// Turns the problem text of a check, if there is one, into the body of a 400 answer.
void Check(const std::optional<std::string>& problem) {
  if (problem) throw BadRequest(*problem);
}

int64_t Integer(const std::string& text, const char* name, int64_t min, int64_t max) {
  const auto v = ParseInteger(text, min, max);
  if (!v) throw BadRequest(std::string(name) + " is not a whole number in range");
  return *v;
}

void Text(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body + "\n", "text/plain; charset=utf-8");
}

// A JSON string. Printable ASCII without quotes or backslashes is written as it is, which is
// exactly what the JSON library writes for it; anything else is escaped by the library.
void AppendString(std::string& out, std::string_view text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return u >= 0x20 && u < 0x80 && u != '"' && u != '\\';
  });
  if (!plain) {
    out += json(std::string(text)).dump();
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

void AppendInt(std::string& out, int64_t v) {
  // The longest int64_t takes 20 characters with its minus sign, so to_chars cannot run out of
  // room and its error code is not looked at.
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  out.append(buf, end);
}

// The board answer, written row by row: a read answers 99 rows, and building a JSON object per
// row first costs more than the rest of the read.
std::string BoardJson(const BoardPage& page) {
  std::string out;
  // An estimate of 256 bytes per row plus the two brackets; longer rows only cost a reallocation.
  out.reserve(page.rows.size() * 256 + 2);
  out += '[';
  for (const auto& r : page.rows) {
    // More than the opening bracket means that a row is already written.
    if (out.size() > 1) out += ',';
    out += "{\"playerId\":";
    AppendString(out, r.playerId);
    out += ",\"playerName\":";
    AppendString(out, r.playerName.empty() ? std::string_view(kUnnamed) : r.playerName);
    // Rating, value and multiplier go out as quoted numbers, ranking and the counts as bare ones:
    // a rating of 1000 is "1000", a ranking of 1 is 1.
    out += ",\"rating\":\"";
    AppendInt(out, r.rating);
    // Holds the value of whichever board was read, so in the Redis storage it is the rating on the
    // duel boards.
    out += "\",\"dailyHighScore\":\"";
    AppendInt(out, r.value);
    out += "\",\"itemsList\":";
    AppendString(out, r.itemsList);
    out += ",\"multiplier\":\"";
    AppendInt(out, r.multiplier);
    out += "\",\"ranking\":";
    AppendInt(out, r.ranking);
    // The board's size travels in each row, so an empty board answers [] without a size.
    out += ",\"totalCount\":";
    AppendInt(out, page.totalCount);
    out += ",\"playedDuelThisWeek\":";
    out += r.playedDuelThisWeek ? '1' : '0';
    out += '}';
  }
  out += ']';
  return out;
}

}  // namespace

void PrepareHttpServer(httplib::Server& server, int threads) {
  // The server calls this when it starts listening and owns the pool it gets, so this setup must
  // come before listening.
  server.new_task_queue = [threads] {
    return new httplib::ThreadPool(static_cast<size_t>(threads));
  };
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(1000);
  server.set_keep_alive_timeout(2);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);
}

int64_t SystemClockMs() {
  using namespace std::chrono;
  // The wall clock can step back; the rate limiter then refills nothing until time passes a
  // bucket's last stamp.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The storage is kept by reference and must outlive the service.
LeaderboardService::LeaderboardService(Storage& storage, Clock clock, ServiceOptions options,
                                       Log log)
    : storage_(storage),
      clock_(std::move(clock)),
      options_(options),
      log_(std::move(log)),
      limiter_(options.postsPerMinute, options.postBurst) {}

void LeaderboardService::Mount(httplib::Server& server) {
  // Every answer runs through here: a refused value is a 400, a storage failure a 503 with one
  // log line, and nothing half-done is reported as success.
  auto guarded = [this](std::function<void(const httplib::Request&, httplib::Response&)> body) {
    // The body moves into the returned handler, which outlives this call of Mount.
    return [this, body = std::move(body)](const httplib::Request& req, httplib::Response& res) {
      try {
        body(req, res);
      } catch (const BadRequest& e) {
        // BadRequest is itself a std::exception, so it must be caught first or a refused value
        // would answer 503.
        Text(res, 400, e.what());
      } catch (const std::exception& e) {
        // The detail goes to the log alone; the client gets a fixed text.
        if (log_) log_(std::string("storage failure on ") + req.path + ": " + e.what());
        Text(res, 503, "storage unavailable");
      }
    };
  };
  auto post = [this, guarded](std::function<void(const httplib::Request&, httplib::Response&)> f) {
    return guarded([this, f = std::move(f)](const httplib::Request& req, httplib::Response& res) {
      // The token is taken before the values are looked at, so a post refused with 400 costs one
      // too. With the default options an address may send 20 at once and then gains one every 2
      // seconds.
      if (!limiter_.Allow(req.remote_addr, clock_())) {
        Text(res, 429, "too many posts from this address");
        return;
      }
      f(req, res);
    });
  };

  server.Get("/getPlayerData.php", guarded([this](const auto& req, auto& res) {
               auto p = Params(req, {"playerId", "versionId"}, {"playerId", "versionId"});
               Check(CheckPlayerId(p["playerId"], true));
               // The version is checked for its range and then not used.
               Integer(p["versionId"], "versionId", 0, 1'000'000);
               PlayerSummary s;
               if (!p["playerId"].empty())
                 s = storage_.TakePlayerData(p["playerId"], PeriodsAt(clock_()));
               const json answer{{"dailyHighScore", s.dailyHighScore},
                                 {"rating", s.rating},
                                 {"dailyReward", s.dailyReward},
                                 {"weeklyReward", s.weeklyReward}};
               res.set_content(answer.dump(), "application/json");
             }));

  const std::pair<const char*, Board> boards[] = {
      {"/getDailyLeaderboardData.php", Board::Daily},
      {"/getWeeklyLeaderboardData.php", Board::Weekly},
      {"/getOverallNormalLeaderboardData.php", Board::Overall},
      {"/getOverallDuelLeaderboardData.php", Board::Duels}};
  for (const auto& [path, board] : boards) {
    // The board is copied into the handler because the table is gone once Mount returns.
    server.Get(path, guarded([this, board = board](const auto& req, auto& res) {
                 auto p = Params(req, {"playerId"}, {"playerId"});
                 Check(CheckPlayerId(p["playerId"], true));
                 // An id that is not on the board, or an empty one, gets the top rows in the Redis
                 // storage.
                 const BoardPage page =
                     storage_.ReadAround(board, p["playerId"], PeriodsAt(clock_()));
                 res.set_content(BoardJson(page), "application/json");
               }));
  }

  server.Get("/dailyScorePost.php", post([this](const auto& req, auto& res) {
               auto p = Params(req, {"playerId", "score", "multiplier", "itemsList"},
                               {"playerId", "score", "multiplier", "itemsList"});
               ScorePost s;
               Check(CheckPlayerId(p["playerId"], false));
               s.playerId = p["playerId"];
               s.score = Integer(p["score"], "score", 0, kMaxScore);
               s.multiplier = Integer(p["multiplier"], "multiplier", -kMasteryLimit, kMasteryLimit);
               Check(CheckItemsList(p["itemsList"]));
               s.itemsList = p["itemsList"];
               // A score below the player's best also answers ok: in the Redis storage 400 after
               // 500 on the same day leaves 500 on the board but updates items and multiplier.
               storage_.PostScore(s, PeriodsAt(clock_()));
               Text(res, 200, "ok");
             }));

  server.Get("/duelWin.php", post([this](const auto& req, auto& res) {
               auto p = Params(req, {"playerId", "multiplier", "itemsList"},
                               {"playerId", "multiplier", "itemsList"});
               DuelWinPost d;
               Check(CheckPlayerId(p["playerId"], false));
               d.playerId = p["playerId"];
               d.multiplier = Integer(p["multiplier"], "multiplier", -kMasteryLimit, kMasteryLimit);
               Check(CheckItemsList(p["itemsList"]));
               d.itemsList = p["itemsList"];
               // Each accepted call counts as one more win, so a client that repeats a request
               // raises the rating again.
               storage_.PostDuelWin(d, PeriodsAt(clock_()));
               Text(res, 200, "ok");
             }));

  server.Get("/authentication.php", post([this](const auto& req, auto& res) {
               auto p = Params(req, {"user", "username"}, {"user", "username"});
               Check(CheckPlayerId(p["user"], false));
               Check(CheckPlayerName(p["username"]));
               // In the Redis storage a name for an unknown id creates the player with the
               // starting rating.
               storage_.SetName(p["user"], p["username"]);
               Text(res, 200, "ok");
             }));

  auto page = [this](Board board) {
    return [this, board](const httplib::Request& req, httplib::Response& res) {
      auto p = Params(req, {"page", "player"}, {});
      // One clock reading serves both the countdown and the periods, so a reset between two
      // readings cannot make them disagree.
      const int64_t now = clock_();
      const Periods periods = PeriodsAt(now);
      BoardView view;
      view.board = board;
      view.msUntilReset = MsUntilReset(board, now);
      // The upper limit keeps the first position, at most 49,999,999,951, far inside int64_t.
      if (p.count("page")) view.pageNumber = Integer(p["page"], "page", 1, 1'000'000'000);
      // An empty search box sends "player=", which counts as no search.
      if (p.count("player") && !p["player"].empty()) {
        Check(CheckPlayerId(p["player"], false));
        view.searchedId = p["player"];
        if (const auto rank = storage_.RankOf(board, p["player"], periods)) {
          // Ranks are 1-based: rank 50 gives 49 / 50 + 1 = page 1, rank 51 gives page 2. A found
          // player overrides the page asked for.
          view.pageNumber = (*rank - 1) / kWebPageRows + 1;
          view.foundPlayerId = p["player"];
        } else {
          view.notice = "No player with that id is on this board.";
        }
      }
      // Page 3 starts at position 2 * 50 + 1 = 101. The rank above was a separate read, so a
      // player who moves in between may fall outside these rows.
      view.page =
          storage_.ReadPage(board, (view.pageNumber - 1) * kWebPageRows + 1, kWebPageRows, periods);
      // The rows and the countdown go stale at once, so no cache may keep the page.
      res.set_header("Cache-Control", "no-store");
      res.set_content(RenderBoardPage(view), "text/html; charset=utf-8");
    };
  };
  server.Get("/", guarded(page(Board::Daily)));
  for (Board b : {Board::Daily, Board::Overall, Board::Weekly, Board::Duels})
    server.Get("/board/" + std::string(BoardSlug(b)), guarded(page(b)));
}

}  // namespace server

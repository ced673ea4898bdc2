#include "server/redis_storage.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace server {

namespace {

// Every key carries one hash tag so that the scripts, which touch a player and the boards
// together, also run on a Redis Cluster.
const std::string kPrefix = "{soulstreet}:";
constexpr int64_t kKeepDays = 8;
constexpr int64_t kKeepWeeks = 5;
constexpr int kClaimAttempts = 16;

// What a board row shows of a player, kept packed in one hash beside the player's own so that a
// board read fetches its 99 rows with one lookup: name, rating, items, mastery and the week of
// the last duel win, separated by the unit separator (no checked value can hold it).
const std::string kPackRow = R"lua(
local function pack(key)
  local f = redis.call('HMGET', key, 'name', 'rating', 'items', 'multiplier', 'lastWeek')
  for k = 1, 5 do f[k] = f[k] or '' end
  return table.concat(f, '\31')
end
)lua";

const std::string kPostScoreScript = kPackRow + R"lua(
local id = ARGV[1]
local score = tonumber(ARGV[2])
redis.call('HSETNX', KEYS[1], 'rating', '1000')
redis.call('HSET', KEYS[1], 'multiplier', ARGV[3], 'items', ARGV[4], 'lastDay', ARGV[5])
local function best(z, m)
  local old = redis.call('HGET', m, id)
  if old then
    if -tonumber(redis.call('ZSCORE', z, old)) >= score then return end
    redis.call('ZREM', z, old)
  end
  local member = string.format('%016d:%s', redis.call('INCR', KEYS[6]), id)
  redis.call('ZADD', z, -score, member)
  redis.call('HSET', m, id, member)
end
best(KEYS[2], KEYS[3])
best(KEYS[4], KEYS[5])
redis.call('EXPIRE', KEYS[2], ARGV[6])
redis.call('EXPIRE', KEYS[3], ARGV[6])
redis.call('HSET', KEYS[7], id, pack(KEYS[1]))
return 1
)lua";

const std::string kDuelWinScript = kPackRow + R"lua(
local id = ARGV[1]
redis.call('HSETNX', KEYS[1], 'rating', '1000')
local rating = redis.call('HINCRBY', KEYS[1], 'rating', ARGV[2])
redis.call('HSET', KEYS[1], 'multiplier', ARGV[3], 'items', ARGV[4], 'lastWeek', ARGV[5])
local function put(z, m)
  local old = redis.call('HGET', m, id)
  if old then redis.call('ZREM', z, old) end
  local member = string.format('%016d:%s', redis.call('INCR', KEYS[6]), id)
  redis.call('ZADD', z, -rating, member)
  redis.call('HSET', m, id, member)
end
put(KEYS[2], KEYS[3])
put(KEYS[4], KEYS[5])
redis.call('EXPIRE', KEYS[2], ARGV[6])
redis.call('EXPIRE', KEYS[3], ARGV[6])
redis.call('HSET', KEYS[7], id, pack(KEYS[1]))
return rating
)lua";

const std::string kSetNameScript = kPackRow + R"lua(
redis.call('HSETNX', KEYS[1], 'rating', '1000')
redis.call('HSET', KEYS[1], 'name', ARGV[2])
redis.call('HSET', KEYS[2], ARGV[1], pack(KEYS[1]))
return 1
)lua";

// A board read in one call: the board's size, the first position of the rows around the player
// (WindowStart of rules.h, with its numbers handed in) and those rows with their values.
constexpr const char* kAroundScript = R"lua(
local total = redis.call('ZCARD', KEYS[1])
local rows = tonumber(ARGV[2])
local first = 1
local member = redis.call('HGET', KEYS[2], ARGV[1])
if member then
  local rank = redis.call('ZRANK', KEYS[1], member)
  if rank then
    first = math.max(1, math.min(rank + 1 - tonumber(ARGV[3]), total - rows + 1))
  end
end
local out = redis.call('ZRANGE', KEYS[1], first - 1, first - 1 + rows - 1, 'WITHSCORES')
table.insert(out, 1, first)
table.insert(out, 1, total)
return out
)lua";

std::string PlayerKey(const std::string& id) {
  return kPrefix + "p:" + id;
}
std::string BoardKey(Board b, int64_t period) {
  return kPrefix + "b:" + std::string(BoardSlug(b)) + ":" + std::to_string(period);
}
std::string MemberKey(Board b, int64_t period) {
  return kPrefix + "m:" + std::string(BoardSlug(b)) + ":" + std::to_string(period);
}
const std::string kSeqKey = kPrefix + "seq";
const std::string kRowsKey = kPrefix + "rows";

std::vector<std::string> SplitPacked(const std::string& packed) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t end = packed.find('\x1f', start);
    fields.push_back(packed.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  fields.resize(5);
  return fields;
}

std::string Str(const redisReply* r) {
  if (!r || (r->type != REDIS_REPLY_STRING && r->type != REDIS_REPLY_STATUS)) return {};
  return std::string(r->str, r->len);
}
std::optional<int64_t> ParseInt(std::string_view text) {
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}
std::optional<int64_t> Int(const redisReply* r) {
  if (!r) return std::nullopt;
  if (r->type == REDIS_REPLY_INTEGER) return r->integer;
  if (r->type == REDIS_REPLY_STRING) return ParseInt(std::string_view(r->str, r->len));
  return std::nullopt;
}
// A member is "<16-digit sequence>:<player id>".
std::string IdOfMember(const std::string& member) {
  return member.size() > 17 ? member.substr(17) : std::string();
}
// A period's keys live at most one period past its end plus the time its rewards stay claimable.
int64_t KeepSeconds(int64_t periodMs, int64_t keepMs) {
  return (periodMs + keepMs) / 1000;
}

}  // namespace

void RedisStorage::ReplyFree::operator()(redisReply* r) const {
  freeReplyObject(r);
}
using Reply = RedisStorage::Reply;

// One hiredis connection with commands built from argument vectors, never from formatted text.
class RedisStorage::Connection {
 public:
  explicit Connection(redisContext* c) : c_(c) {}
  redisContext* get() const { return c_; }

  Reply Run(const std::vector<std::string>& args) {
    Append(args);
    return Next();
  }
  void Append(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (const auto& a : args) {
      argv.push_back(a.data());
      lens.push_back(a.size());
    }
    if (redisAppendCommandArgv(c_, static_cast<int>(args.size()), argv.data(), lens.data()) !=
        REDIS_OK)
      Broken();
  }
  Reply Next() {
    void* raw = nullptr;
    if (redisGetReply(c_, &raw) != REDIS_OK || !raw) Broken();
    Reply r(static_cast<redisReply*>(raw));
    if (r->type == REDIS_REPLY_ERROR) throw std::runtime_error("redis: " + Str(r.get()));
    return r;
  }
  bool broken = false;

 private:
  [[noreturn]] void Broken() {
    broken = true;
    throw std::runtime_error(std::string("redis connection: ") + c_->errstr);
  }
  redisContext* c_;
};

// A connection borrowed from the pool; a connection that failed is closed instead of returned.
class RedisStorage::Lease {
 public:
  Lease(RedisStorage& owner, redisContext* c) : owner_(owner), conn_(c) {}
  Lease(Lease&& o) noexcept : owner_(o.owner_), conn_(o.conn_.get()) { o.moved_ = true; }
  ~Lease() {
    if (moved_) return;
    if (conn_.broken || conn_.get()->err) {
      redisFree(conn_.get());
    } else {
      owner_.Release(conn_.get());
    }
  }
  Connection* operator->() { return &conn_; }
  Connection& operator*() { return conn_; }

 private:
  RedisStorage& owner_;
  Connection conn_;
  bool moved_ = false;
};

RedisStorage::RedisStorage(std::string host, int port) : host_(std::move(host)), port_(port) {
  Lease c = Acquire();
  postScoreSha_ = Str(c->Run({"SCRIPT", "LOAD", kPostScoreScript}).get());
  duelWinSha_ = Str(c->Run({"SCRIPT", "LOAD", kDuelWinScript}).get());
  setNameSha_ = Str(c->Run({"SCRIPT", "LOAD", kSetNameScript}).get());
  aroundSha_ = Str(c->Run({"SCRIPT", "LOAD", kAroundScript}).get());
}

// By digest, so that the script text crosses the wire only when Redis has lost it (a restart).
Reply RedisStorage::RunScript(Connection& c, const std::string& sha, const std::string& body,
                              std::vector<std::string> args) {
  args.insert(args.begin(), {"EVALSHA", sha});
  try {
    return c.Run(args);
  } catch (const std::runtime_error& e) {
    if (c.broken || std::string_view(e.what()).find("NOSCRIPT") == std::string_view::npos) throw;
    args[0] = "EVAL";
    args[1] = body;
    return c.Run(args);
  }
}

RedisStorage::~RedisStorage() {
  for (redisContext* c : idle_) redisFree(c);
}

RedisStorage::Lease RedisStorage::Acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      redisContext* c = idle_.back();
      idle_.pop_back();
      return Lease(*this, c);
    }
  }
  const timeval timeout{2, 0};
  redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, timeout);
  if (!c || c->err) {
    const std::string why = c ? c->errstr : "out of memory";
    if (c) redisFree(c);
    throw std::runtime_error("cannot reach redis at " + host_ + ":" + std::to_string(port_) + ": " +
                             why);
  }
  redisSetTimeout(c, timeout);
  return Lease(*this, c);
}

void RedisStorage::Release(redisContext* c) {
  std::lock_guard lock(mutex_);
  idle_.push_back(c);
}

void RedisStorage::FlushAll() {
  Lease c = Acquire();
  c->Run({"FLUSHALL"});
}

PlayerSummary RedisStorage::Claim(Connection& c, const std::string& playerId, const Periods& now,
                                  bool take) {
  const std::string key = PlayerKey(playerId);
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    c.Run({"WATCH", key});
    Reply f = c.Run({"HMGET", key, "rating", "lastDay", "grantedDay", "pendingDaily", "lastWeek",
                     "grantedWeek", "pendingWeekly"});
    PlayerSummary out;
    auto field = [&](size_t i) { return f->element[i]; };
    if (field(0)->type == REDIS_REPLY_NIL) {
      c.Run({"UNWATCH"});
      return out;
    }
    out.rating = Int(field(0)).value_or(kStartRating);
    out.dailyReward = Str(field(3));
    out.weeklyReward = Str(field(6));
    std::vector<std::string> set{"HSET", key};
    auto grant = [&](Board board, std::optional<int64_t> last, int64_t current,
                     std::optional<int64_t> granted, const char* grantedField,
                     const char* pendingField, std::string& pending) {
      if (!last || *last >= current || (granted && *granted >= *last)) return;
      set.insert(set.end(), {grantedField, std::to_string(*last)});
      const std::string member = Str(c.Run({"HGET", MemberKey(board, *last), playerId}).get());
      if (member.empty()) return;
      c.Append({"ZRANK", BoardKey(board, *last), member});
      c.Append({"ZCARD", BoardKey(board, *last)});
      const auto rank = Int(c.Next().get());
      const auto total = Int(c.Next().get());
      if (!rank || !total) return;
      const std::string reward = RewardFor(board == Board::Daily, *rank + 1, *total);
      if (reward.empty()) return;
      pending = reward;
      set.insert(set.end(), {pendingField, reward});
    };
    grant(Board::Daily, Int(field(1)), now.day, Int(field(2)), "grantedDay", "pendingDaily",
          out.dailyReward);
    grant(Board::Weekly, Int(field(4)), now.week, Int(field(5)), "grantedWeek", "pendingWeekly",
          out.weeklyReward);
    if (take) set.insert(set.end(), {"pendingDaily", "", "pendingWeekly", ""});
    if (set.size() == 2) {
      c.Run({"UNWATCH"});
      return out;
    }
    // HSET keeps the last value given for a field, so a reward granted just now and handed out
    // at once ends cleared.
    c.Append({"MULTI"});
    c.Append(set);
    c.Append({"EXEC"});
    c.Next();
    c.Next();
    Reply exec = c.Next();
    if (exec->type == REDIS_REPLY_ARRAY) return out;
  }
  throw std::runtime_error("redis: the player changed too often to claim rewards");
}

void RedisStorage::Forget(const std::string& playerId) {
  RowCacheShard& shard = rowCache_[std::hash<std::string>()(playerId) % kRowCacheShards];
  std::lock_guard lock(shard.mutex);
  shard.rows.erase(playerId);
}

void RedisStorage::PostScore(const ScorePost& post, const Periods& now) {
  Lease c = Acquire();
  Claim(*c, post.playerId, now, false);
  const int64_t ttl = KeepSeconds(kMsPerDay, kKeepDays * kMsPerDay);
  RunScript(*c, postScoreSha_, kPostScoreScript,
            {"7", PlayerKey(post.playerId), BoardKey(Board::Daily, now.day),
             MemberKey(Board::Daily, now.day), BoardKey(Board::Overall, 0),
             MemberKey(Board::Overall, 0), kSeqKey, kRowsKey, post.playerId,
             std::to_string(post.score), std::to_string(post.multiplier), post.itemsList,
             std::to_string(now.day), std::to_string(ttl)});
  Forget(post.playerId);
}

void RedisStorage::PostDuelWin(const DuelWinPost& post, const Periods& now) {
  Lease c = Acquire();
  Claim(*c, post.playerId, now, false);
  const int64_t ttl = KeepSeconds(7 * kMsPerDay, kKeepWeeks * 7 * kMsPerDay);
  RunScript(*c, duelWinSha_, kDuelWinScript,
            {"7", PlayerKey(post.playerId), BoardKey(Board::Weekly, now.week),
             MemberKey(Board::Weekly, now.week), BoardKey(Board::Duels, 0),
             MemberKey(Board::Duels, 0), kSeqKey, kRowsKey, post.playerId,
             std::to_string(kDuelWinRatingStep), std::to_string(post.multiplier), post.itemsList,
             std::to_string(now.week), std::to_string(ttl)});
  Forget(post.playerId);
}

void RedisStorage::SetName(const std::string& playerId, const std::string& name) {
  Lease c = Acquire();
  RunScript(*c, setNameSha_, kSetNameScript, {"2", PlayerKey(playerId), kRowsKey, playerId, name});
  Forget(playerId);
}

PlayerSummary RedisStorage::TakePlayerData(const std::string& playerId, const Periods& now) {
  Lease c = Acquire();
  PlayerSummary out = Claim(*c, playerId, now, true);
  const std::string member =
      Str(c->Run({"HGET", MemberKey(Board::Daily, now.day), playerId}).get());
  if (!member.empty()) {
    const auto score = Int(c->Run({"ZSCORE", BoardKey(Board::Daily, now.day), member}).get());
    if (score) out.dailyHighScore = -*score;
  }
  return out;
}

std::vector<BoardRow> RedisStorage::RowsFrom(Connection& c, Board board, int64_t period,
                                             int64_t first, int count, const Periods& now) {
  if (count <= 0 || first < 1) return {};
  Reply range = c.Run({"ZRANGE", BoardKey(board, period), std::to_string(first - 1),
                       std::to_string(first - 1 + count - 1), "WITHSCORES"});
  return RowsOf(c, range.get(), 0, first, now);
}

std::vector<BoardRow> RedisStorage::RowsOf(Connection& c, const redisReply* range, size_t skip,
                                           int64_t first, const Periods& now) {
  std::vector<BoardRow> rows;
  std::vector<size_t> shardOf;
  for (size_t i = skip; i + 1 < range->elements; i += 2) {
    BoardRow row;
    row.playerId = IdOfMember(Str(range->element[i]));
    row.value = -Int(range->element[i + 1]).value_or(0);
    row.ranking = first + static_cast<int64_t>(rows.size());
    shardOf.push_back(std::hash<std::string>()(row.playerId) % kRowCacheShards);
    rows.push_back(std::move(row));
  }
  // Each shard is locked once per read, not once per row: the reads run side by side.
  std::vector<std::string> packed(rows.size());
  std::vector<size_t> missing;
  const auto fresh = std::chrono::steady_clock::now() - kRowCacheLife;
  for (size_t shard = 0; shard < kRowCacheShards; ++shard) {
    bool locked = false;
    std::unique_lock<std::mutex> lock(rowCache_[shard].mutex, std::defer_lock);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (shardOf[i] != shard) continue;
      if (!locked) {
        lock.lock();
        locked = true;
      }
      auto& cached = rowCache_[shard].rows;
      auto it = cached.find(rows[i].playerId);
      if (it != cached.end() && it->second.fetched >= fresh)
        packed[i] = it->second.packed;
      else
        missing.push_back(i);
    }
  }
  if (!missing.empty()) {
    std::vector<std::string> args{"HMGET", kRowsKey};
    for (size_t i : missing) args.push_back(rows[i].playerId);
    Reply got = c.Run(args);
    const auto at = std::chrono::steady_clock::now();
    for (size_t k = 0; k < missing.size() && k < got->elements; ++k) {
      const size_t i = missing[k];
      packed[i] = Str(got->element[k]);
      RowCacheShard& shard = rowCache_[shardOf[i]];
      std::lock_guard lock(shard.mutex);
      if (shard.rows.size() > kRowCacheLimit / kRowCacheShards) shard.rows.clear();
      shard.rows[rows[i].playerId] = {packed[i], at};
    }
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto fields = SplitPacked(packed[i]);
    BoardRow& row = rows[i];
    row.playerName = fields[0];
    row.rating = ParseInt(fields[1]).value_or(kStartRating);
    row.itemsList = fields[2];
    row.multiplier = ParseInt(fields[3]).value_or(0);
    row.playedDuelThisWeek = ParseInt(fields[4]) == now.week;
  }
  return rows;
}

BoardPage RedisStorage::ReadAround(Board board, const std::string& playerId, const Periods& now) {
  Lease c = Acquire();
  const int64_t period = PeriodOf(board, now);
  Reply r = RunScript(*c, aroundSha_, kAroundScript,
                      {"2", BoardKey(board, period), MemberKey(board, period), playerId,
                       std::to_string(kBoardRows), std::to_string(kRowsAbovePlayer)});
  BoardPage page;
  if (r->type != REDIS_REPLY_ARRAY || r->elements < 2) throw std::runtime_error("redis: bad rows");
  page.totalCount = Int(r->element[0]).value_or(0);
  page.rows = RowsOf(*c, r.get(), 2, Int(r->element[1]).value_or(1), now);
  return page;
}

BoardPage RedisStorage::ReadPage(Board board, int64_t firstRanking, int count, const Periods& now) {
  Lease c = Acquire();
  const int64_t period = PeriodOf(board, now);
  BoardPage page;
  page.totalCount = Int(c->Run({"ZCARD", BoardKey(board, period)}).get()).value_or(0);
  page.rows = RowsFrom(*c, board, period, firstRanking, count, now);
  return page;
}

std::optional<int64_t> RedisStorage::RankOf(Board board, const std::string& playerId,
                                            const Periods& now) {
  Lease c = Acquire();
  const int64_t period = PeriodOf(board, now);
  const std::string member = Str(c->Run({"HGET", MemberKey(board, period), playerId}).get());
  if (member.empty()) return std::nullopt;
  const auto rank = Int(c->Run({"ZRANK", BoardKey(board, period), member}).get());
  if (!rank) return std::nullopt;
  return *rank + 1;
}

}  // namespace server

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

// Where a player stands, for a read that fetches its rows itself: the board's size, the
// player's 0-based position (-1 when not on the board) and their member ("" when none).
constexpr const char* kPlaceScript = R"lua(
local total = redis.call('ZCARD', KEYS[1])
local member = redis.call('HGET', KEYS[2], ARGV[1])
local rank = -1
if member then
  rank = redis.call('ZRANK', KEYS[1], member) or -1
else
  member = ''
end
return {total, rank, member}
)lua";
constexpr int kReadAttempts = 4;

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
std::string_view View(const redisReply* r) {
  if (!r || (r->type != REDIS_REPLY_STRING && r->type != REDIS_REPLY_STATUS)) return {};
  return {r->str, r->len};
}
std::optional<int64_t> Int(const redisReply* r) {
  if (!r) return std::nullopt;
  if (r->type == REDIS_REPLY_INTEGER) return r->integer;
  if (r->type == REDIS_REPLY_STRING) return ParseInt(std::string_view(r->str, r->len));
  return std::nullopt;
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

RedisStorage::RedisStorage(std::string host, int port, Monotonic monotonic)
    : host_(std::move(host)), monotonic_(std::move(monotonic)), port_(port) {
  Lease c = Acquire();
  postScoreSha_ = Str(c->Run({"SCRIPT", "LOAD", kPostScoreScript}).get());
  duelWinSha_ = Str(c->Run({"SCRIPT", "LOAD", kDuelWinScript}).get());
  setNameSha_ = Str(c->Run({"SCRIPT", "LOAD", kSetNameScript}).get());
  aroundSha_ = Str(c->Run({"SCRIPT", "LOAD", kAroundScript}).get());
  placeSha_ = Str(c->Run({"SCRIPT", "LOAD", kPlaceScript}).get());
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
  for (RowCacheShard& shard : rowCache_) {
    std::lock_guard lock(shard.mutex);
    shard.rows.clear();
  }
  std::lock_guard lock(runMutex_);
  runs_.clear();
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
  // Also when the post fails half-way: it may have reached Redis.
  const Moved moved{*this, {BoardKey(Board::Daily, now.day), BoardKey(Board::Overall, 0)}};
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
  const Moved moved{*this, {BoardKey(Board::Weekly, now.week), BoardKey(Board::Duels, 0)}};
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

// The packed row as the post scripts write it: five fields split by the unit separator, missing
// ones empty (a player the rows hash does not know shows the defaults).
RedisStorage::CachedRow RedisStorage::Unpack(std::string_view packed) {
  std::array<std::string_view, 5> f;
  for (size_t k = 0; k < f.size(); ++k) {
    const size_t end = packed.find('\x1f');
    f[k] = packed.substr(0, end);
    if (end == std::string_view::npos) break;
    packed.remove_prefix(end + 1);
  }
  CachedRow row;
  row.name = f[0];
  row.rating = ParseInt(f[1]).value_or(kStartRating);
  row.items = f[2];
  row.multiplier = ParseInt(f[3]).value_or(0);
  row.lastWeek = ParseInt(f[4]);
  return row;
}

std::vector<BoardRow> RedisStorage::RowsOf(Connection& c, const redisReply* range, size_t skip,
                                           int64_t first, const Periods& now) {
  const size_t count = range->elements > skip ? (range->elements - skip) / 2 : 0;
  std::vector<BoardRow> rows(count);
  for (size_t i = 0; i < count; ++i) {
    BoardRow& row = rows[i];
    const std::string_view member = View(range->element[skip + 2 * i]);
    // A member is "<16-digit sequence>:<player id>".
    if (member.size() > 17) row.playerId = member.substr(17);
    row.value = -Int(range->element[skip + 2 * i + 1]).value_or(0);
    row.ranking = first + static_cast<int64_t>(i);
  }
  FillRows(c, rows, now);
  return rows;
}

void RedisStorage::FillRows(Connection& c, std::vector<BoardRow>& rows, const Periods& now) {
  // Rows are visited shard by shard, so each shard is locked once per read, not once per row,
  // and the reads run side by side.
  std::vector<std::pair<size_t, size_t>> byShard(rows.size());  // (shard, row)
  for (size_t i = 0; i < rows.size(); ++i)
    byShard[i] = {std::hash<std::string>()(rows[i].playerId) % kRowCacheShards, i};
  std::sort(byShard.begin(), byShard.end());
  auto fill = [&now](BoardRow& row, const CachedRow& cached) {
    row.playerName = cached.name;
    row.rating = cached.rating;
    row.itemsList = cached.items;
    row.multiplier = cached.multiplier;
    row.playedDuelThisWeek = cached.lastWeek == now.week;
  };
  std::vector<size_t> missing;  // positions in byShard
  const auto fresh = monotonic_() - kRowCacheLife;
  for (size_t k = 0; k < byShard.size();) {
    RowCacheShard& shard = rowCache_[byShard[k].first];
    std::lock_guard lock(shard.mutex);
    for (const size_t s = byShard[k].first; k < byShard.size() && byShard[k].first == s; ++k) {
      BoardRow& row = rows[byShard[k].second];
      const auto it = shard.rows.find(row.playerId);
      if (it != shard.rows.end() && it->second.fetched >= fresh)
        fill(row, it->second);
      else
        missing.push_back(k);
    }
  }
  if (missing.empty()) return;
  std::vector<std::string> args{"HMGET", kRowsKey};
  args.reserve(missing.size() + 2);
  for (size_t k : missing) args.push_back(rows[byShard[k].second].playerId);
  Reply got = c.Run(args);
  const auto at = monotonic_();
  for (size_t j = 0; j < missing.size(); ++j) {
    const auto [s, i] = byShard[missing[j]];
    CachedRow cached = Unpack(j < got->elements ? View(got->element[j]) : std::string_view());
    cached.fetched = at;
    fill(rows[i], cached);
    if (j >= got->elements) continue;
    RowCacheShard& shard = rowCache_[s];
    std::lock_guard lock(shard.mutex);
    if (shard.rows.size() > kRowCacheLimit / kRowCacheShards) shard.rows.clear();
    shard.rows.insert_or_assign(rows[i].playerId, std::move(cached));
  }
}

uint64_t RedisStorage::EpochOf(const std::string& boardKey) {
  std::lock_guard lock(runMutex_);
  const auto it = epochs_.find(boardKey);
  return it == epochs_.end() ? 0 : it->second;
}

void RedisStorage::MoveOn(const std::string& boardKey) {
  std::lock_guard lock(runMutex_);
  ++epochs_[boardKey];
}

RedisStorage::Moved::~Moved() {
  for (const auto& key : boardKeys) owner.MoveOn(key);
}

std::optional<BoardPage> RedisStorage::ReadFromRuns(Connection& c, const std::string& boardKey,
                                                    int64_t total, int64_t rank, int64_t first,
                                                    const std::string& playerId,
                                                    const Periods& now) {
  BoardPage page;
  page.totalCount = total;
  const int64_t last = std::min<int64_t>(first + kBoardRows - 1, total);
  if (last < first) return page;
  // Runs start every kRunStride positions and hold twice that, so that every window lies in one
  // run: its rows are one moment of the board, never two runs fetched at different times.
  const int64_t index = (first - 1) / kRunStride;
  const int64_t start = index * kRunStride;  // 0-based position of the run's first row
  const std::string key = boardKey + "#" + std::to_string(index);
  const uint64_t epoch = EpochOf(boardKey);
  const auto fresh = monotonic_() - kRowCacheLife;
  std::shared_ptr<const Run> run;
  {
    std::lock_guard lock(runMutex_);
    const auto it = runs_.find(key);
    if (it != runs_.end() && it->second->epoch == epoch && it->second->fetched >= fresh &&
        static_cast<int64_t>(it->second->rows.size()) >= last - start)
      run = it->second;
  }
  if (!run) {
    Reply range = c.Run({"ZRANGE", boardKey, std::to_string(start),
                         std::to_string(start + 2 * kRunStride - 1), "WITHSCORES"});
    auto fetched = std::make_shared<Run>();
    fetched->epoch = epoch;
    fetched->fetched = monotonic_();
    fetched->rows.reserve(range->elements / 2);
    for (size_t i = 0; i + 1 < range->elements; i += 2) {
      const std::string_view member = View(range->element[i]);
      // A member is "<16-digit sequence>:<player id>".
      fetched->rows.emplace_back(member.size() > 17 ? member.substr(17) : std::string_view(),
                                 -Int(range->element[i + 1]).value_or(0));
    }
    run = fetched;
    std::lock_guard lock(runMutex_);
    if (runs_.size() >= kRunLimit) runs_.clear();
    runs_.insert_or_assign(key, std::move(fetched));
  }
  // The board was shorter when the run was fetched than the player's place says it is now.
  if (static_cast<int64_t>(run->rows.size()) < last - start) return std::nullopt;
  page.rows.resize(static_cast<size_t>(last - first + 1));
  for (int64_t pos = first; pos <= last; ++pos) {
    const auto& [id, value] = run->rows[static_cast<size_t>(pos - 1 - start)];
    BoardRow& row = page.rows[static_cast<size_t>(pos - first)];
    row.playerId = id;
    row.value = value;
    row.ranking = pos;
  }
  // The reading player sees themselves where they are now; a run that disagrees is older than
  // the player's last move through another server, and the read takes the board as it is.
  if (rank >= 0 && page.rows[static_cast<size_t>(rank + 1 - first)].playerId != playerId)
    return std::nullopt;
  FillRows(c, page.rows, now);
  return page;
}

// The rows are not fetched inside a script: handing 99 rows through the script's interpreter
// costs Redis more than the range itself, and Redis's one thread is what a busy board waits on.
// So the player's place comes from a small script, and the rows from a transaction that reads
// the place again; when the two agree, the answer is the board as it was at that transaction.
// A board that keeps changing under the read falls back to the one script that does it all.
BoardPage RedisStorage::ReadAround(Board board, const std::string& playerId, const Periods& now) {
  Lease c = Acquire();
  const int64_t period = PeriodOf(board, now);
  const std::string boardKey = BoardKey(board, period);
  const std::string memberKey = MemberKey(board, period);
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    Reply place = RunScript(*c, placeSha_, kPlaceScript, {"2", boardKey, memberKey, playerId});
    if (place->type != REDIS_REPLY_ARRAY || place->elements != 3)
      throw std::runtime_error("redis: bad place");
    const int64_t total = Int(place->element[0]).value_or(0);
    const int64_t rank = Int(place->element[1]).value_or(-1);
    const std::string member = Str(place->element[2]);
    const int64_t first = rank >= 0 ? WindowStart(rank + 1, total) : 1;
    if (attempt == 0) {
      if (auto page = ReadFromRuns(*c, boardKey, total, rank, first, playerId, now))
        return std::move(*page);
    }
    c->Append({"MULTI"});
    c->Append({"ZCARD", boardKey});
    c->Append({"HGET", memberKey, playerId});
    if (!member.empty()) c->Append({"ZRANK", boardKey, member});
    c->Append({"ZRANGE", boardKey, std::to_string(first - 1),
               std::to_string(first - 1 + kBoardRows - 1), "WITHSCORES"});
    c->Append({"EXEC"});
    const size_t queued = member.empty() ? 3 : 4;
    Reply exec;
    try {
      for (size_t k = 0; k <= queued; ++k) c->Next();
      exec = c->Next();
    } catch (...) {
      // Replies may still be on their way; the connection is not handed to another request.
      c->broken = true;
      throw;
    }
    if (exec->type != REDIS_REPLY_ARRAY || exec->elements != queued)
      throw std::runtime_error("redis: bad rows");
    for (size_t k = 0; k < queued; ++k)
      if (exec->element[k]->type == REDIS_REPLY_ERROR)
        throw std::runtime_error("redis: " + std::string(exec->element[k]->str));
    const redisReply* range = exec->element[queued - 1];
    const bool same = Int(exec->element[0]) == total && View(exec->element[1]) == member &&
                      (member.empty() || Int(exec->element[2]).value_or(-1) == rank) &&
                      range->type == REDIS_REPLY_ARRAY;
    if (!same) continue;
    BoardPage page;
    page.totalCount = total;
    page.rows = RowsOf(*c, range, 0, first, now);
    return page;
  }
  Reply r = RunScript(*c, aroundSha_, kAroundScript,
                      {"2", boardKey, memberKey, playerId, std::to_string(kBoardRows),
                       std::to_string(kRowsAbovePlayer)});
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

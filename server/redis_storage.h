// The backend for busy communities: the boards as Redis sorted sets, one per board and period,
// through hiredis. Each post runs as one server-side script, so it is applied whole; rewards are
// claimed under WATCH so that each is handed out once even with several servers in front.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/storage.h"

struct redisContext;
struct redisReply;

namespace server {

class RedisStorage final : public Storage {
 public:
  // The clock the kept rows age by.
  using Monotonic = std::function<std::chrono::steady_clock::time_point()>;
  // Connects at once to check the address; throws std::runtime_error when Redis cannot be reached.
  RedisStorage(std::string host, int port, Monotonic monotonic = std::chrono::steady_clock::now);
  ~RedisStorage() override;
  RedisStorage(const RedisStorage&) = delete;
  RedisStorage& operator=(const RedisStorage&) = delete;

  void PostScore(const ScorePost& post, const Periods& now) override;
  void PostDuelWin(const DuelWinPost& post, const Periods& now) override;
  void SetName(const std::string& playerId, const std::string& name) override;
  PlayerSummary TakePlayerData(const std::string& playerId, const Periods& now) override;
  BoardPage ReadAround(Board board, const std::string& playerId, const Periods& now) override;
  BoardPage ReadPage(Board board, int64_t firstRanking, int count, const Periods& now) override;
  std::optional<int64_t> RankOf(Board board, const std::string& playerId,
                                const Periods& now) override;

  // Empties the database the boards live in; for tests.
  void FlushAll();

 private:
  struct ReplyFree {
    void operator()(redisReply* r) const;
  };

 public:
  using Reply = std::unique_ptr<redisReply, ReplyFree>;

 private:
  class Connection;
  class Lease;

  Lease Acquire();
  // Runs a script by its digest, sending its text only when Redis has lost it (a restart).
  Reply RunScript(Connection& c, const std::string& sha, const std::string& body,
                  std::vector<std::string> args);
  void Release(redisContext* c);
  // Grants the rewards of the player's finished periods once; with take, also hands out and
  // clears every pending reward and returns them.
  PlayerSummary Claim(Connection& c, const std::string& playerId, const Periods& now, bool take);
  // Drops a player's cached row after a post through this server changed it.
  void Forget(const std::string& playerId);
  // Rows from a reply of members and values (after `skip` leading elements), the rows' shown
  // fields from the cache or from Redis.
  std::vector<BoardRow> RowsOf(Connection& c, const redisReply* range, size_t skip, int64_t first,
                               const Periods& now);
  std::vector<BoardRow> RowsFrom(Connection& c, Board board, int64_t period, int64_t first,
                                 int count, const Periods& now);

  std::string host_;
  Monotonic monotonic_;
  std::string postScoreSha_, duelWinSha_, setNameSha_, aroundSha_, placeSha_;
  // What rows show of a player (name, rating, items, mastery, last duel week), kept briefly so
  // that a board read asks Redis for the positions and only for the rows it has not seen lately;
  // positions and values always come fresh from the sorted set.
  static constexpr std::chrono::milliseconds kRowCacheLife{2000};
  static constexpr size_t kRowCacheShards = 16;
  static constexpr size_t kRowCacheLimit = 2'000'000;
  // Kept parsed, so that a read copies the fields instead of splitting the packed text again.
  struct CachedRow {
    std::string name;
    std::string items;
    int64_t rating = 0;
    int64_t multiplier = 0;
    std::optional<int64_t> lastWeek;
    std::chrono::steady_clock::time_point fetched;
  };
  struct RowCacheShard {
    std::mutex mutex;
    std::unordered_map<std::string, CachedRow> rows;
  };
  std::array<RowCacheShard, kRowCacheShards> rowCache_;
  static CachedRow Unpack(std::string_view packed);
  // Fills the shown fields of rows whose id, value and ranking are set.
  void FillRows(Connection& c, std::vector<BoardRow>& rows, const Periods& now);

  // Runs of positions of a board (ids and values), kept as briefly as rows, so that reads of
  // nearby players share one range from Redis. A post through this server makes every kept run
  // of its boards stale at once (the board's epoch moves on), so one server's answers are
  // always current; runs another server changed lag by at most their life.
  static constexpr int64_t kRunStride = 128;
  static_assert(kRunStride >= kBoardRows);
  static constexpr size_t kRunLimit = 20'000;
  struct Run {
    std::vector<std::pair<std::string, int64_t>> rows;  // id, value; shorter at the board's end
    uint64_t epoch = 0;
    std::chrono::steady_clock::time_point fetched;
  };
  std::mutex runMutex_;
  std::unordered_map<std::string, uint64_t> epochs_;                  // board key -> epoch
  std::unordered_map<std::string, std::shared_ptr<const Run>> runs_;  // board key + run index
  uint64_t EpochOf(const std::string& boardKey);
  void MoveOn(const std::string& boardKey);
  // Moves the boards' epochs on when a post ends, however it ends.
  struct Moved {
    RedisStorage& owner;
    std::array<std::string, 2> boardKeys;
    ~Moved();
  };
  std::optional<BoardPage> ReadFromRuns(Connection& c, const std::string& boardKey, int64_t total,
                                        int64_t rank, int64_t first, const std::string& playerId,
                                        const Periods& now);
  int port_;
  std::mutex mutex_;
  std::vector<redisContext*> idle_;
};

}  // namespace server

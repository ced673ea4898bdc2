// The backend for busy communities: the boards as Redis sorted sets, one per board and period,
// through hiredis. Each post runs as one server-side script, so it is applied whole; rewards are
// claimed under WATCH so that each is handed out once even with several servers in front.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "server/storage.h"

struct redisContext;

namespace server {

class RedisStorage final : public Storage {
 public:
  // Connects at once to check the address; throws std::runtime_error when Redis cannot be reached.
  RedisStorage(std::string host, int port);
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
  class Connection;
  class Lease;

  Lease Acquire();
  void RunScript(Connection& c, const std::string& sha, const char* body,
                 std::vector<std::string> args);
  void Release(redisContext* c);
  // Grants the rewards of the player's finished periods once; with take, also hands out and
  // clears every pending reward and returns them.
  PlayerSummary Claim(Connection& c, const std::string& playerId, const Periods& now, bool take);
  std::vector<BoardRow> RowsFrom(Connection& c, Board board, int64_t period, int64_t first,
                                 int count, const Periods& now);

  std::string host_;
  std::string postScoreSha_, duelWinSha_;
  int port_;
  std::mutex mutex_;
  std::vector<redisContext*> idle_;
};

}  // namespace server

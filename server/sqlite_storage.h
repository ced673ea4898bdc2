// The embedded backend: one SQLite file in WAL mode, one transaction per request, every value
// bound as a parameter. One server owns the file (a lock file beside it says so), which lets the
// board positions live in an in-memory index beside the tables. Posts go through one writing
// connection; reads run side by side on connections of their own.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <utility>

#include "server/rank_index.h"
#include "server/storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteStorage final : public Storage {
 public:
  // Opens or creates the database; throws std::runtime_error with SQLite's reason on failure.
  explicit SqliteStorage(const std::string& path);
  ~SqliteStorage() override;
  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

  void PostScore(const ScorePost& post, const Periods& now) override;
  void PostDuelWin(const DuelWinPost& post, const Periods& now) override;
  void SetName(const std::string& playerId, const std::string& name) override;
  PlayerSummary TakePlayerData(const std::string& playerId, const Periods& now) override;
  BoardPage ReadAround(Board board, const std::string& playerId, const Periods& now) override;
  BoardPage ReadPage(Board board, int64_t firstRanking, int count, const Periods& now) override;
  std::optional<int64_t> RankOf(Board board, const std::string& playerId,
                                const Periods& now) override;

 private:
  struct Player;
  struct Entry {
    int64_t value;
    int64_t seq;
  };
  struct IndexChange {
    RankIndex* index;
    std::optional<RankKey> erase;
    RankKey insert;
  };
  class Statement;
  class Transaction;
  // A connection with its prepared statements.
  struct Connection {
    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*> statements;
    ~Connection();
    sqlite3_stmt* Prepare(const char* sql);
  };
  class ReadLease;

  std::unique_ptr<Connection> Open(bool writer);
  std::optional<Player> FindPlayer(Connection& c, const std::string& playerId);
  Player EnsurePlayer(const std::string& playerId);
  void SavePlayer(const Player& p);
  std::optional<Entry> FindEntry(Connection& c, Board board, int64_t period, int64_t player);
  void WriteEntry(Board board, int64_t period, int64_t player, int64_t value,
                  std::vector<IndexChange>& changes);
  // The index of a board period, loaded on first use; only with the writing lock held.
  RankIndex& Index(Board board, int64_t period, const Periods& now);
  // The same for a reader holding the shared lock; loads under the writing lock when missing.
  const RankIndex& ReadIndex(Board board, int64_t period, const Periods& now,
                             std::shared_lock<std::shared_mutex>& lock);
  void GrantFinished(Player& p, const Periods& now);
  std::vector<BoardRow> RowsFrom(Connection& c, const RankIndex& index, Board board, int64_t period,
                                 int64_t firstRanking, int count, const Periods& now);
  void PruneFinished(const Periods& now);

  std::string path_;
  int lockFd_ = -1;
  std::unique_ptr<Connection> writer_;
  // Shared by reads, held alone by posts (which also change the indices).
  std::shared_mutex mutex_;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Connection>> readers_;
  int64_t nextSeq_ = 1;
  int64_t prunedBeforeDay_ = 0;
  std::map<std::pair<int, int64_t>, RankIndex> indices_;
  // Copies the log into the database off the request path, so that no post waits for it.
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool stopping_ = false;
  std::thread checkpointer_;
};

}  // namespace server

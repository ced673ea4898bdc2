// The embedded backend: one SQLite file in WAL mode, one transaction per request, every value
// bound as a parameter. The file is held exclusively, so one server owns it; that is what lets
// the board positions live in an in-memory index beside the tables.
#pragma once

#include <map>
#include <mutex>
#include <string>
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

  sqlite3_stmt* Prepare(const char* sql);
  std::optional<Player> FindPlayer(const std::string& playerId);
  Player EnsurePlayer(const std::string& playerId);
  void SavePlayer(const Player& p);
  std::optional<Entry> FindEntry(Board board, int64_t period, int64_t player);
  void WriteEntry(Board board, int64_t period, int64_t player, int64_t value,
                  std::vector<IndexChange>& changes);
  RankIndex& Index(Board board, int64_t period, const Periods& now);
  void GrantFinished(Player& p, const Periods& now);
  std::vector<BoardRow> RowsFrom(Board board, int64_t period, int64_t firstRanking, int count,
                                 const Periods& now);
  void PruneFinished(const Periods& now);

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
  int64_t nextSeq_ = 1;
  int64_t prunedBeforeDay_ = 0;
  std::map<std::pair<int, int64_t>, RankIndex> indices_;
  std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace server

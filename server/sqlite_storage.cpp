/*
 * Stores players and board entries in SQLite and answers ranking questions from RankIndex objects
 * that mirror the entries table. A post takes mutex_ alone, opens a write transaction, settles
 * rewards for finished periods, writes its rows, commits, and only then changes the indices. A
 * read borrows a pooled connection, holds mutex_ shared and finds positions in the index, then
 * fetches the matching rows by SQL. Both sides sort on the pair of negated value and sequence
 * number, so smaller pairs rank higher and, of equal values, the one written first wins. Index and
 * table must describe the same entries whenever mutex_ is free.
 */
#include "server/sqlite_storage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace server {

namespace {

// Finished boards are kept this long so that a player who comes back late still gets the reward.
constexpr int64_t kKeepDays = 8;
// Counted in weeks for the weekly board. In week 50, PruneFinished deletes weeks below 45 and
// keeps 45 to 50.
constexpr int64_t kKeepWeeks = 5;

// Runs at each start, so every statement must tolerate objects that already exist. The primary key
// of entries allows one row per player, board and period. The column nv holds the negated value,
// which lets entries_rank list the best first in plain ascending order: 500 with seq 7, 500 with
// seq 9 and 300 sort as (-500, 7), (-500, 9), (-300, ...).
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
  id INTEGER PRIMARY KEY,
  player_id TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL DEFAULT '',
  rating INTEGER NOT NULL DEFAULT 1000,
  multiplier INTEGER NOT NULL DEFAULT 0,
  items TEXT NOT NULL DEFAULT '',
  last_day INTEGER,
  last_week INTEGER,
  granted_day INTEGER,
  granted_week INTEGER,
  pending_daily TEXT NOT NULL DEFAULT '',
  pending_weekly TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS entries (
  board INTEGER NOT NULL,
  period INTEGER NOT NULL,
  player INTEGER NOT NULL REFERENCES players(id),
  value INTEGER NOT NULL,
  nv INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  PRIMARY KEY (board, period, player)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS entries_rank ON entries (board, period, nv, seq);
)sql";

// sqlite3_errmsg describes the latest failure on the connection, so call this before making
// another SQLite call on it.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// sqlite3_column_int64 turns NULL into 0, which is also a possible period number, so the type is
// tested first.
std::optional<int64_t> NullableInt(sqlite3_stmt* s, int col) {
  if (sqlite3_column_type(s, col) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_int64(s, col);
}

// The byte count is asked for after the text, so it measures the UTF-8 form just returned, and
// text with embedded zero bytes keeps its full length. NULL becomes an empty string.
std::string Text(sqlite3_stmt* s, int col) {
  const auto* t = sqlite3_column_text(s, col);
  return t ? std::string(reinterpret_cast<const char*>(t),
                         static_cast<size_t>(sqlite3_column_bytes(s, col)))
           : std::string();
}

}  // namespace

// One players row in memory: loaded, changed and saved whole within one write transaction. The
// defaults matter, because EnsurePlayer returns them for a new player without reading the row
// back, and SavePlayer then writes them over the column defaults.
struct SqliteStorage::Player {
  int64_t rowId = 0;
  std::string playerId;
  std::string name;
  int64_t rating = kStartRating;
  int64_t multiplier = 0;
  std::string items;
  // Empty means the player has not posted in such a period, or has not had one settled yet.
  std::optional<int64_t> lastDay, lastWeek, grantedDay, grantedWeek;
  std::string pendingDaily, pendingWeekly;
};

// A cached prepared statement, bound and stepped; reset when it goes out of scope.
class SqliteStorage::Statement {
 public:
  // The sqlite3_stmt belongs to the connection's cache, not to this object. Two live Statements
  // with the same SQL on one connection would share it and disturb each other, so the first must
  // go out of scope before the second is made.
  Statement(Connection& c, const char* sql) : db_(c.db), s_(c.Prepare(sql)) {}
  ~Statement() {
    // Resetting ends the statement's read, which would otherwise keep a snapshot open. Reset
    // leaves bound values in place, so they are cleared separately.
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Statement& Bind(int i, int64_t v) {
    Check(sqlite3_bind_int64(s_, i, v));
    return *this;
  }
  Statement& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the string may be changed or
    // destroyed before Step.
    Check(sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Bind(int i, const std::optional<int64_t>& v) {
    Check(v ? sqlite3_bind_int64(s_, i, *v) : sqlite3_bind_null(s_, i));
    return *this;
  }
  // True while a row is ready.
  bool Step() {
    // An INSERT, UPDATE or DELETE does all its work in the first step and returns false, so
    // callers that write can ignore the result.
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db_, "statement failed");
  }
  sqlite3_stmt* get() const { return s_; }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) Fail(db_, "binding failed");
  }
  sqlite3* db_;
  sqlite3_stmt* s_;
};

// BEGIN on creation, COMMIT on Commit, ROLLBACK when left without committing.
class SqliteStorage::Transaction {
 public:
  // BEGIN IMMEDIATE takes SQLite's write lock up front, so a transaction that reads first cannot
  // fail later when it turns to writing. If BEGIN fails the constructor throws and the destructor
  // does not run, so there is no stray ROLLBACK.
  Transaction(Connection& c, bool write) : db_(c.db) { Exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
  ~Transaction() {
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    Exec("COMMIT");
    // Set only after COMMIT succeeded; a failed COMMIT throws and leaves the rollback to the
    // destructor.
    done_ = true;
  }

 private:
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db_, sql);
  }
  sqlite3* db_;
  bool done_ = false;
};

// A reading connection borrowed from the pool for one request.
class SqliteStorage::ReadLease {
 public:
  // Takes the connection returned last, or opens a new one when the pool is empty, so the pool
  // grows to the largest number of reads that ran at once. The inner block frees readersMutex_
  // before Open, so opening a file does not hold up other readers.
  explicit ReadLease(SqliteStorage& owner) : owner_(owner) {
    {
      std::lock_guard lock(owner_.readersMutex_);
      if (!owner_.readers_.empty()) {
        c_ = std::move(owner_.readers_.back());
        owner_.readers_.pop_back();
      }
    }
    if (!c_) c_ = owner_.Open(false);
  }
  ~ReadLease() {
    std::lock_guard lock(owner_.readersMutex_);
    owner_.readers_.push_back(std::move(c_));
  }
  Connection& operator*() { return *c_; }

 private:
  SqliteStorage& owner_;
  std::unique_ptr<Connection> c_;
};

// Statements are finalized first because sqlite3_close refuses to close a connection that still
// has any.
SqliteStorage::Connection::~Connection() {
  for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// Returns the statement cached under the SQL text, compiling it on first use. It stays owned by
// the connection; callers must not finalize it.
sqlite3_stmt* SqliteStorage::Connection::Prepare(const char* sql) {
  auto it = statements.find(sql);
  if (it != statements.end()) return it->second;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
    Fail(db, "cannot prepare statement");
  statements.emplace(sql, s);
  return s;
}

// SQLITE_OPEN_NOMUTEX drops SQLite's own locking, so a connection may be used by one thread at a
// time: mutex_ ensures that for writer_, a ReadLease for readers, and the checkpoint thread has
// its own. Readers open the file read-only and cannot create it, so the writer must come first.
std::unique_ptr<SqliteStorage::Connection> SqliteStorage::Open(bool writer) {
  auto c = std::make_unique<Connection>();
  const int flags = (writer ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
                    SQLITE_OPEN_NOMUTEX;
  // SQLite may hand back a handle even when opening fails. It is already stored in c, so the
  // message can be read from it and the destructor closes it.
  if (sqlite3_open_v2(path_.c_str(), &c->db, flags, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open " + path_ + ": " +
                             (c->db ? sqlite3_errmsg(c->db) : "out of memory"));
  // A statement that meets another connection's lock waits up to 2000 ms before it fails as busy.
  sqlite3_busy_timeout(c->db, 2000);
  std::vector<const char*> pragmas{// A board read touches a hundred player rows: keep them close.
                                   "PRAGMA cache_size=-65536", "PRAGMA mmap_size=1073741824"};
  // With wal_autocheckpoint=0 no commit copies the log back into the database; the checkpoint
  // thread must do it, or the log would keep growing. synchronous=NORMAL in WAL mode does not sync
  // on each commit, so a power loss can drop the latest commits without corrupting the file.
  if (writer)
    pragmas.insert(pragmas.begin(), {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                                     "PRAGMA foreign_keys=ON", "PRAGMA wal_autocheckpoint=0"});
  for (const char* pragma : pragmas) {
    if (sqlite3_exec(c->db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot use " + path_ + " (" + pragma +
                               "): " + sqlite3_errmsg(c->db));
  }
  return c;
}

SqliteStorage::SqliteStorage(const std::string& path) : path_(path) {
  // One server per file: a second one would rank from an index that misses the first one's posts.
  const std::string lockPath = path + ".lock";
  // The lock is on the open descriptor, not on the file's existence: it vanishes when the process
  // ends, and a leftover .lock file does no harm. O_CLOEXEC keeps programs started from this
  // process from inheriting it, and LOCK_NB reports a second server at once instead of waiting.
  lockFd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd_ < 0) throw std::runtime_error("cannot create " + lockPath);
  if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    close(lockFd_);
    throw std::runtime_error(path + " is in use by another server");
  }
  // The destructor does not run when a constructor throws, so the catch block closes the database
  // and then releases the lock itself.
  try {
    writer_ = Open(true);
    char* err = nullptr;
    if (sqlite3_exec(writer_->db, kSchema, nullptr, nullptr, &err) != SQLITE_OK) {
      const std::string why = err ? err : "unknown error";
      sqlite3_free(err);
      throw std::runtime_error("cannot set up " + path + ": " + why);
    }
    // Numbering resumes above the highest stored number, so later posts still lose ties to earlier
    // ones after a restart. A highest seq of 41 gives 42; an empty table gives 1.
    Statement s(*writer_, "SELECT COALESCE(MAX(seq), 0) FROM entries");
    if (s.Step()) nextSeq_ = sqlite3_column_int64(s.get(), 0) + 1;
  } catch (...) {
    writer_.reset();
    close(lockFd_);
    throw;
  }
  // The thread owns a separate connection, so it runs beside posts without taking mutex_. A
  // passive checkpoint copies what it can without waiting for readers or writers; whatever is left
  // is picked up by a later round, which is why its result is not examined.
  checkpointer_ = std::thread([this, c = Open(true)] {
    std::unique_lock lock(checkpointMutex_);
    while (!stopping_) {
      // A spurious wake-up merely brings the next checkpoint forward.
      checkpointWake_.wait_for(lock, std::chrono::milliseconds(500));
      if (stopping_) break;
      lock.unlock();
      sqlite3_wal_checkpoint_v2(c->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      // The mutex is free during the copy, so a stop request may arrive while nobody is waiting.
      // Taking it again before the loop tests stopping_ catches that request without another 500
      // ms wait.
      lock.lock();
    }
  });
}

// No request may still be running. The thread is joined before the connections close, and the lock
// file is released last, so another server cannot get in while this one still has the database
// open.
SqliteStorage::~SqliteStorage() {
  {
    std::lock_guard lock(checkpointMutex_);
    stopping_ = true;
  }
  checkpointWake_.notify_all();
  checkpointer_.join();
  readers_.clear();
  writer_.reset();
  close(lockFd_);
}

// Result columns count from 0 and follow the order of the SELECT list, so a column added there
// must be matched below. Parameters count from 1.
std::optional<SqliteStorage::Player> SqliteStorage::FindPlayer(Connection& c,
                                                               const std::string& playerId) {
  Statement s(c,
              "SELECT id, name, rating, multiplier, items, last_day, last_week, granted_day, "
              "granted_week, pending_daily, pending_weekly FROM players WHERE player_id = ?1");
  s.Bind(1, playerId);
  if (!s.Step()) return std::nullopt;
  sqlite3_stmt* r = s.get();
  Player p;
  p.rowId = sqlite3_column_int64(r, 0);
  p.playerId = playerId;
  p.name = Text(r, 1);
  p.rating = sqlite3_column_int64(r, 2);
  p.multiplier = sqlite3_column_int64(r, 3);
  p.items = Text(r, 4);
  p.lastDay = NullableInt(r, 5);
  p.lastWeek = NullableInt(r, 6);
  p.grantedDay = NullableInt(r, 7);
  p.grantedWeek = NullableInt(r, 8);
  p.pendingDaily = Text(r, 9);
  p.pendingWeekly = Text(r, 10);
  return p;
}

// Needs mutex_ held alone and an open write transaction. The new row's id is read from the
// connection's last insert, which is reliable because no other thread can use writer_ meanwhile.
SqliteStorage::Player SqliteStorage::EnsurePlayer(const std::string& playerId) {
  if (auto p = FindPlayer(*writer_, playerId)) return *p;
  Statement s(*writer_, "INSERT INTO players (player_id) VALUES (?1)");
  s.Bind(1, playerId).Step();
  Player p;
  p.rowId = sqlite3_last_insert_rowid(writer_->db);
  p.playerId = playerId;
  return p;
}

// Overwrites every column but the id and player_id, so the Player must have been loaded in the
// same transaction, or newer values would be lost.
void SqliteStorage::SavePlayer(const Player& p) {
  Statement s(*writer_,
              "UPDATE players SET name = ?2, rating = ?3, multiplier = ?4, items = ?5, "
              "last_day = ?6, last_week = ?7, granted_day = ?8, granted_week = ?9, "
              "pending_daily = ?10, pending_weekly = ?11 WHERE id = ?1");
  s.Bind(1, p.rowId).Bind(2, p.name).Bind(3, p.rating).Bind(4, p.multiplier).Bind(5, p.items);
  s.Bind(6, p.lastDay).Bind(7, p.lastWeek).Bind(8, p.grantedDay).Bind(9, p.grantedWeek);
  s.Bind(10, p.pendingDaily).Bind(11, p.pendingWeekly).Step();
}

std::optional<SqliteStorage::Entry> SqliteStorage::FindEntry(Connection& c, Board board,
                                                             int64_t period, int64_t player) {
  Statement s(c, "SELECT value, seq FROM entries WHERE board = ?1 AND period = ?2 AND player = ?3");
  s.Bind(1, static_cast<int64_t>(board)).Bind(2, period).Bind(3, player);
  if (!s.Step()) return std::nullopt;
  return Entry{sqlite3_column_int64(s.get(), 0), sqlite3_column_int64(s.get(), 1)};
}

// Inserts or replaces the player's row and records the matching index change without applying it.
// Replacing 300 with seq 5 by 450 under seq 12 yields erase (-300, 5) and insert (-450, 12). The
// old row is read before the upsert because its key is gone afterwards. The index pointer is left
// null, and the caller must set it.
void SqliteStorage::WriteEntry(Board board, int64_t period, int64_t player, int64_t value,
                               std::vector<IndexChange>& changes) {
  const auto old = FindEntry(*writer_, board, period, player);
  // A rollback does not give the number back. Gaps are harmless, since only the order counts.
  const int64_t seq = nextSeq_++;
  Statement s(*writer_,
              "INSERT INTO entries (board, period, player, value, nv, seq) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (board, period, player) "
              "DO UPDATE SET value = excluded.value, nv = excluded.nv, seq = excluded.seq");
  s.Bind(1, static_cast<int64_t>(board)).Bind(2, period).Bind(3, player).Bind(4, value);
  s.Bind(5, -value).Bind(6, seq).Step();
  IndexChange change{nullptr, std::nullopt, {-value, seq}};
  if (old) change.erase = RankKey{-old->value, old->seq};
  changes.push_back(change);
}

// Loads through writer_, which also sees the open transaction's uncommitted rows. It must
// therefore be called before WriteEntry touches the same board period; otherwise the new row would
// be loaded here and inserted again after the commit.
RankIndex& SqliteStorage::Index(Board board, int64_t period, const Periods& now) {
  const auto key = std::make_pair(static_cast<int>(board), period);
  auto it = indices_.find(key);
  if (it != indices_.end()) return it->second;
  // Finished periods stay in memory only while their rewards may still be claimed soon.
  std::erase_if(indices_, [&](const auto& kv) {
    const auto b = static_cast<Board>(kv.first.first);
    const int64_t cur = PeriodOf(b, now);
    // On day 100, daily indices for day 98 and earlier are dropped while 99 and 100 stay. Boards
    // other than daily and weekly are kept.
    return (b == Board::Daily || b == Board::Weekly) && kv.first.second < cur - 1 &&
           kv.first != key;
  });
  RankIndex& index = indices_[key];
  Statement s(*writer_, "SELECT nv, seq FROM entries WHERE board = ?1 AND period = ?2");
  s.Bind(1, static_cast<int64_t>(board)).Bind(2, period);
  while (s.Step())
    index.Insert({sqlite3_column_int64(s.get(), 0), sqlite3_column_int64(s.get(), 1)});
  return index;
}

// The lock must be held on entry and is held again on return, but may be released in between, so
// nothing read under it earlier can be relied on. The reference is good only while the lock is
// held.
const RankIndex& SqliteStorage::ReadIndex(Board board, int64_t period, const Periods& now,
                                          std::shared_lock<std::shared_mutex>& lock) {
  const auto key = std::make_pair(static_cast<int>(board), period);
  if (auto it = indices_.find(key); it != indices_.end()) return it->second;
  // A shared lock cannot be turned into an exclusive one, so it is given up first. Another thread
  // may load the same index in the gap; Index looks again and then loads nothing.
  lock.unlock();
  {
    std::unique_lock writing(mutex_);
    Index(board, period, now);
  }
  lock.lock();
  // Only periods two or more behind the present are ever dropped, and reads ask for the present.
  return indices_.at(key);
}

// Settles the last day and week the player posted in, once they are over. Posts must call it
// before moving lastDay or lastWeek forward, or the finished period would be forgotten. It changes
// only p, so the caller has to save it.
void SqliteStorage::GrantFinished(Player& p, const Periods& now) {
  auto grant = [&](Board board, const std::optional<int64_t>& last, int64_t current,
                   std::optional<int64_t>& granted, std::string& pending) {
    // With last 99 and current 100, the first call goes on and sets granted to 99; the next one
    // stops here because 99 >= 99. A period still in progress stops here too.
    if (!last || *last >= current || (granted && *granted >= *last)) return;
    granted = *last;
    const auto entry = FindEntry(*writer_, board, *last, p.rowId);
    // The entry may have been pruned. The period is already marked as granted, so it is not looked
    // up again.
    if (!entry) return;
    RankIndex& index = Index(board, *last, now);
    const std::string reward =
        RewardFor(board == Board::Daily, index.RankOf({-entry->value, entry->seq}), index.Size());
    // There is room for one unclaimed reward per kind: a newer one replaces it, while a period
    // that earned nothing leaves it alone.
    if (!reward.empty()) pending = reward;
  };
  grant(Board::Daily, p.lastDay, now.day, p.grantedDay, p.pendingDaily);
  grant(Board::Weekly, p.lastWeek, now.week, p.grantedWeek, p.pendingWeekly);
}

// Does its work on the first post after a start and then once each time the day advances. On day
// 100 it deletes daily entries below 92, so someone who last played on day 92 can still be ranked.
void SqliteStorage::PruneFinished(const Periods& now) {
  if (prunedBeforeDay_ >= now.day - kKeepDays) return;
  Statement s(*writer_,
              "DELETE FROM entries WHERE (board = ?1 AND period < ?2) OR (board = ?3 AND period < "
              "?4)");
  s.Bind(1, static_cast<int64_t>(Board::Daily)).Bind(2, now.day - kKeepDays);
  s.Bind(3, static_cast<int64_t>(Board::Weekly)).Bind(4, now.week - kKeepWeeks).Step();
  prunedBeforeDay_ = now.day - kKeepDays;
}

void SqliteStorage::PostScore(const ScorePost& post, const Periods& now) {
  std::unique_lock lock(mutex_);
  Transaction t(*writer_, true);
  PruneFinished(now);
  Player p = EnsurePlayer(post.playerId);
  GrantFinished(p, now);
  p.multiplier = post.multiplier;
  p.items = post.itemsList;
  p.lastDay = now.day;
  std::vector<IndexChange> changes;
  // The overall board never ends and uses the fixed period 0.
  for (const auto& [board, period] : {std::pair{Board::Daily, now.day}, {Board::Overall, 0L}}) {
    RankIndex& index = Index(board, period, now);
    const auto old = FindEntry(*writer_, board, period, p.rowId);
    // An equal score is skipped too, so the older entry keeps its seq and its place among ties.
    // Multiplier, items and lastDay are saved regardless.
    if (old && old->value >= post.score) continue;
    WriteEntry(board, period, p.rowId, post.score, changes);
    // The pointer survives the next Index call: std::map does not move its elements, and the
    // current period is not among those dropped.
    changes.back().index = &index;
  }
  SavePlayer(p);
  t.Commit();
  // Applied only after the commit, so a failed transaction leaves the indices matching the tables.
  // mutex_ is still held, so no reader sees the new rows with the old positions.
  for (const auto& c : changes) {
    if (c.erase) c.index->Erase(*c.erase);
    c.index->Insert(c.insert);
  }
}

// Follows the same order of steps as PostScore, but writes without comparing: both boards take the
// rating after this win, and each win gets a new seq, so among equal ratings the one reached first
// ranks higher.
void SqliteStorage::PostDuelWin(const DuelWinPost& post, const Periods& now) {
  std::unique_lock lock(mutex_);
  Transaction t(*writer_, true);
  PruneFinished(now);
  Player p = EnsurePlayer(post.playerId);
  GrantFinished(p, now);
  p.rating += kDuelWinRatingStep;
  p.multiplier = post.multiplier;
  p.items = post.itemsList;
  p.lastWeek = now.week;
  std::vector<IndexChange> changes;
  for (const auto& [board, period] : {std::pair{Board::Weekly, now.week}, {Board::Duels, 0L}}) {
    RankIndex& index = Index(board, period, now);
    WriteEntry(board, period, p.rowId, p.rating, changes);
    changes.back().index = &index;
  }
  SavePlayer(p);
  t.Commit();
  for (const auto& c : changes) {
    if (c.erase) c.index->Erase(*c.erase);
    c.index->Insert(c.insert);
  }
}

// Creates the player if unknown, so a name can arrive before any score. Names are not part of the
// ranking key, so no index changes.
void SqliteStorage::SetName(const std::string& playerId, const std::string& name) {
  std::unique_lock lock(mutex_);
  Transaction t(*writer_, true);
  Player p = EnsurePlayer(playerId);
  p.name = name;
  SavePlayer(p);
  t.Commit();
}

// Takes the exclusive lock and a write transaction although it answers a query, because it may
// grant rewards and empties the pending ones.
PlayerSummary SqliteStorage::TakePlayerData(const std::string& playerId, const Periods& now) {
  std::unique_lock lock(mutex_);
  Transaction t(*writer_, true);
  PlayerSummary out;
  auto p = FindPlayer(*writer_, playerId);
  // An unknown player gets the default summary, and no row is created.
  if (!p) {
    t.Commit();
    return out;
  }
  GrantFinished(*p, now);
  out.rating = p->rating;
  // The emptied fields are committed before the rewards are returned. If saving or committing
  // fails, the exception leaves them stored for a later call.
  out.dailyReward = std::exchange(p->pendingDaily, {});
  out.weeklyReward = std::exchange(p->pendingWeekly, {});
  if (const auto e = FindEntry(*writer_, Board::Daily, now.day, p->rowId))
    out.dailyHighScore = e->value;
  SavePlayer(*p);
  t.Commit();
  return out;
}

// Finds the key at firstRanking in the index and lets SQL read on from there, so deep pages need
// no skipping over earlier rows. The index and the connection's view must agree, or the ranking
// numbers would not fit the rows. A position without an entry, or a count of 0 or less, gives an
// empty list.
std::vector<BoardRow> SqliteStorage::RowsFrom(Connection& c, const RankIndex& index, Board board,
                                              int64_t period, int64_t firstRanking, int count,
                                              const Periods& now) {
  std::vector<BoardRow> rows;
  const auto start = index.At(firstRanking);
  if (!start || count <= 0) return rows;
  Statement s(c,
              "SELECT p.player_id, p.name, e.value, p.rating, p.items, p.multiplier, p.last_week "
              "FROM entries e JOIN players p ON p.id = e.player "
              "WHERE e.board = ?1 AND e.period = ?2 AND (e.nv, e.seq) >= (?3, ?4) "
              "ORDER BY e.nv, e.seq LIMIT ?5");
  s.Bind(1, static_cast<int64_t>(board)).Bind(2, period).Bind(3, start->first);
  s.Bind(4, start->second).Bind(5, static_cast<int64_t>(count));
  while (s.Step()) {
    sqlite3_stmt* r = s.get();
    BoardRow row;
    row.playerId = Text(r, 0);
    row.playerName = Text(r, 1);
    row.value = sqlite3_column_int64(r, 2);
    row.rating = sqlite3_column_int64(r, 3);
    row.itemsList = Text(r, 4);
    row.multiplier = sqlite3_column_int64(r, 5);
    // The size is taken before the row is added: starting at 41, the rows get 41, 42 and 43.
    row.ranking = firstRanking + static_cast<int64_t>(rows.size());
    // A NULL last_week becomes an empty optional, which equals no number, so the result is false.
    row.playedDuelThisWeek = NullableInt(r, 6) == now.week;
    rows.push_back(std::move(row));
  }
  return rows;
}

// The lease is taken before the lock, so opening a connection does not delay posts. On leaving,
// the transaction ends first, then the lock, and the connection returns to the pool last.
BoardPage SqliteStorage::ReadAround(Board board, const std::string& playerId, const Periods& now) {
  ReadLease c(*this);
  std::shared_lock lock(mutex_);
  const int64_t period = PeriodOf(board, now);
  const RankIndex& index = ReadIndex(board, period, now, lock);
  // Begun while the shared lock is held: no post can commit until the read is over, so the rows
  // seen here match the index.
  Transaction t(*c, false);
  BoardPage page;
  page.totalCount = index.Size();
  // Stays 1, the top of the board, when the player is unknown or has no entry in this period.
  int64_t first = 1;
  if (const auto p = FindPlayer(*c, playerId)) {
    if (const auto e = FindEntry(*c, board, period, p->rowId))
      first = WindowStart(index.RankOf({-e->value, e->seq}), page.totalCount);
  }
  page.rows = RowsFrom(*c, index, board, period, first, kBoardRows, now);
  t.Commit();
  return page;
}

// Unlike ReadAround it takes the position from the caller; past the end, rows is empty but
// totalCount is still filled in.
BoardPage SqliteStorage::ReadPage(Board board, int64_t firstRanking, int count,
                                  const Periods& now) {
  ReadLease c(*this);
  std::shared_lock lock(mutex_);
  const int64_t period = PeriodOf(board, now);
  const RankIndex& index = ReadIndex(board, period, now, lock);
  Transaction t(*c, false);
  BoardPage page;
  page.totalCount = index.Size();
  page.rows = RowsFrom(*c, index, board, period, firstRanking, count, now);
  t.Commit();
  return page;
}

// Empty when the player is unknown or has no entry in the current period. The database supplies
// only the player's key; the position is worked out in memory.
std::optional<int64_t> SqliteStorage::RankOf(Board board, const std::string& playerId,
                                             const Periods& now) {
  ReadLease c(*this);
  std::shared_lock lock(mutex_);
  const int64_t period = PeriodOf(board, now);
  const RankIndex& index = ReadIndex(board, period, now, lock);
  Transaction t(*c, false);
  std::optional<int64_t> rank;
  if (const auto p = FindPlayer(*c, playerId)) {
    if (const auto e = FindEntry(*c, board, period, p->rowId))
      rank = index.RankOf({-e->value, e->seq});
  }
  t.Commit();
  return rank;
}

}  // namespace server

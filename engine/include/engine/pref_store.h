#pragma once
// The persistent preference store: int, string and bool values by key, with defaults. Reads come
// from memory; every Set is one committed SQLite statement (WAL), so a process killed at any
// moment keeps every value whose Set returned.
//
// Schema (other tools read it; keep it stable):
//   CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,
//                       type TEXT NOT NULL CHECK (type IN ('int','string','bool')),
//                       value NOT NULL)
// Bools are stored as 0/1 integers. A read of a key stored with another type gives the default
// (one log line per key). A row whose value the game cannot hold (an int beyond 32 bits, a real,
// a text where a number belongs) or whose type is outside the schema is logged once when the
// store opens and reads as absent; its stored text stays until the key is written again.
//
// Opening: a file SQLite reports as damaged (not a database, corrupt, failing its check) is
// renamed aside with a timestamp (never deleted) and a new store started. A sound file that
// cannot be written now (a full disk, permissions, a lock held elsewhere, I/O errors) is read as
// far as it can be, left exactly as it was, and the session keeps its progress in memory only.
//
// A write that fails later (a full disk, an I/O error, a lock held past the busy timeout) writes
// one log line and answers false; the value stays in memory for the rest of the session, so the
// game plays on, but it is not reported as saved.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

class PrefStore {
 public:
  // A store that lives in memory only (tests, or when no file can be used).
  static std::unique_ptr<PrefStore> InMemory();
  // Opens (or creates) the store file as described above; each outcome other than a plain open
  // writes one log line. `vfs` names a registered SQLite VFS to use in place of the default one
  // (tests inject faults this way); the game leaves it empty.
  static std::unique_ptr<PrefStore> OpenFile(const std::string& path, Log& log,
                                             const std::string& vfs = {});

  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;
  ~PrefStore();

  int GetInt(std::string_view key, int fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  bool GetBool(std::string_view key, bool fallback = false) const;
  bool HasKey(std::string_view key) const;

  // Each answers whether the change reached the file: false in memory, when the store could
  // only be read, or when the write failed. Inside Atomically a true answer means the change is
  // queued; the commit's answer is Atomically's.
  bool SetInt(std::string_view key, int value);
  bool SetString(std::string_view key, std::string_view value);
  bool SetBool(std::string_view key, bool value);
  bool DeleteKey(std::string_view key);

  // The keys that start with `prefix`, in key order.
  std::vector<std::string> KeysWithPrefix(std::string_view prefix) const;
  // Every readable value as text, one "key\ttype\tvalue" line per key in key order: two stores
  // with the same contents give the same text.
  std::string Contents() const;
  // Runs `writes` (Sets and deletes) as one commit: a process killed meanwhile keeps all of them
  // or none. Nested calls join the outer one. Answers whether all of them were committed: after
  // the first failure inside, the rest stay in memory only and the commit is undone, with one
  // log line in all.
  bool Atomically(const std::function<void()>& writes);

  // Tells `journal` of every write as text lines: "> " and the change just before it goes to the
  // file, "= " and the change once it is committed (a joint save's "=" lines come together,
  // after its commit; a failed write has none). The change is "key\ttype\tvalue" as Contents()
  // gives it, or "key\tdeleted", with backslash, tab and newline written \\, \t and \n. A
  // process killed at any moment leaves every "=" change in the file, or a change whose ">" line
  // came after it. For tests that check what was reported saved; empty to stop.
  using Journal = std::function<void(std::string_view lines)>;
  void SetJournal(Journal journal) { journal_ = std::move(journal); }

  const std::string& path() const { return path_; }  // empty for InMemory()
  // Whether Sets reach the file (false in memory, or when the file could only be read).
  bool persistent() const { return upsert_ != nullptr; }

 private:
  struct IntValue {
    int v;
  };
  struct BoolValue {
    bool v;
  };
  struct Unreadable {};  // a stored row the game cannot hold; reads give the default
  using Value = std::variant<IntValue, std::string, BoolValue, Unreadable>;
  struct Failure {
    int code = 0;  // SQLite's primary result code
    std::string message;
    bool damaged = false;  // the file itself is not a sound database
  };

  PrefStore() = default;
  bool OpenDatabase(const std::string& path, const std::string& vfs, Failure* failure);
  // Reads what a store that cannot be opened for writing still lets us read, without locks or
  // changes to the file; false when nothing could be read.
  bool ReadOnly(const std::string& path, std::string* error);
  bool LoadRows(sqlite3* db, std::string* error);
  void CloseDatabase();
  bool Write(std::string_view key, Value value);
  // Runs a bound write statement; false, with one log line, when it fails.
  bool Step(sqlite3_stmt* statement, const char* what, std::string_view key);
  template <class T>
  const T* Find(std::string_view key, const char* type) const;
  // The journal's text of a change; `value` null for a delete.
  static std::string JournalChange(std::string_view key, const Value* value);
  void JournalBegin(const std::string& change);
  void JournalDone(const std::string& change);

  std::map<std::string, Value, std::less<>> values_;
  mutable std::set<std::string, std::less<>> mistyped_;  // keys already logged as read wrongly
  std::string path_;
  Log* log_ = nullptr;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  int batchDepth_ = 0;
  bool batchFailed_ = false;  // a write of the current Atomically failed; the rest skip the file
  Journal journal_;
  std::string batchJournal_;  // the "=" lines of the current Atomically, told after its commit
};

}  // namespace engine

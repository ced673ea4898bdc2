#pragma once
// The persistent preference store: int, string and bool values by key, with defaults. Reads come
// from memory; every Set is one committed SQLite statement (WAL), so a process killed at any
// moment keeps every value whose Set returned.
//
// Schema (other tools read it; keep it stable):
//   CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,
//                       type TEXT NOT NULL CHECK (type IN ('int','string','bool')),
//                       value NOT NULL)
// Bools are stored as 0/1 integers. A read of a key stored with another type gives the default.

#include <functional>
#include <map>
#include <memory>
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
  // Opens (or creates) the store file. A file that cannot be opened or read is renamed aside
  // with a timestamp (never deleted), logged, and a new store is started in its place.
  static std::unique_ptr<PrefStore> OpenFile(const std::string& path, Log& log);

  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;
  ~PrefStore();

  int GetInt(std::string_view key, int fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  bool GetBool(std::string_view key, bool fallback = false) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void SetBool(std::string_view key, bool value);
  void DeleteKey(std::string_view key);

  // The keys that start with `prefix`, in key order.
  std::vector<std::string> KeysWithPrefix(std::string_view prefix) const;
  // Runs `writes` (Sets and deletes) as one commit: a process killed meanwhile keeps all of them
  // or none. Nested calls join the outer one.
  void Atomically(const std::function<void()>& writes);

  const std::string& path() const { return path_; }  // empty for an in-memory store

 private:
  struct IntValue {
    int v;
  };
  struct BoolValue {
    bool v;
  };
  using Value = std::variant<IntValue, std::string, BoolValue>;

  PrefStore() = default;
  bool OpenDatabase(const std::string& path, std::string* error);
  void CloseDatabase();
  void Write(std::string_view key, const Value& value);

  std::map<std::string, Value, std::less<>> values_;
  std::string path_;
  Log* log_ = nullptr;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  int batchDepth_ = 0;
};

}  // namespace engine

#include "engine/pref_store.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/log.h"

namespace engine {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int','string','bool')), value NOT NULL)";

std::string Timestamp() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Moves the store and its journal files aside; returns the new name of the main file.
std::string MoveAside(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string base = path + ".unreadable-" + Timestamp();
  std::string target = base;
  for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, target + suffix, ignored);
  }
  return ec ? std::string() : target;
}

}  // namespace

std::unique_ptr<PrefStore> PrefStore::InMemory() {
  return std::unique_ptr<PrefStore>(new PrefStore());
}

std::unique_ptr<PrefStore> PrefStore::OpenFile(const std::string& path, Log& log) {
  std::unique_ptr<PrefStore> store(new PrefStore());
  store->log_ = &log;
  std::string error;
  if (store->OpenDatabase(path, &error)) return store;
  store->CloseDatabase();
  store->values_.clear();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    std::string aside = MoveAside(path);
    if (aside.empty()) {
      // Never overwrite a store we could not move: keep playing from memory instead.
      log.Write("Save store " + path + " cannot be read (" + error +
                ") nor moved aside; progress of this session is kept in memory only");
      return store;
    }
    log.Write("Save store " + path + " cannot be read (" + error + "); moved aside to " + aside +
              " and a new one started");
  }
  std::string again;
  if (!store->OpenDatabase(path, &again)) {
    store->CloseDatabase();
    store->values_.clear();
    log.Write("Save store " + path + " cannot be created (" + again +
              "); progress of this session is kept in memory only");
  }
  return store;
}

PrefStore::~PrefStore() {
  CloseDatabase();
}

bool PrefStore::OpenDatabase(const std::string& path, std::string* error) {
  auto fail = [&](const char* what) {
    *error = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    return false;
  };
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    return fail("open");
  sqlite3_busy_timeout(db_, 2000);
  if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("journal mode");
  // In WAL mode NORMAL keeps every commit across a crash of the process (not of the machine),
  // without an fsync per Set.
  if (sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("synchronous");
  if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("schema");
  {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
      return fail("check");
    bool ok = sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!ok) {
      *error = "integrity check failed";
      return false;
    }
  }
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr) !=
      SQLITE_OK)
    return fail("read");
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    const char* type = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    if (!key || !type) continue;
    std::string t(type);
    if (t == "int") {
      sqlite3_int64 v = sqlite3_column_int64(select, 2);
      values_[key] = IntValue{static_cast<int>(v)};
    } else if (t == "bool") {
      values_[key] = BoolValue{sqlite3_column_int64(select, 2) != 0};
    } else {
      const unsigned char* s = sqlite3_column_text(select, 2);
      values_[key] = std::string(s ? reinterpret_cast<const char*>(s) : "");
    }
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return fail("read");
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = "
                         "excluded.value",
                         -1, &upsert_, nullptr) != SQLITE_OK)
    return fail("prepare");
  if (sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &delete_, nullptr) !=
      SQLITE_OK)
    return fail("prepare");
  path_ = path;
  return true;
}

void PrefStore::CloseDatabase() {
  if (upsert_) sqlite3_finalize(upsert_);
  if (delete_) sqlite3_finalize(delete_);
  upsert_ = delete_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

int PrefStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<IntValue>(&it->second)) return v->v;
  return fallback;
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(fallback);
}

bool PrefStore::GetBool(std::string_view key, bool fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<BoolValue>(&it->second)) return v->v;
  return fallback;
}

bool PrefStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PrefStore::SetInt(std::string_view key, int value) {
  Write(key, IntValue{value});
}
void PrefStore::SetString(std::string_view key, std::string_view value) {
  Write(key, std::string(value));
}
void PrefStore::SetBool(std::string_view key, bool value) {
  Write(key, BoolValue{value});
}

void PrefStore::Write(std::string_view key, const Value& value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
  if (!upsert_) return;
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (auto* i = std::get_if<IntValue>(&value)) {
    sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int64(upsert_, 3, i->v);
  } else if (auto* b = std::get_if<BoolValue>(&value)) {
    sqlite3_bind_text(upsert_, 2, "bool", -1, SQLITE_STATIC);
    sqlite3_bind_int64(upsert_, 3, b->v ? 1 : 0);
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text(upsert_, 2, "string", -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  if (sqlite3_step(upsert_) != SQLITE_DONE && log_)
    log_->Write("Save store " + path_ + ": cannot save " + std::string(key) + ": " +
                sqlite3_errmsg(db_));
  sqlite3_reset(upsert_);
}

void PrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  if (!delete_) return;
  sqlite3_reset(delete_);
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(delete_) != SQLITE_DONE && log_)
    log_->Write("Save store " + path_ + ": cannot delete " + std::string(key) + ": " +
                sqlite3_errmsg(db_));
  sqlite3_reset(delete_);
}

std::vector<std::string> PrefStore::KeysWithPrefix(std::string_view prefix) const {
  std::vector<std::string> keys;
  for (auto it = values_.lower_bound(prefix);
       it != values_.end() && std::string_view(it->first).substr(0, prefix.size()) == prefix; ++it)
    keys.push_back(it->first);
  return keys;
}

void PrefStore::Atomically(const std::function<void()>& writes) {
  if (!db_ || batchDepth_ > 0) {
    ++batchDepth_;
    writes();
    --batchDepth_;
    return;
  }
  const bool began = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!began && log_)
    log_->Write("Save store " + path_ + ": cannot start a joint save: " + sqlite3_errmsg(db_));
  ++batchDepth_;
  writes();
  --batchDepth_;
  if (began && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    if (log_) log_->Write("Save store " + path_ + ": cannot commit: " + sqlite3_errmsg(db_));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

}  // namespace engine

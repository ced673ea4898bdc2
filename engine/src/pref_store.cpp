#include "engine/pref_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

std::unique_ptr<PrefStore> PrefStore::OpenFile(const std::string& path, Log& log,
                                               const std::string& vfs) {
  std::unique_ptr<PrefStore> store(new PrefStore());
  store->log_ = &log;
  store->path_ = path;
  std::error_code ec;
  const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
  Failure failure;
  if (store->OpenDatabase(path, vfs, &failure)) return store;
  store->CloseDatabase();
  store->values_.clear();
  if (existed && !failure.damaged) {
    // Sound but not writable now: nothing may be moved or rewritten, or the progress in it
    // would be lost once the disk, the permissions or the lock are back to normal.
    std::string readError;
    if (store->ReadOnly(path, &readError))
      log.Write("Save store " + path + " cannot be written (" + failure.message +
                "); it was read and left as it is, and progress of this session will not be saved");
    else
      log.Write("Save store " + path + " cannot be opened (" + failure.message + "; " + readError +
                "); it is left as it is, and this session plays without it and will not save");
    return store;
  }
  if (existed) {
    std::string aside = MoveAside(path);
    if (aside.empty()) {
      // Never overwrite a store we could not move: keep playing from memory instead.
      log.Write("Save store " + path + " is damaged (" + failure.message +
                ") and cannot be moved aside; progress of this session will not be saved");
      return store;
    }
    log.Write("Save store " + path + " is damaged (" + failure.message + "); moved aside to " +
              aside + " and a new one started");
  }
  Failure again;
  if (!store->OpenDatabase(path, vfs, &again)) {
    store->CloseDatabase();
    store->values_.clear();
    log.Write("Save store " + path + " cannot be created (" + again.message +
              "); progress of this session will not be saved");
  }
  return store;
}

PrefStore::~PrefStore() {
  CloseDatabase();
}

bool PrefStore::OpenDatabase(const std::string& path, const std::string& vfs, Failure* failure) {
  auto fail = [&](const char* what) {
    failure->code = db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM;
    failure->message = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    // SQLite's "disk I/O error" hides whether the disk is full or the folder read-only.
    if (const int system = db_ ? sqlite3_system_errno(db_) : 0;
        system != 0 && (failure->code == SQLITE_IOERR || failure->code == SQLITE_FULL))
      failure->message += std::string(" (") + std::strerror(system) + ")";
    failure->damaged = failure->code == SQLITE_CORRUPT || failure->code == SQLITE_NOTADB;
    return false;
  };
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      vfs.empty() ? nullptr : vfs.c_str()) != SQLITE_OK)
    return fail("open");
  sqlite3_busy_timeout(db_, 2000);
  if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("journal mode");
  // In WAL mode NORMAL keeps every commit across a crash of the process (not of the machine),
  // without an fsync per Set.
  if (sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("synchronous");
  // The store is a few pages and each save commits a page or two: folding the log back into
  // the file every 100 commits keeps the log near 400 KB all session, where SQLite's default
  // lets it reach 4 MB (hours of play) before the first fold.
  if (sqlite3_exec(db_, "PRAGMA wal_autocheckpoint=100", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("checkpoint interval");
  if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("schema");
  {
    // A row that breaks the table's own rules (a type outside the schema, a null) is a bad row,
    // skipped when reading; anything else the check reports is damage to the file.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
      return fail("check");
    std::string damage;
    int rc;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(check, 0);
      std::string line = text ? reinterpret_cast<const char*>(text) : "";
      if (line == "ok" || line.rfind("CHECK constraint failed", 0) == 0 ||
          line.rfind("NULL value in", 0) == 0)
        continue;
      if (damage.empty()) damage = line;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return fail("check");
    if (!damage.empty()) {
      failure->code = SQLITE_CORRUPT;
      failure->message = "integrity check failed: " + damage;
      failure->damaged = true;
      return false;
    }
  }
  std::string readError;
  if (!LoadRows(db_, &readError)) return fail("read");
  // The store binds only its own three type names, so the table's check on the type can never
  // fail for its writes; evaluated, it builds two temporary tables on every Set (the check and
  // the update of an existing key), which cost more than the rest of a Set's work. Other
  // connections to the file still check, and the check at opening above still reports bad rows.
  if (sqlite3_exec(db_, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr) !=
      SQLITE_OK)
    return fail("check setting");
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = "
                         "excluded.value",
                         -1, &upsert_, nullptr) != SQLITE_OK)
    return fail("prepare");
  if (sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &delete_, nullptr) !=
      SQLITE_OK)
    return fail("prepare");
  return true;
}

namespace {

// A stored value as the log shows it.
std::string Describe(sqlite3_stmt* row, int column) {
  switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
      return "null";
    case SQLITE_BLOB:
      return "a blob of " + std::to_string(sqlite3_column_bytes(row, column)) + " bytes";
    case SQLITE_TEXT: {
      const unsigned char* text = sqlite3_column_text(row, column);
      std::string shown(reinterpret_cast<const char*>(text),
                        static_cast<size_t>(std::min(sqlite3_column_bytes(row, column), 40)));
      return "the text '" + shown + "'";
    }
    default: {
      const unsigned char* text = sqlite3_column_text(row, column);
      return text ? reinterpret_cast<const char*>(text) : "?";
    }
  }
}

}  // namespace

bool PrefStore::LoadRows(sqlite3* db, std::string* error) {
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select, nullptr) !=
      SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    return false;
  }
  auto bad = [&](const std::string& key, const std::string& why) {
    if (log_) log_->Write("Save store " + path_ + ": \"" + key + "\" " + why);
  };
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const unsigned char* keyText = sqlite3_column_text(select, 0);
    const unsigned char* typeText = sqlite3_column_text(select, 1);
    if (!keyText) {
      if (log_) log_->Write("Save store " + path_ + ": a row without a key is skipped");
      continue;
    }
    std::string key(reinterpret_cast<const char*>(keyText),
                    static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    const std::string type = typeText ? reinterpret_cast<const char*>(typeText) : "";
    const int storage = sqlite3_column_type(select, 2);
    if (type == "int") {
      const sqlite3_int64 v = sqlite3_column_int64(select, 2);
      if (storage == SQLITE_INTEGER && v >= INT32_MIN && v <= INT32_MAX) {
        values_[key] = IntValue{static_cast<int>(v)};
        continue;
      }
      bad(key, "holds " + Describe(select, 2) +
                   ", not a whole number of 32 bits; it is read as its default");
    } else if (type == "bool") {
      const sqlite3_int64 v = sqlite3_column_int64(select, 2);
      if (storage == SQLITE_INTEGER && (v == 0 || v == 1)) {
        values_[key] = BoolValue{v != 0};
        continue;
      }
      bad(key, "holds " + Describe(select, 2) + ", not 0 or 1; it is read as its default");
    } else if (type == "string") {
      if (storage != SQLITE_NULL && storage != SQLITE_BLOB) {
        const unsigned char* text = sqlite3_column_text(select, 2);
        values_[key] = std::string(reinterpret_cast<const char*>(text),
                                   static_cast<size_t>(sqlite3_column_bytes(select, 2)));
        continue;
      }
      bad(key, "holds " + Describe(select, 2) + ", not a text; it is read as its default");
    } else {
      bad(key, "has the type '" + type + "', which the store does not know; it is read as absent");
    }
    values_[key] = Unreadable{};
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) {
    *error = sqlite3_errmsg(db);
    return false;
  }
  return true;
}

bool PrefStore::ReadOnly(const std::string& path, std::string* error) {
  // First as a plain reader (which sees commits still in the write-ahead log), then as a file
  // that cannot change, which needs no lock and no side files: that is what a read-only folder,
  // a full disk or a lock held elsewhere still allow.
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  uri += "?immutable=1";
  for (const std::string& name : {path, uri}) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READONLY | (name == uri ? SQLITE_OPEN_URI : 0);
    bool ok = sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK;
    if (ok) {
      sqlite3_busy_timeout(db, 100);
      values_.clear();
      ok = LoadRows(db, error);
    } else {
      *error = db ? sqlite3_errmsg(db) : "out of memory";
    }
    sqlite3_close(db);
    if (ok) return true;
  }
  values_.clear();
  return false;
}

void PrefStore::CloseDatabase() {
  if (upsert_) sqlite3_finalize(upsert_);
  if (delete_) sqlite3_finalize(delete_);
  upsert_ = delete_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

template <class T>
const T* PrefStore::Find(std::string_view key, const char* type) const {
  auto it = values_.find(key);
  if (it == values_.end() || std::holds_alternative<Unreadable>(it->second)) return nullptr;
  if (auto* v = std::get_if<T>(&it->second)) return v;
  if (log_ && mistyped_.emplace(key).second)
    log_->Write("Save store " + path_ + ": \"" + std::string(key) + "\" is not saved as " + type +
                "; it is read as its default");
  return nullptr;
}

int PrefStore::GetInt(std::string_view key, int fallback) const {
  const IntValue* v = Find<IntValue>(key, "a whole number");
  return v ? v->v : fallback;
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
  const std::string* v = Find<std::string>(key, "a text");
  return v ? *v : std::string(fallback);
}

bool PrefStore::GetBool(std::string_view key, bool fallback) const {
  const BoolValue* v = Find<BoolValue>(key, "a bool");
  return v ? v->v : fallback;
}

bool PrefStore::HasKey(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() && !std::holds_alternative<Unreadable>(it->second);
}

bool PrefStore::SetInt(std::string_view key, int value) {
  return Write(key, IntValue{value});
}
bool PrefStore::SetString(std::string_view key, std::string_view value) {
  return Write(key, std::string(value));
}
bool PrefStore::SetBool(std::string_view key, bool value) {
  return Write(key, BoolValue{value});
}

bool PrefStore::Step(sqlite3_stmt* statement, const char* what, std::string_view key) {
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  if (!done && log_)
    log_->Write("Save store " + path_ + ": cannot " + what + " " + std::string(key) +
                (batchDepth_ > 0 ? " nor the changes saved with it" : "") + " (" +
                sqlite3_errmsg(db_) + "); it is kept for this session only");
  sqlite3_reset(statement);
  // The bindings point into the caller's key and the stored value; none may outlive the call.
  sqlite3_clear_bindings(statement);
  if (!done && batchDepth_ > 0) batchFailed_ = true;
  return done;
}

std::string PrefStore::JournalChange(std::string_view key, const Value* value) {
  auto escaped = [](std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
      if (c == '\\')
        out += "\\\\";
      else if (c == '\t')
        out += "\\t";
      else if (c == '\n')
        out += "\\n";
      else
        out += c;
    }
    return out;
  };
  std::string change = escaped(key);
  if (!value)
    change += "\tdeleted";
  else if (const auto* i = std::get_if<IntValue>(value))
    change += "\tint\t" + std::to_string(i->v);
  else if (const auto* b = std::get_if<BoolValue>(value))
    change += std::string("\tbool\t") + (b->v ? "1" : "0");
  else if (const auto* t = std::get_if<std::string>(value))
    change += "\tstring\t" + escaped(*t);
  return change;
}

void PrefStore::JournalBegin(const std::string& change) {
  journal_("> " + change + "\n");
}

void PrefStore::JournalDone(const std::string& change) {
  if (batchDepth_ > 0)
    batchJournal_ += "= " + change + "\n";
  else
    journal_("= " + change + "\n");
}

bool PrefStore::Write(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end())
    it = values_.emplace(std::string(key), std::move(value)).first;
  else
    it->second = std::move(value);
  if (!mistyped_.empty())
    if (auto seen = mistyped_.find(key); seen != mistyped_.end()) mistyped_.erase(seen);
  if (!upsert_ || batchFailed_) return false;
  // Both texts stay put until Step returns (the key is the caller's, the value the map's), so
  // SQLite need not copy them.
  const Value& stored = it->second;
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (auto* i = std::get_if<IntValue>(&stored)) {
    sqlite3_bind_text(upsert_, 2, "int", 3, SQLITE_STATIC);
    sqlite3_bind_int64(upsert_, 3, i->v);
  } else if (auto* b = std::get_if<BoolValue>(&stored)) {
    sqlite3_bind_text(upsert_, 2, "bool", 4, SQLITE_STATIC);
    sqlite3_bind_int64(upsert_, 3, b->v ? 1 : 0);
  } else {
    const std::string& s = std::get<std::string>(stored);
    sqlite3_bind_text(upsert_, 2, "string", 6, SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  if (!journal_) return Step(upsert_, "save", key);
  const std::string change = JournalChange(key, &stored);
  JournalBegin(change);
  const bool saved = Step(upsert_, "save", key);
  if (saved) JournalDone(change);
  return saved;
}

bool PrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  if (!delete_ || batchFailed_) return false;
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (!journal_) return Step(delete_, "delete", key);
  const std::string change = JournalChange(key, nullptr);
  JournalBegin(change);
  const bool deleted = Step(delete_, "delete", key);
  if (deleted) JournalDone(change);
  return deleted;
}

std::vector<std::string> PrefStore::KeysWithPrefix(std::string_view prefix) const {
  std::vector<std::string> keys;
  for (auto it = values_.lower_bound(prefix);
       it != values_.end() && std::string_view(it->first).substr(0, prefix.size()) == prefix; ++it)
    if (!std::holds_alternative<Unreadable>(it->second)) keys.push_back(it->first);
  return keys;
}

std::string PrefStore::Contents() const {
  std::string text;
  for (const auto& [key, value] : values_) {
    if (const auto* i = std::get_if<IntValue>(&value))
      text += key + "\tint\t" + std::to_string(i->v) + "\n";
    else if (const auto* t = std::get_if<std::string>(&value))
      text += key + "\tstring\t" + *t + "\n";
    else if (const auto* b = std::get_if<BoolValue>(&value))
      text += key + "\tbool\t" + (b->v ? "1" : "0") + "\n";
  }
  return text;
}

bool PrefStore::Atomically(const std::function<void()>& writes) {
  if (!db_ || batchDepth_ > 0) {
    ++batchDepth_;
    writes();
    --batchDepth_;
    return db_ && !batchFailed_;
  }
  batchFailed_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK;
  // Without the transaction the writes would land one by one, so none of them may reach the file.
  if (batchFailed_ && log_)
    log_->Write("Save store " + path_ + ": cannot start a joint save (" + sqlite3_errmsg(db_) +
                "); its changes are kept for this session only");
  const bool began = !batchFailed_;
  ++batchDepth_;
  writes();
  --batchDepth_;
  bool committed = began && !batchFailed_;
  if (committed && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    if (log_)
      log_->Write("Save store " + path_ + ": cannot commit a joint save (" + sqlite3_errmsg(db_) +
                  "); its changes are kept for this session only");
    committed = false;
  }
  // A failed statement or commit may leave the transaction open; undo it so that nothing of it
  // lands later with another write.
  if (!committed && !sqlite3_get_autocommit(db_))
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  batchFailed_ = false;
  if (committed && journal_ && !batchJournal_.empty()) journal_(batchJournal_);
  batchJournal_.clear();
  return committed;
}

}  // namespace engine

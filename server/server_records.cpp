#include "server/server_records.h"

#include <sqlite3.h>

#include "engine/log.h"

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS clients (
  client_id    TEXT PRIMARY KEY,
  install_time TEXT NOT NULL,
  app_id       TEXT NOT NULL,
  version      TEXT NOT NULL,
  player_id    TEXT NOT NULL,
  logins       INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS events (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  client_id  TEXT NOT NULL,
  event_name TEXT NOT NULL,
  allowed    INTEGER NOT NULL,
  received   TEXT NOT NULL
);
)sql";

// Records made before the tables were bounded lack the time of the last login; their clients
// count as seen longest ago.
constexpr const char* kLastLoginColumn = "ALTER TABLE clients ADD COLUMN last_login TEXT NOT NULL DEFAULT ''";
constexpr const char* kLastLoginIndex = "CREATE INDEX IF NOT EXISTS clients_by_last_login ON clients (last_login)";

// A prepared statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return ok_; }
  Statement& Bind(int index, const std::string& text) {
    ok_ = ok_ && sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Statement& Bind(int index, int64_t value) {
    ok_ = ok_ && sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
    return *this;
  }
  int Step() { return ok_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

void LogDatabaseError(sqlite3* db, const char* what) {
  engine::log::Error(std::string("server records: ") + what + ": " + sqlite3_errmsg(db));
}

bool HasColumn(sqlite3* db, const char* table, const std::string& column) {
  Statement info(db, (std::string("PRAGMA table_info(") + table + ")").c_str());
  while (info.Step() == SQLITE_ROW)
    if (info.Text(1) == column) return true;
  return false;
}

}  // namespace

std::unique_ptr<ServerRecords> ServerRecords::Open(const std::string& path, Limits limits, std::string* error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    if (error) *error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  char* message = nullptr;
  const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") + kSchema;
  if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    if (error) *error = path + ": " + (message ? message : "cannot set up the schema");
    sqlite3_free(message);
    sqlite3_close(db);
    return nullptr;
  }
  const bool migrated = HasColumn(db, "clients", "last_login") ||
                        sqlite3_exec(db, kLastLoginColumn, nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!migrated || sqlite3_exec(db, kLastLoginIndex, nullptr, nullptr, nullptr) != SQLITE_OK) {
    if (error) *error = path + ": cannot add the last login time: " + sqlite3_errmsg(db);
    sqlite3_close(db);
    return nullptr;
  }
  Statement count(db, "SELECT COUNT(*) FROM clients");
  const int64_t clients = count.Step() == SQLITE_ROW ? count.Int(0) : 0;
  auto records = std::unique_ptr<ServerRecords>(new ServerRecords(db, limits, clients));
  std::lock_guard lock(records->mutex_);
  records->ForgetLongestUnseenLocked();  // the caps may have been lowered since the last run
  records->DropOldEventsLocked();
  return records;
}

ServerRecords::~ServerRecords() { sqlite3_close(db_); }

std::optional<std::string> ServerRecords::RecordLogin(const Login& login, const std::string& nowText) {
  std::lock_guard lock(mutex_);
  Statement upsert(db_,
                   "INSERT INTO clients (client_id, install_time, app_id, version, player_id, logins, last_login) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, 1, ?2) "
                   "ON CONFLICT (client_id) DO UPDATE SET logins = logins + 1, app_id = ?3, "
                   "version = ?4, player_id = ?5, last_login = ?2 "
                   "RETURNING install_time, logins");
  upsert.Bind(1, login.clientId).Bind(2, nowText).Bind(3, login.appId).Bind(4, login.version).Bind(5, login.playerId);
  if (upsert.Step() != SQLITE_ROW) {
    LogDatabaseError(db_, "login");
    return std::nullopt;
  }
  std::string installTime = upsert.Text(0);
  const bool firstSight = upsert.Int(1) == 1;
  if (upsert.Step() != SQLITE_DONE) {
    LogDatabaseError(db_, "login");
    return std::nullopt;
  }
  if (firstSight) {
    ++clients_;
    ForgetLongestUnseenLocked();
  }
  return installTime;
}

bool ServerRecords::RecordEvent(const std::string& clientId, const std::string& eventName, bool allowed,
                                const std::string& nowText) {
  std::lock_guard lock(mutex_);
  Statement insert(db_, "INSERT INTO events (client_id, event_name, allowed, received) VALUES (?1, ?2, ?3, ?4)");
  insert.Bind(1, clientId).Bind(2, eventName).Bind(3, int64_t{allowed ? 1 : 0}).Bind(4, nowText);
  if (insert.Step() != SQLITE_DONE) {
    LogDatabaseError(db_, "event");
    return false;
  }
  DropOldEventsLocked();
  return true;
}

void ServerRecords::ForgetLongestUnseenLocked() {
  if (clients_ <= limits_.maxClients) return;
  Statement forget(db_,
                   "DELETE FROM clients WHERE rowid IN "
                   "(SELECT rowid FROM clients ORDER BY last_login, rowid LIMIT ?1)");
  forget.Bind(1, clients_ - limits_.maxClients);
  if (forget.Step() != SQLITE_DONE) return LogDatabaseError(db_, "forget clients");
  clients_ -= sqlite3_changes(db_);
}

void ServerRecords::DropOldEventsLocked() {
  // Ids only grow (AUTOINCREMENT), so the newest maxEvents are the ids above this bound.
  Statement drop(db_, "DELETE FROM events WHERE id <= (SELECT MAX(id) FROM events) - ?1");
  drop.Bind(1, limits_.maxEvents);
  if (drop.Step() != SQLITE_DONE) LogDatabaseError(db_, "drop old events");
}

int64_t ServerRecords::ClientCount() {
  std::lock_guard lock(mutex_);
  return clients_;
}

int64_t ServerRecords::LoginCount(const std::string& clientId) {
  std::lock_guard lock(mutex_);
  Statement select(db_, "SELECT logins FROM clients WHERE client_id = ?1");
  select.Bind(1, clientId);
  return select.Step() == SQLITE_ROW ? select.Int(0) : 0;
}

int64_t ServerRecords::EventCount() {
  std::lock_guard lock(mutex_);
  Statement select(db_, "SELECT COUNT(*) FROM events");
  return select.Step() == SQLITE_ROW ? select.Int(0) : 0;
}

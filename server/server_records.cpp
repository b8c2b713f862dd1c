/*
 * Stores logins and events in SQLite through a queue and a single writer thread. Open sets up the
 * schema, the statements and the threads; the Record calls queue a Write, WriterLoop takes a
 * group, CommitGroupLocked runs it as one transaction through ApplyLocked, and the callbacks are
 * then run with no lock held. queueMutex_ guards the queue and its counters, dbMutex_ the main
 * connection and clients_, checkpointMutex_ the signals to the checkpoint thread. Methods ending
 * in Locked expect dbMutex_ to be held.
 */
#include "server/server_records.h"

#include <sqlite3.h>

#include <chrono>
#include <future>
#include <utility>

#include "engine/log.h"

namespace {

// Runs at every Open, hence IF NOT EXISTS. The last_login column is left to the ALTER below, so
// new and older databases reach the same layout by the same path.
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
// Kept apart from kSchema because the column it names may not exist until the ALTER has run. It
// spares the forget statement a sort of the whole table.
constexpr const char* kLastLoginIndex = "CREATE INDEX IF NOT EXISTS clients_by_last_login ON clients (last_login)";

// A prepared statement that finalizes itself.
class Statement {
 public:
  // A failed prepare leaves stmt_ null: Step then reports SQLITE_ERROR, and finalizing null does
  // nothing.
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return ok_; }
  int Step() { return ok_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  std::string Text(int column) const {
    // The text is fetched before its length, since this call may convert the value and the byte
    // count must describe the converted form.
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

constexpr size_t kMostWritesPerCommit = 512;  // a group's writes; more wait for the next commit
constexpr int kCheckpointPages = 1000;        // log pages that start a checkpoint (SQLite's own default)
// Log pages past which the writer checkpoints itself between two groups. The log only starts
// over when a checkpoint has copied all of it, which the checkpoint thread alone never manages
// while commits keep coming; the writer's own finds most pages copied and is short.
constexpr int kWriterCheckpointPages = 8 * kCheckpointPages;
// Under load the writer lets a group gather for a moment: each commit writes its few changed
// pages to the log whatever the group's size, so bigger groups write far less per login (a
// quarter at 64 busy clients) and checkpoints come less often. A lone client never waits.
constexpr auto kGatherTime = std::chrono::microseconds(200);
constexpr size_t kGatherFromGroup = 8;  // writes in the previous group that show a busy server

// Returns null on failure, which Statements::ok() detects once all of them have been tried. The
// persistent flag tells SQLite that the statement will be kept and reused.
sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    LogDatabaseError(db, "prepare");
    return nullptr;
  }
  return statement;
}

// SQLITE_STATIC makes SQLite read the caller's buffer without copying it, so text must stay alive
// and unchanged until Done clears the binding.
bool BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK;
}

// Leaves the statement ready for its next use, its bound texts let go.
void Done(sqlite3_stmt* statement) {
  // The reset comes first because a statement that has been stepped refuses new bindings until
  // then; a reset alone would keep the old ones.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

}  // namespace

struct ServerRecords::Statements {
  // The upsert leaves install_time out of its update, so RETURNING gives the first one back: a
  // login at T1 returns (T1, 1), a second at T2 returns (T1, 2) and moves last_login to T2. BEGIN
  // IMMEDIATE takes the write lock at the start, so a busy database shows up before any write of
  // the group is applied.
  explicit Statements(sqlite3* db)
      : upsert(Prepare(db,
                       "INSERT INTO clients (client_id, install_time, app_id, version, player_id, logins, last_login) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, 1, ?2) "
                       "ON CONFLICT (client_id) DO UPDATE SET logins = logins + 1, app_id = ?3, "
                       "version = ?4, player_id = ?5, last_login = ?2 "
                       "RETURNING install_time, logins")),
        insertEvent(Prepare(db, "INSERT INTO events (client_id, event_name, allowed, received) VALUES (?1, ?2, ?3, ?4)")),
        forget(Prepare(db,
                       "DELETE FROM clients WHERE rowid IN "
                       "(SELECT rowid FROM clients ORDER BY last_login, rowid LIMIT ?1)")),
        // Ids only grow (AUTOINCREMENT), so the newest maxEvents are the ids above this bound.
        dropEvents(Prepare(db, "DELETE FROM events WHERE id <= (SELECT MAX(id) FROM events) - ?1")),
        loginCount(Prepare(db, "SELECT logins FROM clients WHERE client_id = ?1")),
        eventCount(Prepare(db, "SELECT COUNT(*) FROM events")),
        begin(Prepare(db, "BEGIN IMMEDIATE")),
        commit(Prepare(db, "COMMIT")),
        rollback(Prepare(db, "ROLLBACK")) {}
  ~Statements() {
    // Null entries are harmless here, so a partly prepared set can be destroyed. A statement added
    // to the struct belongs in this list and in ok() too.
    for (sqlite3_stmt* s : {upsert, insertEvent, forget, dropEvents, loginCount, eventCount, begin, commit, rollback})
      sqlite3_finalize(s);
  }
  bool ok() const {
    return upsert && insertEvent && forget && dropEvents && loginCount && eventCount && begin && commit && rollback;
  }
  sqlite3_stmt *upsert, *insertEvent, *forget, *dropEvents, *loginCount, *eventCount, *begin, *commit, *rollback;
};

// The steps build on each other: schema, migration, count, statements, second connection, and the
// threads last. Until the ServerRecords object exists, each failing step must itself close what
// was opened before it.
std::unique_ptr<ServerRecords> ServerRecords::Open(const std::string& path, Limits limits, std::string* error) {
  sqlite3* db = nullptr;
  // One connection, used only under dbMutex_: SQLite's own locking would be paid for nothing.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails; it carries the message and
    // still has to be closed. It is null when there was no memory for it.
    if (error) *error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  char* message = nullptr;
  // In WAL mode with synchronous=NORMAL a commit does not wait for a disk flush: a power loss can
  // take back the latest commits but leaves the database consistent.
  const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") + kSchema;
  if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    if (error) *error = path + ": " + (message ? message : "cannot set up the schema");
    sqlite3_free(message);
    sqlite3_close(db);
    return nullptr;
  }
  // ADD COLUMN has no IF NOT EXISTS and fails on a column that is already there, so the check
  // decides whether it runs.
  const bool migrated = HasColumn(db, "clients", "last_login") ||
                        sqlite3_exec(db, kLastLoginColumn, nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!migrated || sqlite3_exec(db, kLastLoginIndex, nullptr, nullptr, nullptr) != SQLITE_OK) {
    if (error) *error = path + ": cannot add the last login time: " + sqlite3_errmsg(db);
    sqlite3_close(db);
    return nullptr;
  }
  int64_t clients = 0;
  {
    // Counted once here; afterwards clients_ is kept in step by the writes. The block finalizes
    // the statement before any later failure path closes the connection.
    Statement count(db, "SELECT COUNT(*) FROM clients");
    clients = count.Step() == SQLITE_ROW ? count.Int(0) : 0;
  }
  // Must follow the migration: the upsert and forget statements name last_login and would not
  // prepare without it.
  auto statements = std::make_unique<Statements>(db);
  if (!statements->ok()) {
    if (error) *error = path + ": cannot prepare the statements: " + sqlite3_errmsg(db);
    // The statements go before the connection, because sqlite3_close refuses to close one that
    // still has unfinalized statements.
    statements.reset();
    sqlite3_close(db);
    return nullptr;
  }
  // The log's checkpoints run on a second connection: the writer's commits leave them out.
  sqlite3* checkpointDb = nullptr;
  // The mode is read back because SQLite may not grant WAL. A ":memory:" database reports
  // "memory", and a second open of that name would give an unrelated empty database.
  if (std::string mode; [&] {
        Statement journal(db, "PRAGMA journal_mode");
        if (journal.Step() == SQLITE_ROW) mode = journal.Text(0);
        return mode == "wal";
      }()) {
    if (sqlite3_open_v2(path.c_str(), &checkpointDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      if (error) *error = path + ": cannot open for checkpoints: " + sqlite3_errmsg(checkpointDb);
      sqlite3_close(checkpointDb);
      statements.reset();
      sqlite3_close(db);
      return nullptr;
    }
    sqlite3_busy_timeout(checkpointDb, 2000);
  }
  // From here on the object owns db, and its destructor does the closing.
  auto records = std::unique_ptr<ServerRecords>(new ServerRecords(db, limits, clients));
  records->statements_ = std::move(statements);
  {
    std::lock_guard lock(records->dbMutex_);
    records->ForgetLongestUnseenLocked();  // the caps may have been lowered since the last run
    records->DropOldEventsLocked();
  }
  if (checkpointDb) {
    // The hook and both threads keep the raw pointer. It stays valid when the unique_ptr is
    // returned, and the destructor joins the threads before the members go.
    sqlite3_wal_hook(db, &ServerRecords::OnWalCommit, records.get());  // replaces the automatic checkpoints
    records->checkpointer_ = std::thread([r = records.get(), checkpointDb] { r->CheckpointLoop(checkpointDb); });
  }
  // Started after statements_ is set and the startup trimming is done, so the writer finds
  // everything it uses in place.
  records->writer_ = std::thread([r = records.get()] { r->WriterLoop(); });
  return records;
}

// SQLite calls this on the committing thread, with dbMutex_ held, and passes the total pages now
// in the log. It signals and does not checkpoint, to keep the commit short. An error code returned
// here would surface as a failure of the COMMIT, although the data is already committed.
int ServerRecords::OnWalCommit(void* self, sqlite3*, const char*, int pages) {
  auto* records = static_cast<ServerRecords*>(self);
  records->walPages_ = pages;
  if (pages < kCheckpointPages) return SQLITE_OK;
  {
    std::lock_guard lock(records->checkpointMutex_);
    records->checkpointWanted_ = true;
  }
  records->checkpointDue_.notify_one();
  return SQLITE_OK;
}

// Passive checkpoints never wait for the writer; the log starts over from its beginning at the
// first commit after one that copied everything, so it stays near kCheckpointPages long.
void ServerRecords::CheckpointLoop(sqlite3* checkpointDb) {
  for (;;) {
    {
      std::unique_lock lock(checkpointMutex_);
      checkpointDue_.wait(lock, [this] { return checkpointStop_ || checkpointWanted_; });
      if (checkpointStop_) break;
      // Cleared before the checkpoint starts, so a commit that asks while it runs causes another
      // round. The mutex is free during the checkpoint, so OnWalCommit does not wait for it.
      checkpointWanted_ = false;
    }
    if (sqlite3_wal_checkpoint_v2(checkpointDb, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK)
      LogDatabaseError(checkpointDb, "checkpoint");
  }
  sqlite3_close(checkpointDb);
}

ServerRecords::ServerRecords(sqlite3* db, Limits limits, int64_t clients) : db_(db), limits_(limits), clients_(clients) {}

// The order matters: the writer first, since it drains the queue and its commits still signal the
// checkpointer; then the checkpointer, which closes its own connection; then the statements, and
// last the connection they belong to.
ServerRecords::~ServerRecords() {
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  if (writer_.joinable()) writer_.join();
  {
    std::lock_guard lock(checkpointMutex_);
    checkpointStop_ = true;
  }
  checkpointDue_.notify_all();
  if (checkpointer_.joinable()) checkpointer_.join();
  statements_.reset();
  sqlite3_close(db_);
}

void ServerRecords::Enqueue(Write write) {
  {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(write));
    // Counted under the same lock as the push, so a target taken by Flush covers exactly the
    // writes queued so far.
    ++enqueued_;
  }
  queued_.notify_one();
}

void ServerRecords::RecordLoginLater(Login login, std::string nowText, LoginDone done) {
  // Checked in bytes before anything is moved: 64 pass, 65 fail. A refused write is not queued or
  // counted, so Flush does not wait for it.
  for (const std::string* text : {&login.clientId, &login.appId, &login.version, &login.playerId, &nowText})
    if (text->size() > kMaxTextBytes) return done(std::nullopt);
  Write write;
  write.login = std::move(login);
  write.nowText = std::move(nowText);
  write.loginDone = std::move(done);
  Enqueue(std::move(write));
}

void ServerRecords::RecordEventLater(std::string clientId, std::string eventName, bool allowed, std::string nowText,
                                     EventDone done) {
  for (const std::string* text : {&clientId, &eventName, &nowText})
    if (text->size() > kMaxTextBytes) return done(false);
  Write write;
  write.isEvent = true;
  write.login.clientId = std::move(clientId);
  write.eventName = std::move(eventName);
  write.allowed = allowed;
  write.nowText = std::move(nowText);
  write.eventDone = std::move(done);
  Enqueue(std::move(write));
}

// The lambda may refer to the local promise because get() blocks until it has been called. Calling
// this from a done callback would hang: the writer thread would wait for itself.
std::optional<std::string> ServerRecords::RecordLogin(const Login& login, const std::string& nowText) {
  std::promise<std::optional<std::string>> outcome;
  auto future = outcome.get_future();
  RecordLoginLater(login, nowText, [&outcome](std::optional<std::string> installTime) {
    outcome.set_value(std::move(installTime));
  });
  return future.get();
}

bool ServerRecords::RecordEvent(const std::string& clientId, const std::string& eventName, bool allowed,
                                const std::string& nowText) {
  std::promise<bool> outcome;
  auto future = outcome.get_future();
  RecordEventLater(clientId, eventName, allowed, nowText, [&outcome](bool recorded) { outcome.set_value(recorded); });
  return future.get();
}

void ServerRecords::Flush() {
  std::unique_lock lock(queueMutex_);
  // Writes queued later do not prolong the wait. With 10 enqueued and 7 answered it returns after
  // three more, as the queue is served in order. It must not be called from a done callback,
  // because answered_ rises only after the group's callbacks return.
  const uint64_t target = enqueued_;
  drained_.wait(lock, [&] { return answered_ >= target; });
}

void ServerRecords::WriterLoop() {
  std::deque<Write> group;
  size_t lastGroup = 0;
  for (;;) {
    {
      std::unique_lock lock(queueMutex_);
      queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything is answered
      // A previous group of 8 brings the wait, one of 7 does not. The mutex is released for the
      // sleep, or no caller could add to the group.
      if (lastGroup >= kGatherFromGroup && queue_.size() < kMostWritesPerCommit && !stopping_) {
        lock.unlock();
        std::this_thread::sleep_for(kGatherTime);
        lock.lock();
      }
      while (!queue_.empty() && group.size() < kMostWritesPerCommit) {
        group.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    {
      std::lock_guard lock(dbMutex_);
      // The threshold is 8000 pages. The count is zeroed so that the next group does not repeat
      // the checkpoint; the hook sets the real figure at the next commit.
      if (walPages_ >= kWriterCheckpointPages &&
          sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK)
        walPages_ = 0;
      // A write that fails spoils its group's transaction: then each is tried again alone, so
      // one bad write fails only its own request.
      if (group.size() == 1 || !CommitGroupLocked(group)) {
        // If the second of three writes fails, the shared transaction is undone and three single
        // ones follow, of which the first and third can still succeed. A group of one comes
        // straight here and so gets one attempt.
        for (Write& write : group) {
          std::deque<Write> alone;
          alone.push_back(std::move(write));
          CommitGroupLocked(alone);
          // Moved back so that the result and the callback are in the group again for the
          // answering loop below.
          write = std::move(alone.front());
        }
      }
    }
    for (Write& write : group) {
      if (write.isEvent) {
        if (write.eventDone) write.eventDone(write.ok);
      } else if (write.loginDone) {
        write.loginDone(write.ok ? std::move(write.installTime) : std::nullopt);
      }
    }
    const size_t answered = lastGroup = group.size();
    group.clear();
    {
      std::lock_guard lock(queueMutex_);
      // Failed writes count as answered too; otherwise Flush would wait for them forever.
      answered_ += answered;
    }
    drained_.notify_all();
  }
}

bool ServerRecords::ExecLocked(sqlite3_stmt* statement) {
  // Meant for a statement with no more rows to give: a returned row counts as failure. The
  // statement is reset either way, so it can be used again.
  const int step = sqlite3_step(statement);
  Done(statement);
  return step == SQLITE_DONE;
}

// Either all of the group is committed with every ok true, or nothing is and every ok is false.
// The flags are cleared first because a retried write has been through here before.
bool ServerRecords::CommitGroupLocked(std::deque<Write>& group) {
  const int64_t clientsBefore = clients_;
  for (Write& write : group) write.ok = false;
  if (!ExecLocked(statements_->begin)) {
    LogDatabaseError(db_, "begin");
    return false;
  }
  bool ok = true;
  bool events = false;
  for (Write& write : group) {
    write.ok = ok = ApplyLocked(write);
    if (!ok) break;
    events = events || write.isEvent;
  }
  // Trimming runs once per group, inside its transaction, so the journal's cap holds at each
  // commit that adds events. A failed trim undoes the group.
  ok = ok && (!events || DropOldEventsLocked());
  if (ok && ExecLocked(statements_->commit)) return true;
  if (ok) LogDatabaseError(db_, "commit");
  ExecLocked(statements_->rollback);
  // ApplyLocked has already counted new and forgotten clients: a count that went from 100 to 102
  // must return to 100 with the rollback.
  clients_ = clientsBefore;
  for (Write& write : group) write.ok = false;
  return false;
}

bool ServerRecords::ApplyLocked(Write& write) {
  sqlite3_stmt* s = write.isEvent ? statements_->insertEvent : statements_->upsert;
  if (write.isEvent) {
    const bool bound = BindText(s, 1, write.login.clientId) && BindText(s, 2, write.eventName) &&
                       sqlite3_bind_int64(s, 3, write.allowed ? 1 : 0) == SQLITE_OK && BindText(s, 4, write.nowText);
    if (!bound || !ExecLocked(s)) {
      if (bound) LogDatabaseError(db_, "event");
      Done(s);
      return false;
    }
    return true;
  }
  const bool bound = BindText(s, 1, write.login.clientId) && BindText(s, 2, write.nowText) &&
                     BindText(s, 3, write.login.appId) && BindText(s, 4, write.login.version) &&
                     BindText(s, 5, write.login.playerId);
  // RETURNING makes the first step yield a row instead of SQLITE_DONE; the step in ExecLocked
  // further down finishes the statement.
  if (!bound || sqlite3_step(s) != SQLITE_ROW) {
    LogDatabaseError(db_, "login");
    Done(s);
    return false;
  }
  // Copied now, since the pointer is no longer valid once the statement is stepped or reset.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  write.installTime = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 0))) : std::string();
  // An insert stores 1 and an update adds to at least 1, so a count of 1 means a new row. Only
  // then can the table pass its cap.
  const bool firstSight = sqlite3_column_int64(s, 1) == 1;
  if (!ExecLocked(s)) {
    LogDatabaseError(db_, "login");
    return false;
  }
  if (firstSight) {
    ++clients_;
    ForgetLongestUnseenLocked();
  }
  return true;
}

// Deletes the surplus: one row at 1,000,001 clients with a cap of 1,000,000. A failure is logged
// without failing the login, and the surplus stays in clients_ for the next new client to trigger
// another try. Times are compared as text, so nowText needs a format whose text order is time
// order.
void ServerRecords::ForgetLongestUnseenLocked() {
  if (clients_ <= limits_.maxClients) return;
  sqlite3_bind_int64(statements_->forget, 1, clients_ - limits_.maxClients);
  if (!ExecLocked(statements_->forget)) return LogDatabaseError(db_, "forget clients");
  clients_ -= sqlite3_changes(db_);
}

// With a highest id of 1500 and a cap of 1000, ids up to 500 go. In an empty journal MAX(id) is
// null, the comparison is not true, and nothing is deleted.
bool ServerRecords::DropOldEventsLocked() {
  sqlite3_bind_int64(statements_->dropEvents, 1, limits_.maxEvents);
  if (ExecLocked(statements_->dropEvents)) return true;
  LogDatabaseError(db_, "drop old events");
  return false;
}

// Does not flush first, unlike the two counts below, so logins still in the queue are not
// included.
int64_t ServerRecords::ClientCount() {
  std::lock_guard lock(dbMutex_);
  return clients_;
}

int64_t ServerRecords::LoginCount(const std::string& clientId) {
  // Flushing has to come before dbMutex_ is taken: the writer needs that mutex to commit, and
  // waiting for it while holding the mutex would deadlock.
  Flush();
  std::lock_guard lock(dbMutex_);
  sqlite3_stmt* s = statements_->loginCount;
  const int64_t logins = BindText(s, 1, clientId) && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
  Done(s);
  return logins;
}

int64_t ServerRecords::EventCount() {
  Flush();
  std::lock_guard lock(dbMutex_);
  sqlite3_stmt* s = statements_->eventCount;
  // A failed query gives 0, the same as an empty journal.
  const int64_t events = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
  Done(s);
  return events;
}

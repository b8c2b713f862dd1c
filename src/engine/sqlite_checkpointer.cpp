#include <sqlite3.h>

#include <cstdint>

#include "engine/log.h"
#include "engine/prefs_store_sqlite.h"

namespace engine::sqlite {

Checkpointer::Checkpointer(std::string path, const char* vfs, int backupCount)
    : path_(std::move(path)), vfs_(vfs), backupCount_(backupCount), thread_([this] { Run(); }) {}

Checkpointer::~Checkpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void Checkpointer::Request() {
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

void Checkpointer::RequestBackup() {
  if (backupCount_ <= 0) return;
  {
    std::lock_guard lock(mutex_);
    backupRequested_ = true;
  }
  wake_.notify_one();
}

bool Checkpointer::Open(std::string* error) {
  if (db_) return true;
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, vfs_);
  db_.reset(raw);
  if (rc != SQLITE_OK || !Execute(db_.get(), "PRAGMA synchronous=NORMAL", error)) {
    if (error->empty()) *error = LastError(db_.get());
    db_.reset();
    return false;
  }
  return true;
}

void Checkpointer::Checkpoint() {
  std::string error;
  bool done = false;
  int framesInLog = 0;
  int framesCopied = 0;
  int64_t versionBefore = -1;
  if (Open(&error)) {
    versionBefore = DataVersion();
    const int rc =
        sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &framesInLog, &framesCopied);
    done = rc == SQLITE_OK;
    // A commit can hold the log index for a moment; the next commit asks again.
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return;
    if (!done) error = LastError(db_.get());
  }
  if (!done && !warned_) {
    // The log then grows until the writer folds it in itself; nothing written is lost.
    log::Warn("preferences store " + path_ + ": background checkpoint failed: " + error);
  }
  warned_ = !done;
  if (done && framesInLog > 0 && framesCopied == framesInLog && versionBefore >= 0) RestartLog(versionBefore);
}

int64_t Checkpointer::DataVersion() {
  if (!dataVersion_) {
    std::string error;
    dataVersion_ = Prepare(db_.get(), "PRAGMA data_version", &error);
    if (!dataVersion_) return -1;
  }
  const int64_t version =
      sqlite3_step(dataVersion_.get()) == SQLITE_ROW ? sqlite3_column_int64(dataVersion_.get(), 0) : -1;
  sqlite3_reset(dataVersion_.get());
  return version;
}

// The next commit after a complete copy writes the log's header anew and waits for it to reach
// the disk (else a power cut could mix old frames with new ones). Committing here first moves
// that wait to this thread. The commit rewrites the file header's user version with its own
// value: it changes nothing, but it is a page written. When the game is saving right now the
// lock is not waited for; that save starts the log itself. When the game has saved since the
// copy began (versionBefore, this connection's data version then, differs) the log is no longer
// all copied and this commit would only lengthen it, hold the game's next save up and make the
// game's connection reread its pages: nothing is committed.
void Checkpointer::RestartLog(int64_t versionBefore) {
  sqlite3* db = db_.get();
  if (!begin_) {
    std::string error;
    Statement version = Prepare(db, "PRAGMA user_version", &error);
    if (!version || sqlite3_step(version.get()) != SQLITE_ROW) return;
    const std::string rewrite = "PRAGMA user_version = " + std::to_string(sqlite3_column_int64(version.get(), 0));
    begin_ = Prepare(db, "BEGIN IMMEDIATE", &error);
    rewrite_ = Prepare(db, rewrite.c_str(), &error);
    commit_ = Prepare(db, "COMMIT", &error);
    rollback_ = Prepare(db, "ROLLBACK", &error);
    if (!begin_ || !rewrite_ || !commit_ || !rollback_) {
      begin_.reset();
      rewrite_.reset();
      commit_.reset();
      rollback_.reset();
      return;
    }
  }
  // Saved since: not even the lock is taken.
  if (DataVersion() != versionBefore) return;
  const bool begun = sqlite3_step(begin_.get()) == SQLITE_DONE;
  sqlite3_reset(begin_.get());
  if (!begun) return;
  // Holding the lock now, so no save comes in between: saved since, just before it was taken?
  if (DataVersion() != versionBefore) {
    sqlite3_step(rollback_.get());
    sqlite3_reset(rollback_.get());
    return;
  }
  bool committed = sqlite3_step(rewrite_.get()) == SQLITE_DONE;
  sqlite3_reset(rewrite_.get());
  committed = committed && sqlite3_step(commit_.get()) == SQLITE_DONE;
  sqlite3_reset(commit_.get());
  if (!committed && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Checkpointer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || backupRequested_ || stopping_; });
    // A backup asked for is still made at the close: an hour of play may end with the quit.
    if (stopping_ && !backupRequested_) break;
    const bool checkpoint = requested_ && !stopping_;
    const bool backup = backupRequested_;
    requested_ = backupRequested_ = false;
    lock.unlock();

    std::lock_guard working(workMutex_);
    if (checkpoint) Checkpoint();
    if (backup) {
      std::string error;
      if (!Open(&error) || !WriteBackup(db_.get(), path_, vfs_, backupCount_, &error)) {
        log::Warn("preferences store " + path_ + ": backup failed: " + error);
      } else {
        log::Debug("preferences store " + path_ + ": backed up to " + BackupPath(path_, 1));
      }
    }

    lock.lock();
  }
  lock.unlock();
  begin_.reset();
  rewrite_.reset();
  commit_.reset();
  rollback_.reset();
  dataVersion_.reset();
  db_.reset();
}

}  // namespace engine::sqlite

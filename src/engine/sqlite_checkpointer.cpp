#include <sqlite3.h>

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
  if (Open(&error)) {
    const int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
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
  db_.reset();
}

}  // namespace engine::sqlite

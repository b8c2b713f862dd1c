#include <sqlite3.h>

#include "engine/log.h"
#include "engine/prefs_store_sqlite.h"

namespace engine::sqlite {

Checkpointer::Checkpointer(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}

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

void Checkpointer::Run() {
  Connection db;
  bool warned = false;  // one warning per failing streak, not one per request
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    if (stopping_) break;
    requested_ = false;
    lock.unlock();

    std::string error;
    if (!db) {
      sqlite3* raw = nullptr;
      const int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
      db.reset(raw);
      if (rc != SQLITE_OK || !Execute(db.get(), "PRAGMA synchronous=NORMAL", &error)) {
        if (error.empty()) error = LastError(db.get());
        db.reset();
      }
    }
    bool done = false;
    bool busy = false;
    if (db) {
      const int rc = sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      done = rc == SQLITE_OK;
      // A commit can hold the log index for a moment; the next commit asks again.
      busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
      if (!done) error = LastError(db.get());
    }
    if (busy) {
      lock.lock();
      continue;
    }
    if (!done && !warned) {
      // The log then grows until the next checkpoint or the close; nothing written is lost.
      log::Warn("preferences store " + path_ + ": background checkpoint failed: " + error);
    }
    warned = !done;

    lock.lock();
  }
}

}  // namespace engine::sqlite

// The SQLite preferences store. Every value lives in memory; Flush writes only what changed, in
// one transaction, through statements prepared once. Its commit hook hands checkpoints to the
// Checkpointer once the log is long enough; only when the log outgrows its limit anyway (saves
// back to back, a full disk) does Flush fold it in itself, so the log never grows unbounded.
#include <sqlite3.h>

#include <limits>
#include <string>
#include <variant>

#include "engine/log.h"
#include "engine/prefs_store_cached.h"
#include "engine/prefs_store_sqlite.h"

namespace engine {

namespace {

enum Kind : int { kKindInt = 0, kKindFloat = 1, kKindString = 2 };  // = PrefValue's index

// SQLite counts every allocation it makes under one process-wide mutex unless told not to; the
// game never reads those counts, and a save allocates several times. Set before main(), while
// no thread can be using SQLite yet (the setting must precede SQLite's initialization; when
// something initialized it earlier anyway, SQLite refuses the change and keeps counting).
const int kNoMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

std::string ColumnBytes(sqlite3_stmt* row, int column) {
  const void* bytes = sqlite3_column_blob(row, column);
  const int size = sqlite3_column_bytes(row, column);
  if (bytes == nullptr || size <= 0) return {};
  return std::string(static_cast<const char*>(bytes), static_cast<size_t>(size));
}

class SqlitePreferencesStore final : public CachedPreferencesStore {
 public:
  SqlitePreferencesStore(std::string path, const SqliteStoreOptions& options)
      : path_(std::move(path)), options_(options), nextCheckpointAt_(options.checkpointPages) {
    Open();
  }

  ~SqlitePreferencesStore() override {
    if (HasChanges()) Flush();
    checkpointer_.reset();
    if (db_ && !readOnly_) {
      // Leaves the file complete on its own; closing the last connection then removes the log.
      sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    statements_ = {};
    db_.reset();
  }

  bool Flush() override {
    if (readOnly_) return Failed("the file may be read but not written: " + readOnlyReason_, SQLITE_READONLY);
    if (!db_) return Failed(unavailableReason_, unavailableCode_);
    if (!HasChanges()) return true;
    std::string error;
    pagesInLog_ = 0;
    if (!WriteChanges(&error)) {
      const int code = sqlite3_extended_errcode(db_.get());
      if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      // A full disk is often a full log: emptying it may be what makes the retry fit. (Not for
      // a file another process holds: that would wait for it a second time.)
      if ((code & 0xff) == SQLITE_FULL) FoldLogIn(SQLITE_CHECKPOINT_TRUNCATE);
      return Failed(error, code);
    }
    MarkClean();
    if (pagesInLog_ >= options_.walLimitPages) FoldLogIn(SQLITE_CHECKPOINT_RESTART);
    if (failing_) log::Info("preferences store " + path_ + ": saving again");
    failing_ = false;
    problemForPlayer_.clear();
    return true;
  }

  std::string SaveProblem() const override { return problemForPlayer_; }
  std::string RestoredBackupTime() const override { return restoredBackupTime_; }

  void RequestBackup() override {
    if (checkpointer_) checkpointer_->RequestBackup();
  }

  void BackUpLoadedState() override {
    if (!openedCleanly_) return;
    openedCleanly_ = false;
    RequestBackup();
  }

 private:
  // A save that only sets a few keys (a payment sets three) is written by one statement, its own
  // transaction: cheaper than BEGIN, a statement per key and COMMIT.
  static constexpr size_t kMaxRowsInOne = 8;

  struct Statements {
    sqlite::Statement begin, commit, clear, upsert, erase;
    sqlite::Statement upsertRows[kMaxRowsInOne - 1];  // [n - 2] sets n keys; prepared when first needed
  };

  // Copies the whole log into the database on this thread, so the next commit starts it afresh:
  // only when the background copy has fallen behind, so the log stays bounded. mode TRUNCATE also
  // gives the file's space back (a full disk); RESTART keeps it for the next frames to reuse.
  void FoldLogIn(int mode) {
    auto heldOff = checkpointer_->HoldOff();
    const int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, mode, nullptr, nullptr);
    if (rc != SQLITE_OK && !foldFailing_) {
      log::Warn("preferences store " + path_ + ": log not folded in: " + sqlite::LastError(db_.get()));
    }
    foldFailing_ = rc != SQLITE_OK;
  }

  void Open() {
    const char* vfs = sqlite::StoreVfs(options_.vfs);
    if (std::string problem = sqlite::NotAFileProblem(path_); !problem.empty()) {
      log::Error("preferences store " + path_ + " could not be opened (" + problem + "); progress is kept in memory only");
      BecomeUnavailable(problem);
      return;
    }
    bool restored = false;
    if (!options_.readOnly && !RestoreIfGone(vfs, &restored)) return;
    sqlite::OpenedFile file = sqlite::OpenStoreFile(path_, options_.busyTimeoutMs, vfs, options_.readOnly);
    if (file.state == sqlite::FileState::NotAStore && !options_.readOnly) {
      if (!RestoreDamaged(file.error, vfs, &restored)) return;
      file = sqlite::OpenStoreFile(path_, options_.busyTimeoutMs, vfs, false);
    }
    if (file.state != sqlite::FileState::Ready && file.state != sqlite::FileState::ReadOnly) {
      log::Error("preferences store " + path_ + " could not be opened (" + file.error +
                 "); progress is kept in memory only");
      if (file.errorCode != 0) unavailableCode_ = file.errorCode;
      BecomeUnavailable(file.error);
      return;
    }
    readOnly_ = options_.readOnly || file.state == sqlite::FileState::ReadOnly;
    readOnlyReason_ = options_.readOnly ? "opened for reading only" : file.error;
    if (file.state == sqlite::FileState::ReadOnly && !options_.readOnly) {
      problemForPlayer_ = sqlite::ProblemForPlayer(SQLITE_READONLY);
      log::Error("preferences store " + path_ + " can be read but not written (" + file.error +
                 "); playing from it, but progress will not be kept");
    }
    std::string error;
    int skipped = 0;
    if ((!readOnly_ && !PrepareStatements(file.db.get(), &error)) ||
        (!file.noTable && !LoadAll(file.db.get(), &skipped, &error))) {
      log::Error("preferences store " + path_ + " could not be read (" + error + "); progress is kept in memory only");
      statements_ = {};
      BecomeUnavailable(error);
      return;
    }
    if (readOnly_) return;  // everything is in memory: the file is not needed again
    // What this session starts from is worth a backup once the game has used it; a fresh store
    // has nothing to keep, and a restored one is a backup already.
    openedCleanly_ = !restored && skipped == 0 && !AllValues().empty();
    db_ = std::move(file.db);
    checkpointer_ = std::make_unique<sqlite::Checkpointer>(path_, vfs, options_.backupCount);
    sqlite3_wal_hook(db_.get(), &SqlitePreferencesStore::OnCommit, this);
  }

  // A store that is missing or empty while a good backup lies beside it was lost (a crash in
  // the middle of writing it, a disk that kept no data, a deletion): the backup comes back
  // rather than a new game. False when the store is to work in memory.
  bool RestoreIfGone(const char* vfs, bool* restored) {
    std::string what;
    const sqlite::Presence presence = sqlite::PresenceOf(path_, &what);
    if (presence != sqlite::Presence::Missing && presence != sqlite::Presence::Empty) {
      sqlite::RemoveRestoreScratch(path_);
      return true;
    }
    const char* state = presence == sqlite::Presence::Missing ? "missing" : "empty";
    if (sqlite::NewestGoodBackup(path_, vfs, options_.backupCount).empty()) {
      // A new game; but a log left beside no file would be replayed into the new one.
      if (sqlite::HasSideFiles(path_)) {
        std::string error;
        const std::string aside = sqlite::MoveAside(path_, &error);
        log::Warn("preferences store " + path_ + " is " + state + (aside.empty() ? "; " + error
                                                                                : "; moved the log beside it to " + aside));
      }
      sqlite::RemoveRestoreScratch(path_);
      return true;
    }
    const sqlite::Restore restore = sqlite::RestoreNewestBackup(path_, vfs, options_.backupCount, false);
    if (!restore.done) {
      log::Error("preferences store " + path_ + " is " + state + " and its backup could not be restored (" +
                 restore.error + "); progress is kept in memory only");
      BecomeUnavailable("the backup could not be restored: " + restore.error);
      return false;
    }
    log::Error("preferences store " + path_ + " was " + state + "; restored the backup " + restore.backup + " of " +
               restore.when + "; progress made since then is lost" +
               (restore.aside.empty() ? "" : " (the files found beside it are in " + restore.aside + ")"));
    restoredBackupTime_ = restore.when;
    *restored = true;
    return true;
  }

  // A file that is not a store goes aside and the newest good backup takes its place; without
  // one, a fresh store starts. False when the store is to work in memory.
  bool RestoreDamaged(const std::string& problem, const char* vfs, bool* restored) {
    const sqlite::Restore restore = sqlite::RestoreNewestBackup(path_, vfs, options_.backupCount, true);
    const std::string found = "preferences store " + path_ + " is not a valid store (" + problem + ")";
    if (!restore.done) {
      log::Error(found + " and could not be replaced: " + restore.error);
      BecomeUnavailable("not a valid store and could not be replaced");
      return false;
    }
    if (restore.backup.empty()) {
      log::Error(found + "; moved it to " + restore.aside + " and started a fresh store");
    } else {
      log::Error(found + "; moved it to " + restore.aside + " and restored the backup " + restore.backup + " of " +
                 restore.when + "; progress made since then is lost");
      restoredBackupTime_ = restore.when;
      *restored = true;
    }
    return true;
  }

  void BecomeUnavailable(std::string reason) {
    unavailableReason_ = "the store could not be opened: " + reason;
    problemForPlayer_ = sqlite::ProblemForPlayer(unavailableCode_);
  }

  bool PrepareStatements(sqlite3* db, std::string* error) {
    statements_.begin = sqlite::Prepare(db, "BEGIN IMMEDIATE", error);
    statements_.commit = sqlite::Prepare(db, "COMMIT", error);
    statements_.clear = sqlite::Prepare(db, "DELETE FROM prefs", error);
    // An upsert rewrites the row in place, where INSERT OR REPLACE deletes and inserts.
    statements_.upsert = sqlite::Prepare(db, UpsertSql(1).c_str(), error);
    statements_.erase = sqlite::Prepare(db, "DELETE FROM prefs WHERE key = ?1", error);
    return statements_.begin && statements_.commit && statements_.clear && statements_.upsert && statements_.erase;
  }

  // Rows whose value does not fit their kind (written by something else) are left out, so
  // they read as missing, and said once.
  bool LoadAll(sqlite3* db, int* skippedRows, std::string* error) {
    sqlite::Statement select = sqlite::Prepare(db, "SELECT key, kind, value FROM prefs", error);
    if (!select) return false;
    int& skipped = *skippedRows;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
      sqlite3_stmt* row = select.get();
      std::string key = ColumnBytes(row, 0);
      const int type = sqlite3_column_type(row, 2);
      switch (sqlite3_column_int(row, 1)) {
        case kKindInt: {
          const sqlite3_int64 value = sqlite3_column_int64(row, 2);
          if (type == SQLITE_INTEGER && value >= std::numeric_limits<int32_t>::min() &&
              value <= std::numeric_limits<int32_t>::max()) {
            LoadValue(std::move(key), static_cast<int32_t>(value));
            continue;
          }
          break;
        }
        case kKindFloat:
          // SQLite keeps a NaN as NULL.
          if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
            LoadValue(std::move(key), static_cast<float>(sqlite3_column_double(row, 2)));
            continue;
          }
          if (type == SQLITE_NULL) {
            LoadValue(std::move(key), std::numeric_limits<float>::quiet_NaN());
            continue;
          }
          break;
        case kKindString:
          if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            LoadValue(std::move(key), ColumnBytes(row, 2));
            continue;
          }
          break;
        default:
          break;
      }
      ++skipped;
    }
    if (rc != SQLITE_DONE) {
      *error = sqlite::LastError(db);
      return false;
    }
    if (skipped > 0) {
      log::Warn("preferences store " + path_ + ": ignored " + std::to_string(skipped) +
                " entries whose value does not match their kind");
    }
    return true;
  }

  static bool Run(sqlite3* db, sqlite3_stmt* statement, std::string* error) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    *error = sqlite::LastError(db);
    return false;
  }

  // INSERT of `rows` rows (parameters ?1.. three per row: key, kind, value) that rewrites a
  // present key's row in place.
  static std::string UpsertSql(size_t rows) {
    std::string sql = "INSERT INTO prefs (key, kind, value) VALUES ";
    for (size_t i = 0; i < rows; ++i) {
      const std::string first = std::to_string(3 * i + 1);
      sql += (i ? ", (?" : "(?") + first + ", ?" + std::to_string(3 * i + 2) + ", ?" + std::to_string(3 * i + 3) + ")";
    }
    return sql + " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
  }

  // Binds one row of an upsert from parameter `first` on; the texts stay where they are.
  static void BindRow(sqlite3_stmt* upsert, int first, const std::string& key, const PrefValue& value) {
    sqlite3_bind_text(upsert, first, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, first + 1, static_cast<int>(value.index()));
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      sqlite3_bind_int(upsert, first + 2, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      sqlite3_bind_double(upsert, first + 2, static_cast<double>(*f));
    } else {
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_text(upsert, first + 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
  }

  // Writes the changes with one statement when they are a few keys set (none deleted, no
  // DeleteAll); *written false when they are not, or the statement could not be prepared.
  bool WriteInOneStatement(bool* written, std::string* error) {
    *written = false;
    if (clearedAll()) return true;
    const std::string* keys[kMaxRowsInOne];
    const PrefValue* values[kMaxRowsInOne];
    size_t rows = 0;
    const bool fits = ForEachChange([&](const std::string& key, const PrefValue* value) {
      if (value == nullptr || rows == kMaxRowsInOne) return false;
      keys[rows] = &key;
      values[rows] = value;
      ++rows;
      return true;
    });
    if (!fits || rows == 0) return true;
    sqlite3_stmt* upsert = statements_.upsert.get();
    if (rows > 1) {
      sqlite::Statement& many = statements_.upsertRows[rows - 2];
      if (!many) many = sqlite::Prepare(db_.get(), UpsertSql(rows).c_str(), nullptr);
      upsert = many.get();
      if (upsert == nullptr) return true;  // written the general way
    }
    for (size_t i = 0; i < rows; ++i) BindRow(upsert, static_cast<int>(3 * i + 1), *keys[i], *values[i]);
    *written = true;
    return Run(db_.get(), upsert, error);
  }

  bool WriteChanges(std::string* error) {
    sqlite3* db = db_.get();
    bool written = false;
    if (!WriteInOneStatement(&written, error)) return false;
    if (written) return true;
    if (!Run(db, statements_.begin.get(), error)) return false;
    if (clearedAll() && !Run(db, statements_.clear.get(), error)) return false;
    written = ForEachChange([&](const std::string& key, const PrefValue* value) {
      if (value == nullptr) {
        sqlite3_bind_text(statements_.erase.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        return Run(db, statements_.erase.get(), error);
      }
      BindRow(statements_.upsert.get(), 1, key, *value);
      return Run(db, statements_.upsert.get(), error);
    });
    if (!written) return false;
    return Run(db, statements_.commit.get(), error);
  }

  // One message per failing streak: the game flushes many times a second.
  bool Failed(const std::string& why, int code) {
    if (!failing_) log::Error("preferences store " + path_ + ": changes not saved (kept for the next save): " + why);
    failing_ = true;
    problemForPlayer_ = sqlite::ProblemForPlayer(code);
    return false;
  }

  // Runs inside every commit of the main connection, on the main thread.
  static int OnCommit(void* self, sqlite3*, const char*, int pagesInLog) {
    auto* store = static_cast<SqlitePreferencesStore*>(self);
    store->pagesInLog_ = pagesInLog;
    // One copy per checkpointPages written: with saves back to back the copies never catch up,
    // and one after every commit would only keep the disk busy under the saves (and keep the
    // log from ever being started afresh). A log smaller than at the last commit was started
    // afresh: the count starts again. Near the limit no copy is asked for, so that the writer's
    // own fold, right after the commit that reaches it, does not wait for one still running.
    if (pagesInLog < store->pagesAtLastCommit_) store->nextCheckpointAt_ = store->options_.checkpointPages;
    store->pagesAtLastCommit_ = pagesInLog;
    if (pagesInLog >= store->nextCheckpointAt_ &&
        pagesInLog + store->options_.checkpointPages < store->options_.walLimitPages) {
      store->nextCheckpointAt_ = pagesInLog + store->options_.checkpointPages;
      store->checkpointer_->Request();
    }
    return SQLITE_OK;
  }

  std::string path_;
  SqliteStoreOptions options_;
  sqlite::Connection db_;          // null while unavailable
  Statements statements_;          // prepared on db_, finalized before it closes
  std::unique_ptr<sqlite::Checkpointer> checkpointer_;  // set with db_
  std::string unavailableReason_;  // why db_ is null
  int unavailableCode_ = SQLITE_CANTOPEN;  // SQLite's code behind it
  bool readOnly_ = false;          // read at open, never written: db_ stays null
  std::string readOnlyReason_;     // why, when readOnly_
  int pagesInLog_ = 0;             // pages in the log after this Flush's commit; 0 before it
  int pagesAtLastCommit_ = 0;      // pages in the log after the last commit, of any Flush
  int nextCheckpointAt_ = 0;       // log size, in pages, at which to ask for the next copy
  std::string restoredBackupTime_;  // RestoredBackupTime(): set by a restore at open
  bool openedCleanly_ = false;     // BackUpLoadedState may back up: a valid, complete store, not a restore
  bool failing_ = false;           // the last Flush failed
  bool foldFailing_ = false;       // the last FoldLogIn failed
  std::string problemForPlayer_;   // SaveProblem(): empty while saves reach the disk
};

}  // namespace

std::unique_ptr<PreferencesStore> OpenSqlitePreferencesStore(const std::string& path) {
  return OpenSqlitePreferencesStore(path, SqliteStoreOptions{});
}

std::unique_ptr<PreferencesStore> OpenSqlitePreferencesStore(const std::string& path,
                                                             const SqliteStoreOptions& options) {
  return std::make_unique<SqlitePreferencesStore>(path, options);
}

}  // namespace engine

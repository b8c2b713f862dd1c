#pragma once
// The persistent key-value store of integers, floats and texts. Writes are held in memory until
// Flush, which makes them durable in one step: a flushed write survives a crash of the process,
// and the store is never left unreadable.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using PrefValue = std::variant<int32_t, float, std::string>;  // index = kind on disk

class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  // A missing key, or a key holding another type, reads as the default.
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Makes every earlier write durable; returns false (and logs why) when the disk refused it.
  virtual bool Flush() = 0;

  // Every present value, by key (export, tools).
  virtual std::map<std::string, PrefValue> AllValues() const = 0;
  // Empty while writes reach the disk; otherwise why they do not, in words for the player
  // ("the disk is full"). Changes are kept in memory meanwhile and the next Flush retries them.
  virtual std::string SaveProblem() const { return {}; }
  // Starts a rolling backup of the flushed state without waiting for it; no-op without a file.
  virtual void RequestBackup() {}
  // The start-up backup: like RequestBackup, but only of a store that opened cleanly (a valid
  // file, not restored from a backup, every row read, not empty) and only the first time. The
  // game calls it once it has loaded and used the values, so a save that fails to load does
  // not push the good backups out.
  virtual void BackUpLoadedState() {}
  // The time (UTC text) of the backup that took the place of a damaged, empty or missing save
  // when the store opened; empty when the save was found as it was left.
  virtual std::string RestoredBackupTime() const { return {}; }
};

// Held in memory only; Flush does nothing. For tests and tools.
std::unique_ptr<PreferencesStore> MakeMemoryPreferencesStore();

// An SQLite file at path (created when missing, with its directory). Every value is read into
// memory at open, so reads never touch the disk; Flush writes the changes since the last Flush
// in one transaction, and a refused Flush keeps them for the next one.
// A file SQLite reports as damaged (or that is not a store) is moved aside to path +
// ".corrupt-<n>" (the lowest free n, with its -wal and -shm files) and the newest good backup
// (path + ".backup-<1..3>", 1 newest) is restored in its place; so is a missing or empty file
// beside a good backup. A restore is written beside the file and renamed over it, so a crash
// at any moment leaves the damaged file or the backup, and the next open carries on. A fresh
// store starts only when no backup is good; when one is good but cannot be copied, the files
// are left and the store works in memory. The errors name the files and the backup's time.
// A file that cannot be written (read-only file, directory or mount) is read and played from,
// with every Flush failing, and nothing is created beside it; one that cannot be opened at all
// (no access, locked, a dangling link, something other than a regular file) is left alone and
// the store works in memory. SaveProblem says which, for the player. While a store is open its
// file belongs to this process: another process opening it finds it locked.
std::unique_ptr<PreferencesStore> OpenSqlitePreferencesStore(const std::string& path);

struct SqliteStoreOptions {
  // Write-ahead log size, in pages, past which a background thread copies the log into the
  // database and starts it afresh (the main thread never waits for it), and again after each as
  // many more. A save is a page or two; each copy wakes the thread and waits for the disk twice,
  // which slows the saves made meanwhile, so it is not asked for too often (512 KiB of log).
  int checkpointPages = 128;
  // Write-ahead log size, in pages (4 MiB), past which Flush itself folds the log into the
  // database: the background copy cannot finish while saves come back to back (a headless run),
  // and each fold makes that save wait for the disk, so it is rare. A full disk folds at once.
  int walLimitPages = 1024;
  // Milliseconds a write or the open waits for another connection that holds the file (another
  // process running the game) before it gives up.
  int busyTimeoutMs = 2000;
  // SQLite VFS to open the files with; null: the unix one in its exclusive form, else the
  // default one (sqlite::StoreVfs). Tests inject faults through it.
  const char* vfs = nullptr;
  // Rolling backups kept beside the file (on RequestBackup and BackUpLoadedState); 0: none. A
  // new backup takes the place of one that is missing or not a good store before the oldest
  // good one is dropped.
  int backupCount = 3;
  // Only reads (an export): a damaged, missing or empty file is reported, never moved, restored
  // or created; no backup is taken and no thread started; every Flush is refused. The file is
  // opened as the game opens it, so a copy of the game running on it keeps it locked, and a log
  // a crash left beside it is folded into the file at the close, as the game's next start would.
  bool readOnly = false;
};
std::unique_ptr<PreferencesStore> OpenSqlitePreferencesStore(const std::string& path,
                                                             const SqliteStoreOptions& options);

}  // namespace engine

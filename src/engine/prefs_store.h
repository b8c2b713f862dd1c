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
};

// Held in memory only; Flush does nothing. For tests and tools.
std::unique_ptr<PreferencesStore> MakeMemoryPreferencesStore();

// An SQLite file at path (created when missing, with its directory). Every value is read into
// memory at open, so reads never touch the disk; Flush writes the changes since the last Flush
// in one transaction, and a refused Flush keeps them for the next one. A file SQLite reports as
// damaged (or that is not a store) is moved aside to path + ".corrupt-<n>" (the lowest free n,
// with its -wal and -shm files) and the newest good backup (path + ".backup-<1..3>", 1 newest)
// is restored, else a fresh store starts; the error names the files. A file that cannot be
// written (read-only file, directory or mount) is read and played from, with every Flush
// failing; one that cannot be opened at all (no access, locked, a dangling link) is left alone
// and the store works in memory. SaveProblem says which, for the player. While a store is open
// its file belongs to this process: another process opening it finds it locked.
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
  // Rolling backups kept beside the file (one at open, of what was found, and one on each
  // RequestBackup); 0: none.
  int backupCount = 3;
};
std::unique_ptr<PreferencesStore> OpenSqlitePreferencesStore(const std::string& path,
                                                             const SqliteStoreOptions& options);

}  // namespace engine

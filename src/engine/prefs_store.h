#pragma once
// The persistent key-value store of integers, floats and texts. Writes are held in memory until
// Flush, which makes them durable in one step: a flushed write survives a crash of the process,
// and the store is never left unreadable.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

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
};

// Held in memory only; Flush does nothing. For tests and tools.
std::unique_ptr<PreferencesStore> MakeMemoryPreferencesStore();

// An SQLite file at path (created when missing, with its directory). Every value is read into
// memory at open, so reads never touch the disk; Flush writes the changes since the last Flush
// in one transaction. A file that is not a valid store is moved aside to path + ".corrupt-<n>"
// (the lowest free n, with its -wal and -shm files) with an error naming both paths, and a fresh
// store starts. A file that cannot be opened at all (no access, a locked file) is left alone: the
// store then works in memory, says why in the log, and every Flush returns false.
std::unique_ptr<PreferencesStore> OpenSqlitePreferencesStore(const std::string& path);

struct SqliteStoreOptions {
  // Write-ahead log size, in pages, past which a background thread copies the log into the
  // database (the main thread never waits for it).
  int checkpointPages = 1000;
  // Milliseconds a write or the open waits for another connection that holds the file (another
  // process running the game) before it gives up.
  int busyTimeoutMs = 2000;
};
std::unique_ptr<PreferencesStore> OpenSqlitePreferencesStore(const std::string& path,
                                                             const SqliteStoreOptions& options);

}  // namespace engine

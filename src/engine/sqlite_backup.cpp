// Rolling backups of a preferences store with SQLite's online backup. A backup is written to a
// scratch file, checked, and renamed into place, so a backup-<n> file is always complete; the
// rotation drops what is no good before it drops a good backup.
#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "engine/prefs_store_sqlite.h"

namespace engine::sqlite {

namespace {

void RemoveWithSideFiles(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
}

bool CopyInto(sqlite3* source, const std::string& scratch, const char* vfs, std::string* error) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(scratch.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, vfs);
  Connection target(raw);
  if (rc != SQLITE_OK) {
    *error = LastError(target.get());
    return false;
  }
  sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source, "main");
  if (backup == nullptr) {
    *error = LastError(target.get());
    return false;
  }
  const int step = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  if (step != SQLITE_DONE) {
    *error = LastError(target.get());
    return false;
  }
  // The copy keeps the source's WAL flag; fold it into one file of its own.
  return Execute(target.get(), "PRAGMA journal_mode=DELETE", error);
}

// The place the new backup frees by moving the newer ones up: the first that is empty or holds
// no good store, else the last.
int PlaceToFree(const std::string& path, const char* vfs, int count) {
  for (int n = 1; n < count; ++n) {
    std::string problem;
    if (!IsGoodStoreFile(BackupPath(path, n), vfs, &problem)) return n;
  }
  return count;
}

}  // namespace

std::string BackupPath(const std::string& path, int n) { return path + ".backup-" + std::to_string(n); }

bool WriteBackup(sqlite3* source, const std::string& path, const char* vfs, int count, std::string* error) {
  namespace fs = std::filesystem;
  const std::string scratch = path + ".backup-new";
  RemoveWithSideFiles(scratch);
  std::string problem;
  if (!CopyInto(source, scratch, vfs, error)) {
    RemoveWithSideFiles(scratch);
    return false;
  }
  if (!IsGoodStoreFile(scratch, vfs, &problem)) {
    *error = "the copy is not a good store (" + problem + ")";
    RemoveWithSideFiles(scratch);
    return false;
  }
  const int freed = PlaceToFree(path, vfs, count);
  std::error_code ec;
  fs::remove(BackupPath(path, freed), ec);
  // From the oldest moved to the newest, so that a crash between two renames loses none of them.
  for (int n = freed - 1; n >= 1 && !ec; --n) {
    if (fs::exists(BackupPath(path, n), ec)) fs::rename(BackupPath(path, n), BackupPath(path, n + 1), ec);
  }
  if (!ec) fs::rename(scratch, BackupPath(path, 1), ec);
  if (ec) {
    *error = "cannot make room for " + BackupPath(path, 1) + ": " + ec.message();
    RemoveWithSideFiles(scratch);
    return false;
  }
  return true;
}

}  // namespace engine::sqlite

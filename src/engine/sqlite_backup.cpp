// Rolling backups of a preferences store with SQLite's online backup, and their restore. A
// backup is written to a scratch file and renamed into place, so a backup-<n> file is always
// complete; the restore takes the newest one that checks as a good store.
#include <sqlite3.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/prefs_store_sqlite.h"

namespace engine::sqlite {

namespace {

std::string ModifiedUtcText(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return "an unknown time";
  std::tm utc{};
  gmtime_r(&info.st_mtime, &utc);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

void RemoveWithSideFiles(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
}

}  // namespace

std::string BackupPath(const std::string& path, int n) { return path + ".backup-" + std::to_string(n); }

bool WriteBackup(sqlite3* source, const std::string& path, const char* vfs, int count, std::string* error) {
  namespace fs = std::filesystem;
  const std::string scratch = path + ".backup-new";
  RemoveWithSideFiles(scratch);
  bool copied = false;
  {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(scratch.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   vfs);
    Connection target(raw);
    if (rc != SQLITE_OK) {
      *error = LastError(target.get());
    } else if (sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source, "main")) {
      const int step = sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
      copied = step == SQLITE_DONE;
      if (!copied) *error = LastError(target.get());
    } else {
      *error = LastError(target.get());
    }
    // The copy keeps the source's WAL flag; fold it into one file of its own.
    if (copied && !Execute(target.get(), "PRAGMA journal_mode=DELETE", error)) copied = false;
  }
  if (!copied) {
    RemoveWithSideFiles(scratch);
    return false;
  }
  std::error_code ec;
  fs::remove(BackupPath(path, count), ec);
  for (int n = count - 1; n >= 1; --n) {
    if (fs::exists(BackupPath(path, n), ec)) fs::rename(BackupPath(path, n), BackupPath(path, n + 1), ec);
  }
  fs::rename(scratch, BackupPath(path, 1), ec);
  if (ec) {
    *error = "cannot rename " + scratch + ": " + ec.message();
    return false;
  }
  return true;
}

std::string RestoreNewestBackup(const std::string& path, const char* vfs, int count, std::string* when) {
  for (int n = 1; n <= count; ++n) {
    const std::string backup = BackupPath(path, n);
    std::string problem;
    if (!IsGoodStoreFile(backup, vfs, &problem)) continue;
    std::error_code ec;
    std::filesystem::copy_file(backup, path, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) continue;
    *when = ModifiedUtcText(backup);
    return backup;
  }
  return {};
}

}  // namespace engine::sqlite

// Putting a backup in the place of a store that is damaged, empty or gone. Every step either
// leaves what was there or completes one rename, so a crash in the middle never leaves a fresh
// game where a good backup exists: the next open finds the damaged file, no file, or the backup.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

std::string ScratchPath(const std::string& path) { return path + ".restoring"; }

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// Copies from to a new file to and waits for it to reach the disk; false with the reason.
bool CopyDurably(const std::string& from, const std::string& to, std::string* error) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *error = Errno("cannot read " + from);
    return false;
  }
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    *error = Errno("cannot create " + to);
    close(in);
    return false;
  }
  bool ok = true;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      *error = Errno("cannot read " + from);
      ok = false;
      break;
    }
    for (ssize_t put = 0; ok && put < got;) {
      const ssize_t wrote = write(out, buffer + put, static_cast<size_t>(got - put));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) {
        *error = Errno("cannot write " + to);
        ok = false;
      } else {
        put += wrote;
      }
    }
    if (!ok) break;
  }
  if (ok && fsync(out) != 0) {
    *error = Errno("cannot write " + to);
    ok = false;
  }
  close(in);
  if (close(out) != 0 && ok) {
    *error = Errno("cannot write " + to);
    ok = false;
  }
  return ok;
}

// A rename is durable once the directory holding it is.
void SyncDirectoryOf(const std::string& path) {
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

std::string NewestGoodBackup(const std::string& path, const char* vfs, int count) {
  for (int n = 1; n <= count; ++n) {
    std::string problem;
    if (IsGoodStoreFile(BackupPath(path, n), vfs, &problem)) return BackupPath(path, n);
  }
  return {};
}

void RemoveRestoreScratch(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(ScratchPath(path) + suffix, ec);
}

Restore RestoreNewestBackup(const std::string& path, const char* vfs, int count, bool damaged) {
  namespace fs = std::filesystem;
  Restore result;
  const std::string scratch = ScratchPath(path);
  RemoveRestoreScratch(path);
  // The newest backup that checks as good and copies as good: a copy cut short or changed on
  // the way is no restore.
  for (int n = 1; n <= count && result.backup.empty(); ++n) {
    const std::string backup = BackupPath(path, n);
    std::string problem;
    if (!IsGoodStoreFile(backup, vfs, &problem)) continue;
    if (!CopyDurably(backup, scratch, &result.error) || !IsGoodStoreFile(scratch, vfs, &problem)) {
      if (result.error.empty()) result.error = "the copy of " + backup + " is not a good store (" + problem + ")";
      RemoveRestoreScratch(path);
      continue;
    }
    result.backup = backup;
    result.when = ModifiedUtcText(backup);
  }
  if (result.backup.empty() && !result.error.empty()) return result;  // a good one that could not be copied
  result.error.clear();

  // The log beside the file goes with it, and before the copy appears: SQLite would replay it
  // into the copy. An empty file alone is simply replaced.
  std::error_code ec;
  if (damaged || HasSideFiles(path)) {
    result.aside = MoveAside(path, &result.error);
    if (result.aside.empty()) {
      RemoveRestoreScratch(path);
      return result;
    }
  }
  if (!result.backup.empty()) {
    fs::rename(scratch, path, ec);
    if (ec) {
      result.error = "cannot rename " + scratch + " to " + path + ": " + ec.message();
      RemoveRestoreScratch(path);
      return result;
    }
    SyncDirectoryOf(path);
  }
  result.done = true;
  return result;
}

}  // namespace engine::sqlite

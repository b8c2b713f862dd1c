#pragma once
// The pieces of the SQLite preferences store: owning handles, opening and checking a store file,
// and the background checkpointer. Internal to the engine.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::sqlite {

struct CloseConnection {
  void operator()(sqlite3* db) const;
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const;
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The connection's last error as "<message> (code <n>)".
std::string LastError(sqlite3* db);
// Runs SQL that returns no rows; false with the reason in *error.
bool Execute(sqlite3* db, const char* sql, std::string* error);
// nullptr with the reason in *error.
Statement Prepare(sqlite3* db, const char* sql, std::string* error);
// The VFS a store's files are opened with: requested when given, else SQLite's unix VFS in its
// exclusive form ("unix-excl"), else the default one. The exclusive form takes one lock on the
// file for the whole process at first use and keeps the log index in this process's memory, so
// the game's connections share it without a lock call per commit and no other process may open
// the file meanwhile.
const char* StoreVfs(const char* requested);
// An SQLite URI naming path, with the characters a URI gives a meaning to escaped, and query
// ("immutable=1") appended when given.
std::string FileUri(const std::string& path, const char* query);
// Waits for a lock another connection holds in short steps (a commit holds it for microseconds;
// SQLite's own handler sleeps a whole millisecond first), giving up after timeoutMs.
void SetBusyTimeout(sqlite3* db, int timeoutMs);

// ---- Store file (sqlite_store_file.cpp) ----

enum class FileState {
  Ready,       // a valid store, or a fresh one
  ReadOnly,    // a valid store that may be read but not written (file, directory or mount)
  NotAStore,   // not SQLite, damaged, or another schema: to be moved aside
  Unavailable  // could not be opened or read (no access, locked, a dangling link, not a regular file): left alone
};

struct OpenedFile {
  FileState state = FileState::Unavailable;
  // A private copy that db reads instead of the file (a read-only store with a log beside it);
  // removed once db, declared after it, has closed.
  std::shared_ptr<void> scratch;
  Connection db;      // set when Ready (WAL, synchronous=NORMAL, no automatic checkpoint) or ReadOnly
  bool noTable = false;  // Ready, opened read-only, and the file holds no table yet
  std::string error;  // why, when not Ready
  int errorCode = 0;  // SQLite's extended code behind error, 0 when it was not SQLite's
};

// Opens path (creating it and its directory unless readOnly), checks it with quick_check and
// against the schema, and creates the table in a fresh file unless readOnly. A file that may not
// be written is read without creating anything beside it. vfs null: the default VFS.
OpenedFile OpenStoreFile(const std::string& path, int busyTimeoutMs, const char* vfs, bool readOnly);

// Whether path is a complete, undamaged store; read only, changes nothing.
bool IsGoodStoreFile(const std::string& path, const char* vfs, std::string* problem);

enum class Presence { Missing, Empty, File, NotAFile };
// What is at path, following links; for NotAFile, *what names it ("a FIFO", "a directory").
Presence PresenceOf(const std::string& path, std::string* what);
// Empty when path and its -wal and -shm are each a regular file or missing; else which is not,
// in words ("/x/prefs.sqlite is a FIFO, not a save file").
std::string NotAFileProblem(const std::string& path);

// Words for the player about a refused write, from SQLite's error code.
std::string ProblemForPlayer(int errorCode);

// Renames path to path + ".corrupt-<n>" for the lowest free n, then its -wal and -shm files
// (also when path itself is gone: a move cut short). The new path, or empty with the reason in
// *error.
std::string MoveAside(const std::string& path, std::string* error);
// Whether path's -wal or -shm file exists.
bool HasSideFiles(const std::string& path);

// ---- Checkpointer (sqlite_checkpointer.cpp) ----

// Copies the write-ahead log into the database on a thread of its own with its own connection,
// when asked. PASSIVE: it never blocks the writer and never waits for it. Once the whole log is
// copied it starts the log afresh itself with a commit of its own, because the commit that starts
// a log waits for its header to reach the disk, and that wait belongs off the game's thread. The
// same thread makes the hourly rolling backups (sqlite_backup.cpp), so play never waits for a copy.
class Checkpointer {
 public:
  Checkpointer(std::string path, const char* vfs, int backupCount);
  ~Checkpointer();  // finishes a running checkpoint and any backup asked for, then stops
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  void Request();        // cheap; safe from any thread, including inside a commit hook
  void RequestBackup();  // cheap; the backup copies what is committed when it runs
  // Waits for a running checkpoint or backup to end and keeps new ones from starting while the
  // lock is held: SQLite refuses a second checkpointer at once rather than waiting for it.
  std::unique_lock<std::mutex> HoldOff() { return std::unique_lock(workMutex_); }

 private:
  void Run();
  bool Open(std::string* error);
  void Checkpoint();
  void RestartLog(int64_t versionBefore);
  int64_t DataVersion();  // PRAGMA data_version on db_: changes with every commit of another connection; -1 on failure

  std::string path_;
  const char* vfs_;   // null: the default VFS; registered for the life of the process
  int backupCount_;   // rolling backups kept
  Connection db_;     // the thread's own connection, opened on first use
  Statement begin_, rewrite_, commit_, rollback_;  // on db_: the commit that starts the log afresh
  Statement dataVersion_;  // on db_
  bool warned_ = false;  // one warning per failing streak, not one per request
  std::mutex workMutex_;  // held while db_ checkpoints or backs up
  std::mutex mutex_;  // guards the three flags below
  std::condition_variable wake_;
  bool requested_ = false;
  bool backupRequested_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the fields above exist
};

// ---- Backups (sqlite_backup.cpp) ----

// path + ".backup-<n>", n = 1 the newest.
std::string BackupPath(const std::string& path, int n);
// Copies the committed state of source (an open connection on path) to BackupPath(path, 1)
// with SQLite's online backup, once the copy checks as a good store. The older ones move up
// one place to make room: up to the first place that is empty or holds no good store (whose
// file is dropped), else up to the last, whose oldest good backup is dropped.
bool WriteBackup(sqlite3* source, const std::string& path, const char* vfs, int count, std::string* error);

// ---- Restore (sqlite_restore.cpp) ----

// The newest of the count backups of path that checks as a good store; empty when none does.
std::string NewestGoodBackup(const std::string& path, const char* vfs, int count);

struct Restore {
  bool done = false;   // path holds the backup (or, without one, is free for a fresh store)
  std::string backup;  // the backup restored; empty when none was good
  std::string when;    // the backup's time as UTC text
  std::string aside;   // where the file found at path went; empty when nothing was moved
  std::string error;   // why not done; the files are then as they were, or path is missing
};

// Puts the newest good backup at path. The copy is written to a scratch file beside path and
// made durable first (a failure there moves nothing); then what is at path (damaged: always;
// otherwise only when a -wal or -shm file is beside it) is moved aside with MoveAside, its log
// before the copy appears, and the copy is renamed into place. Killed at any step, the next
// open finds the damaged file, no file, or the backup, and starts over with RemoveRestoreScratch.
Restore RestoreNewestBackup(const std::string& path, const char* vfs, int count, bool damaged);
// Removes the scratch file of a restore that was cut short.
void RemoveRestoreScratch(const std::string& path);

}  // namespace engine::sqlite

#pragma once
// The pieces of the SQLite preferences store: owning handles, opening and checking a store file,
// and the background checkpointer. Internal to the engine.
#include <condition_variable>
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

// ---- Store file (sqlite_store_file.cpp) ----

enum class FileState {
  Ready,       // a valid store, or a fresh one
  NotAStore,   // not SQLite, damaged, or another schema: to be moved aside
  Unavailable  // could not be opened or read (no access, locked, I/O error): left alone
};

struct OpenedFile {
  FileState state = FileState::Unavailable;
  Connection db;      // set when Ready: WAL, synchronous=NORMAL, no automatic checkpoint
  std::string error;  // why, when not Ready
};

// Opens path (creating it and its directory), checks it with quick_check and against the
// schema, and creates the table in a fresh file.
OpenedFile OpenStoreFile(const std::string& path, int busyTimeoutMs);

// Renames path to path + ".corrupt-<n>" for the lowest free n, with its -wal and -shm files.
// The new path, or empty with the reason in *error.
std::string MoveAside(const std::string& path, std::string* error);

// ---- Checkpointer (sqlite_checkpointer.cpp) ----

// Copies the write-ahead log into the database on a thread of its own with its own connection,
// when asked. PASSIVE: it never blocks the writer and never waits for it.
class Checkpointer {
 public:
  explicit Checkpointer(std::string path);
  ~Checkpointer();  // finishes a running checkpoint, then stops
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  void Request();  // cheap; safe from any thread, including inside a commit hook

 private:
  void Run();

  std::string path_;
  std::mutex mutex_;  // guards the two flags below
  std::condition_variable wake_;
  bool requested_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the fields above exist
};

}  // namespace engine::sqlite

// Opening a preferences file: a file we cannot vouch for is never written to, and a file we
// merely cannot open or write right now (locked, no access, read-only) is never treated as
// damaged, so a valid store is never moved aside by mistake; a readable one is still read.
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "engine/prefs_store_sqlite.h"

namespace engine::sqlite {

namespace {

// Only an answer about the file's contents makes it not a store; everything else is the file
// being out of reach.
FileState StateOfError(int code) {
  const int primary = code & 0xff;
  return (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) ? FileState::NotAStore : FileState::Unavailable;
}

OpenedFile Failed(FileState state, std::string error) {
  OpenedFile result;
  result.state = state;
  result.error = std::move(error);
  return result;
}

// Rows of a one-column text query. SQLITE_OK, or the error code with the reason in *error.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>* rows, std::string* error) {
  Statement statement = Prepare(db, sql, error);
  if (!statement) return sqlite3_extended_errcode(db);
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    rows->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  if (rc != SQLITE_DONE) {
    *error = LastError(db);
    return sqlite3_extended_errcode(db);
  }
  return SQLITE_OK;
}

int ExecuteCode(sqlite3* db, const char* sql, std::string* error) {
  return Execute(db, sql, error) ? SQLITE_OK : sqlite3_extended_errcode(db);
}

enum class Schema { Empty, Store, Other };

// The file holds either nothing yet or exactly our one table with its three columns.
// SQLITE_OK with *schema set, or the error code with the reason in *problem.
int InspectSchema(sqlite3* db, Schema* schema, std::string* problem) {
  std::vector<std::string> objects;
  if (int rc = QueryTexts(db, "SELECT type || ' ' || name FROM sqlite_schema WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'",
                          &objects, problem);
      rc != SQLITE_OK) {
    return rc;
  }
  if (objects.empty()) {
    *schema = Schema::Empty;
    return SQLITE_OK;
  }
  *schema = Schema::Other;
  if (objects.size() != 1 || objects[0] != "table prefs") {
    *problem = "another schema (";
    for (size_t i = 0; i < objects.size(); ++i) *problem += (i ? ", " : "") + objects[i];
    *problem += ")";
    return SQLITE_OK;
  }
  std::vector<std::string> columns;
  if (int rc = QueryTexts(db, "SELECT name || ':' || pk FROM pragma_table_info('prefs') ORDER BY cid", &columns, problem);
      rc != SQLITE_OK) {
    return rc;
  }
  if (columns != std::vector<std::string>{"key:1", "kind:0", "value:0"}) {
    *problem = "another schema (the prefs table has other columns)";
    return SQLITE_OK;
  }
  *schema = Schema::Store;
  return SQLITE_OK;
}

enum class Header { SqliteOrEmpty, Other, Unreadable };

// A file of another kind is recognised before SQLite opens it: SQLite would delete the -wal
// and -shm files beside a file it takes for an empty database, and they belong with the file
// that is moved aside. A file we may not read says nothing about its contents.
Header ReadHeader(const std::string& path, std::string* problem) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) || std::filesystem::file_size(path, ec) == 0) return Header::SqliteOrEmpty;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *problem = "cannot read " + path + ": " + std::strerror(errno);
    return Header::Unreadable;
  }
  char header[20] = {};
  file.read(header, sizeof header);
  if (file.gcount() < 16 || std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16)) {
    *problem = "not an SQLite file";
    return Header::Other;
  }
  // The format versions SQLite writes are 1 (rollback journal) and 2 (write-ahead log); SQLite
  // opens a file with a higher write version without a word and refuses every write to it later.
  const auto known = [](char version) { return version == 1 || version == 2; };
  if (file.gcount() == static_cast<std::streamsize>(sizeof header) && !(known(header[18]) && known(header[19]))) {
    *problem = "an SQLite file of an unknown format version";
    return Header::Other;
  }
  return Header::SqliteOrEmpty;
}

// SQLite drops a log whose header is not its own without a word; the player's last saves may
// have been in it, so say so.
void LogGarbageLog(const std::string& path) {
  const std::string wal = path + "-wal";
  std::error_code ec;
  if (!std::filesystem::exists(wal, ec) || std::filesystem::file_size(wal, ec) == 0) return;
  std::ifstream file(wal, std::ios::binary);
  unsigned char magic[4] = {};
  file.read(reinterpret_cast<char*>(magic), sizeof magic);
  const bool isLog = file.gcount() == 4 && magic[0] == 0x37 && magic[1] == 0x7f && magic[2] == 0x06 &&
                     (magic[3] == 0x82 || magic[3] == 0x83);
  if (!isLog) log::Warn("preferences store " + path + ": discarded " + wal + ", which is not a write-ahead log");
}

// Codes that mean the file is there but may not be written (or its log and index not created).
bool IsWriteRefusal(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
         primary == SQLITE_AUTH || primary == SQLITE_IOERR;
}

OpenedFile FailedWith(int code, const std::string& error) {
  OpenedFile result = Failed(StateOfError(code), error);
  result.errorCode = code;
  return result;
}

// A failed query of the file's own contents. SQLite answers a header it cannot read (a schema
// format of a later version, or a damaged one) with a plain error, "unsupported file format",
// and some damaged schemas with "out of memory", not CORRUPT or NOTADB: from these fixed queries
// on a store this small those too are answers about the contents (and a file moved aside is
// kept, not removed).
OpenedFile ContentsFailed(int code, const std::string& error) {
  OpenedFile result = FailedWith(code, error);
  const int primary = code & 0xff;
  if (primary == SQLITE_ERROR || primary == SQLITE_NOMEM) result.state = FileState::NotAStore;
  return result;
}

// quick_check and the schema. SQLITE_OK with *schema set, or the failure in *failed.
bool CheckContents(sqlite3* db, Schema* schema, OpenedFile* failed) {
  std::string error;
  std::vector<std::string> check;
  if (int code = QueryTexts(db, "PRAGMA quick_check", &check, &error); code != SQLITE_OK) {
    *failed = ContentsFailed(code, error);
    return false;
  }
  if (check != std::vector<std::string>{"ok"}) {
    *failed = Failed(FileState::NotAStore, "damaged: " + (check.empty() ? std::string("no answer") : check.front()));
    return false;
  }
  if (int code = InspectSchema(db, schema, &error); code != SQLITE_OK) {
    *failed = ContentsFailed(code, error);
    return false;
  }
  if (*schema == Schema::Other) {
    *failed = Failed(FileState::NotAStore, error);
    return false;
  }
  return true;
}

Connection OpenConnection(const std::string& path, int flags, const char* vfs, int* rc) {
  sqlite3* raw = nullptr;
  *rc = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, vfs);
  return Connection(raw);
}

// readOnly: nothing is created or changed; the connection still may write, so that it takes the
// locks of the game's own connections.
OpenedFile OpenWritable(const std::string& path, int busyTimeoutMs, const char* vfs, bool readOnly) {
  int rc = SQLITE_OK;
  Connection db = OpenConnection(path, SQLITE_OPEN_READWRITE | (readOnly ? 0 : SQLITE_OPEN_CREATE), vfs, &rc);
  if (rc != SQLITE_OK) return FailedWith(sqlite3_extended_errcode(db.get()), LastError(db.get()));
  SetBusyTimeout(db.get(), busyTimeoutMs);
  // SQLite opens a file it may not write read-only without an error.
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    OpenedFile refused = Failed(FileState::Unavailable, "the file is read-only");
    refused.errorCode = SQLITE_READONLY;
    return refused;
  }

  Schema schema = Schema::Other;
  OpenedFile failed;
  if (!CheckContents(db.get(), &schema, &failed)) return failed;
  if (readOnly) {
    OpenedFile result;
    result.state = FileState::Ready;
    result.noTable = schema == Schema::Empty;
    result.db = std::move(db);
    return result;
  }

  std::string error;
  std::vector<std::string> mode;
  if (int code = QueryTexts(db.get(), "PRAGMA journal_mode=WAL", &mode, &error); code != SQLITE_OK) {
    return FailedWith(code, error);
  }
  if (mode != std::vector<std::string>{"wal"}) {
    // Still safe against a crash of the process with the rollback journal, only slower.
    log::Warn("preferences store " + path + ": write-ahead log not available, using journal mode " +
              (mode.empty() ? std::string("?") : mode.front()));
  }
  // NORMAL keeps every commit across a crash of the process (not across power loss) at a
  // fraction of FULL's cost. Checkpoints are run by the Checkpointer, never inside a commit.
  if (int code = ExecuteCode(db.get(), "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0", &error);
      code != SQLITE_OK) {
    return FailedWith(code, error);
  }
  if (schema == Schema::Empty) {
    const char* kCreate =
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
    if (int code = ExecuteCode(db.get(), kCreate, &error); code != SQLITE_OK) return FailedWith(code, error);
  }
  OpenedFile result;
  result.state = FileState::Ready;
  result.db = std::move(db);
  return result;
}

// Checks an open connection on a store that is only read; ReadOnly with it, or why not.
OpenedFile ReadOnlyResult(Connection db, int busyTimeoutMs) {
  SetBusyTimeout(db.get(), busyTimeoutMs);
  Schema schema = Schema::Other;
  OpenedFile failed;
  if (!CheckContents(db.get(), &schema, &failed)) return failed;
  OpenedFile result;
  result.state = FileState::ReadOnly;
  result.db = std::move(db);
  return result;
}

// A private copy of a store and its log, removed with the last reference.
struct ScratchCopy {
  std::string dir;
  ~ScratchCopy() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// A store with a log beside it, read from a private copy of both: reading the log needs an
// index file beside it, which a read-only place may not take and a writable one should not get.
OpenedFile OpenCopyForReading(const std::string& path, int busyTimeoutMs) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string dir = (fs::temp_directory_path(ec) / "gym-save-XXXXXX").string();
  if (ec || mkdtemp(dir.data()) == nullptr) {
    OpenedFile refused = Failed(FileState::Unavailable, "cannot make a copy to read the file and its log from: " +
                                                            (ec ? ec.message() : std::string(std::strerror(errno))));
    refused.errorCode = SQLITE_CANTOPEN;
    return refused;
  }
  auto scratch = std::make_shared<ScratchCopy>();
  scratch->dir = dir;
  const std::string copy = dir + "/prefs.sqlite";
  for (const char* suffix : {"", "-wal"}) {
    fs::copy_file(path + suffix, copy + suffix, ec);
    if (ec) {
      OpenedFile refused = Failed(FileState::Unavailable, "cannot copy " + path + suffix + " to read it: " + ec.message());
      refused.errorCode = SQLITE_CANTOPEN;
      return refused;
    }
  }
  int rc = SQLITE_OK;
  Connection db = OpenConnection(copy, SQLITE_OPEN_READWRITE, StoreVfs(nullptr), &rc);
  if (rc != SQLITE_OK) return FailedWith(sqlite3_extended_errcode(db.get()), LastError(db.get()));
  OpenedFile result = ReadOnlyResult(std::move(db), busyTimeoutMs);
  result.scratch = std::move(scratch);
  return result;
}

// A store that may be read but not written. Without a log beside it (a clean close folds the
// log in) it is read as an unchanging file, which creates nothing beside it; SQLite's plain
// read-only open would leave a -wal and a -shm file behind where the directory is writable.
OpenedFile OpenForReading(const std::string& path, int busyTimeoutMs, const char* vfs) {
  std::error_code ec;
  const uintmax_t logSize = std::filesystem::file_size(path + "-wal", ec);
  if (!ec && logSize > 0) return OpenCopyForReading(path, busyTimeoutMs);
  int rc = SQLITE_OK;
  Connection db = OpenConnection(FileUri(path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs, &rc);
  if (rc != SQLITE_OK) return FailedWith(sqlite3_extended_errcode(db.get()), LastError(db.get()));
  return ReadOnlyResult(std::move(db), busyTimeoutMs);
}

const char* KindOf(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return "a directory";
  if (S_ISFIFO(info.st_mode)) return "a FIFO";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
  return "not a regular file";
}

}  // namespace

Presence PresenceOf(const std::string& path, std::string* what) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT ? Presence::Missing : Presence::File;
  if (!S_ISREG(info.st_mode)) {
    *what = KindOf(info);
    return Presence::NotAFile;
  }
  return info.st_size == 0 ? Presence::Empty : Presence::File;
}

std::string NotAFileProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec)) && !fs::exists(path, ec)) {
    return path + " is a link to " + fs::read_symlink(path, ec).string() + ", which does not exist";
  }
  // Reading a FIFO or a device would wait for a writer that never comes.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::string what;
    if (PresenceOf(path + suffix, &what) == Presence::NotAFile) return path + suffix + " is " + what + ", not a file";
  }
  return {};
}

OpenedFile OpenStoreFile(const std::string& path, int busyTimeoutMs, const char* vfs, bool readOnly) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (std::string problem = NotAFileProblem(path); !problem.empty()) {
    OpenedFile refused = Failed(FileState::Unavailable, problem);
    refused.errorCode = SQLITE_CANTOPEN;
    return refused;
  }
  std::string problem;
  switch (ReadHeader(path, &problem)) {
    case Header::Other:
      return Failed(FileState::NotAStore, problem);
    case Header::Unreadable: {
      OpenedFile refused = Failed(FileState::Unavailable, problem);
      refused.errorCode = SQLITE_CANTOPEN;
      return refused;
    }
    case Header::SqliteOrEmpty:
      break;
  }
  const fs::path parent = fs::path(path).parent_path();
  if (!readOnly && !parent.empty() && !fs::exists(parent, ec)) fs::create_directories(parent, ec);
  if (ec) {
    OpenedFile refused = Failed(FileState::Unavailable, "cannot create the directory " + parent.string() + ": " + ec.message());
    refused.errorCode = SQLITE_CANTOPEN;
    return refused;
  }
  LogGarbageLog(path);

  OpenedFile writable = OpenWritable(path, busyTimeoutMs, vfs, readOnly);
  if (writable.state != FileState::Unavailable || !IsWriteRefusal(writable.errorCode)) return writable;
  if (!fs::exists(path, ec) || fs::file_size(path, ec) == 0) return writable;
  OpenedFile readable = OpenForReading(path, busyTimeoutMs, vfs);
  if (readable.state == FileState::NotAStore) return readable;
  if (readable.state != FileState::ReadOnly) return writable;
  readable.error = writable.error;
  readable.errorCode = writable.errorCode;
  return readable;
}

bool IsGoodStoreFile(const std::string& path, const char* vfs, std::string* problem) {
  std::string headerProblem;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) == 0) {
    *problem = "missing or empty";
    return false;
  }
  if (ReadHeader(path, &headerProblem) != Header::SqliteOrEmpty) {
    *problem = headerProblem;
    return false;
  }
  int rc = SQLITE_OK;
  Connection db = OpenConnection(FileUri(path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs, &rc);
  if (rc != SQLITE_OK) {
    *problem = LastError(db.get());
    return false;
  }
  Schema schema = Schema::Other;
  OpenedFile failed;
  if (!CheckContents(db.get(), &schema, &failed)) {
    *problem = failed.error;
    return false;
  }
  if (schema != Schema::Store) {
    *problem = "holds no store";
    return false;
  }
  return true;
}

std::string ProblemForPlayer(int errorCode) {
  switch (errorCode & 0xff) {
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_READONLY:
      return "the save file is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "another copy of the game is using the save";
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return "the save file cannot be opened";
    default:
      return "the disk refused to write";
  }
}

bool HasSideFiles(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path + "-wal", ec) || std::filesystem::exists(path + "-shm", ec);
}

std::string MoveAside(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  auto taken = [](const std::string& base) {
    std::error_code ec;
    return fs::exists(base, ec) || fs::exists(base + "-wal", ec) || fs::exists(base + "-shm", ec);
  };
  int n = 1;
  while (taken(path + ".corrupt-" + std::to_string(n))) ++n;
  const std::string target = path + ".corrupt-" + std::to_string(n);

  std::error_code ec;
  if (fs::exists(fs::symlink_status(path, ec))) {
    fs::rename(path, target, ec);
    if (ec) {
      *error = "cannot rename " + path + " to " + target + ": " + ec.message();
      return {};
    }
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string side = path + suffix;
    if (!fs::exists(side, ec)) continue;
    fs::rename(side, target + suffix, ec);
    // A log left beside the next file would be replayed into it: remove it at least.
    if (ec && !fs::remove(side, ec)) {
      *error = "cannot move or remove " + side + ": " + ec.message();
      return {};
    }
  }
  return target;
}

}  // namespace engine::sqlite

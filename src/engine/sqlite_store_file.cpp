// Opening a preferences file: a file we cannot vouch for is never written to, and a file we
// merely cannot open or write right now (locked, no access, read-only) is never treated as
// damaged, so a valid store is never moved aside by mistake; a readable one is still read.
#include <sqlite3.h>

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

OpenedFile OpenWritable(const std::string& path, int busyTimeoutMs, const char* vfs) {
  int rc = SQLITE_OK;
  Connection db = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs, &rc);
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

// A store in a read-only directory or on a read-only mount cannot get its -shm index; with no
// log left beside it (a clean close folds the log in), it is read as an unchanging file.
OpenedFile OpenForReading(const std::string& path, int busyTimeoutMs, const char* vfs) {
  OpenedFile result;
  for (bool immutable : {false, true}) {
    std::error_code ec;
    if (immutable && std::filesystem::exists(path + "-wal", ec)) break;
    int rc = SQLITE_OK;
    const std::string uri = "file:" + path + (immutable ? "?immutable=1" : "");
    Connection db = OpenConnection(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs, &rc);
    if (rc != SQLITE_OK) {
      result = FailedWith(sqlite3_extended_errcode(db.get()), LastError(db.get()));
      continue;
    }
    SetBusyTimeout(db.get(), busyTimeoutMs);
    Schema schema = Schema::Other;
    if (!CheckContents(db.get(), &schema, &result)) {
      if (result.state == FileState::NotAStore) return result;
      continue;
    }
    result = OpenedFile{};
    result.state = FileState::ReadOnly;
    result.db = std::move(db);
    return result;
  }
  return result;
}

}  // namespace

OpenedFile OpenStoreFile(const std::string& path, int busyTimeoutMs, const char* vfs) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec)) && !fs::exists(path, ec)) {
    return Failed(FileState::Unavailable, path + " is a link to " + fs::read_symlink(path, ec).string() +
                                              ", which does not exist");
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
  if (!parent.empty() && !fs::exists(parent, ec)) fs::create_directories(parent, ec);
  if (ec) {
    OpenedFile refused = Failed(FileState::Unavailable, "cannot create the directory " + parent.string() + ": " + ec.message());
    refused.errorCode = SQLITE_CANTOPEN;
    return refused;
  }
  LogGarbageLog(path);

  OpenedFile writable = OpenWritable(path, busyTimeoutMs, vfs);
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
  Connection db = OpenConnection("file:" + path + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs, &rc);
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
  fs::rename(path, target, ec);
  if (ec) {
    *error = "cannot rename " + path + " to " + target + ": " + ec.message();
    return {};
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string side = path + suffix;
    if (!fs::exists(side, ec)) continue;
    fs::rename(side, target + suffix, ec);
    // A log left beside the fresh file would be replayed into it: remove it at least.
    if (ec && !fs::remove(side, ec)) {
      *error = "cannot move or remove " + side + ": " + ec.message();
      return {};
    }
  }
  return target;
}

}  // namespace engine::sqlite

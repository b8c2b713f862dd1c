// Opening a preferences file: a file we cannot vouch for is never written to, and a file we
// merely cannot open right now (locked, no access) is never treated as damaged, so a valid store
// is never moved aside by mistake.
#include <sqlite3.h>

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

// A file of another kind is recognised before SQLite opens it: SQLite would delete the -wal
// and -shm files beside a file it takes for an empty database, and they belong with the file
// that is moved aside.
bool StartsLikeSqlite(const std::string& path, std::string* problem) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) || std::filesystem::file_size(path, ec) == 0) return true;
  std::ifstream file(path, std::ios::binary);
  char header[16] = {};
  file.read(header, sizeof header);
  if (file.gcount() == static_cast<std::streamsize>(sizeof header) &&
      std::string_view(header, sizeof header) == std::string_view("SQLite format 3\0", 16)) {
    return true;
  }
  *problem = "not an SQLite file";
  return false;
}

}  // namespace

OpenedFile OpenStoreFile(const std::string& path, int busyTimeoutMs) {
  std::string problem;
  if (!StartsLikeSqlite(path, &problem)) return Failed(FileState::NotAStore, problem);
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) return Failed(FileState::Unavailable, "cannot create the directory " + parent.string() + ": " + ec.message());

  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) return Failed(FileState::Unavailable, LastError(db.get()));
  sqlite3_busy_timeout(db.get(), busyTimeoutMs);

  std::string error;
  std::vector<std::string> check;
  if (int code = QueryTexts(db.get(), "PRAGMA quick_check", &check, &error); code != SQLITE_OK) {
    return Failed(StateOfError(code), error);
  }
  if (check != std::vector<std::string>{"ok"}) {
    return Failed(FileState::NotAStore, "damaged: " + (check.empty() ? std::string("no answer") : check.front()));
  }
  Schema schema = Schema::Other;
  if (int code = InspectSchema(db.get(), &schema, &error); code != SQLITE_OK) return Failed(StateOfError(code), error);
  if (schema == Schema::Other) return Failed(FileState::NotAStore, error);

  std::vector<std::string> mode;
  if (int code = QueryTexts(db.get(), "PRAGMA journal_mode=WAL", &mode, &error); code != SQLITE_OK) {
    return Failed(StateOfError(code), error);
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
    return Failed(StateOfError(code), error);
  }
  if (schema == Schema::Empty) {
    const char* kCreate =
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
    if (int code = ExecuteCode(db.get(), kCreate, &error); code != SQLITE_OK) return Failed(StateOfError(code), error);
  }
  OpenedFile result;
  result.state = FileState::Ready;
  result.db = std::move(db);
  return result;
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

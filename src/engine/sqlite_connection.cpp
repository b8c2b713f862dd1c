/*
 * Thin helpers over SQLite's C API for the store code: handle cleanup, error text, statements,
 * file URIs and lock waiting. Failures come back as false or a null statement, with the reason in
 * an optional string. That reason is read from the connection, so it is taken before another call
 * can replace it.
 */
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "engine/prefs_store_sqlite.h"

namespace engine::sqlite {

void CloseConnection::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void FinalizeStatement::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::string LastError(sqlite3* db) {
  // An open that cannot allocate the connection leaves a null handle.
  if (db == nullptr) return "out of memory";
  return std::string(sqlite3_errmsg(db)) + " (code " + std::to_string(sqlite3_extended_errcode(db)) + ")";
}

bool Execute(sqlite3* db, const char* sql, std::string* error) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  if (error != nullptr) *error = LastError(db);
  return false;
}

Statement Prepare(sqlite3* db, const char* sql, std::string* error) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
    if (error != nullptr) *error = LastError(db);
    sqlite3_finalize(raw);
    return nullptr;
  }
  return Statement(raw);
}

std::string FileUri(const std::string& path, const char* query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char c : path) {
    // In a URI these would start an escape, the query or the fragment; '#' (0x23) becomes %23.
    if (c == '%' || c == '?' || c == '#') {
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 0xf];
    } else {
      uri += c;
    }
  }
  if (query != nullptr) uri += std::string("?") + query;
  return uri;
}

const char* StoreVfs(const char* requested) {
  if (requested != nullptr) return requested;
  static const char* const kExclusive = sqlite3_vfs_find("unix-excl") ? "unix-excl" : nullptr;
  return kExclusive;
}

namespace {

constexpr int kShortWaits = 50;  // of kShortWaitMicros each, before whole milliseconds
constexpr int kShortWaitMicros = 20;

int WaitForLock(void* timeoutMs, int attempt) {
  const auto limit = static_cast<int64_t>(reinterpret_cast<intptr_t>(timeoutMs)) * 1000;
  const bool shortWait = attempt < kShortWaits;
  // Counted from the attempt number, not a clock. With a 5 ms timeout, attempts 0 to 49 sleep 20
  // us each, 50 to 53 sleep 1 ms each, and attempt 54 reaches 5000 us and gives up.
  const int64_t waited = shortWait ? int64_t{attempt} * kShortWaitMicros
                                   : int64_t{kShortWaits} * kShortWaitMicros + int64_t{attempt - kShortWaits} * 1000;
  if (waited >= limit) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(shortWait ? kShortWaitMicros : 1000));
  return 1;
}

}  // namespace

void SetBusyTimeout(sqlite3* db, int timeoutMs) {
  // The timeout travels inside the pointer itself, so nothing needs freeing; zero or less gives up
  // at the first attempt.
  sqlite3_busy_handler(db, &WaitForLock, reinterpret_cast<void*>(static_cast<intptr_t>(timeoutMs > 0 ? timeoutMs : 0)));
}

}  // namespace engine::sqlite

#pragma once
// What the reference server remembers, in SQLite: the install time of every client id (the
// time it was first seen) and a journal of the events it was asked about. Every statement
// binds its values; nothing from a request is ever spliced into SQL. Safe to call from the
// server's worker threads (one connection, one lock).
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

class ServerRecords {
 public:
  // Opens (or creates) the database at path; none with a message when it cannot.
  static std::unique_ptr<ServerRecords> Open(const std::string& path, std::string* error);
  ~ServerRecords();

  struct Login {
    std::string clientId;
    std::string appId;
    std::string version;
    std::string playerId;
  };
  // The install time kept for the client: nowText when it is seen for the first time, else
  // the text stored then. Counts the login. None when the database fails.
  std::optional<std::string> RecordLogin(const Login& login, const std::string& nowText);
  // Appends the event and the verdict to the journal; false when the database fails.
  bool RecordEvent(const std::string& clientId, const std::string& eventName, bool allowed,
                   const std::string& nowText);

  int64_t LoginCount(const std::string& clientId);  // for tools and tests; 0 when unknown
  int64_t EventCount();

 private:
  explicit ServerRecords(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  std::mutex mutex_;
};

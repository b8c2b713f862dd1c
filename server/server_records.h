#pragma once
// What the reference server remembers, in SQLite: the install time of every client id (the
// time it was first seen) and a journal of the events it was asked about. Every statement
// binds its values; nothing from a request is ever spliced into SQL. Safe to call from the
// server's worker threads (one connection, one lock). Both tables are bounded: past its cap
// the clients table forgets the client seen longest ago, the journal its oldest events.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

class ServerRecords {
 public:
  struct Limits {
    int64_t maxClients = 1'000'000;
    int64_t maxEvents = 1'000'000;
  };
  // Opens (or creates) the database at path; none with a message when it cannot.
  static std::unique_ptr<ServerRecords> Open(const std::string& path, Limits limits, std::string* error);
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
  int64_t ClientCount();

 private:
  ServerRecords(sqlite3* db, Limits limits, int64_t clients) : db_(db), limits_(limits), clients_(clients) {}
  void ForgetLongestUnseenLocked();
  void DropOldEventsLocked();

  sqlite3* db_;
  const Limits limits_;
  int64_t clients_;  // rows in clients, kept here so a login does not count them
  std::mutex mutex_;
};

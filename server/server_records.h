#pragma once
// What the reference server remembers, in SQLite: the install time of every client id (the
// time it was first seen) and a journal of the events it was asked about. Every statement
// binds its values; nothing from a request is ever spliced into SQL. Both tables are bounded:
// past its cap the clients table forgets the client seen longest ago, the journal its oldest
// events.
//
// Writes go through one writer thread that commits whatever has queued up meanwhile as one
// transaction, so a busy server pays for one commit per group of logins rather than per login;
// a request is answered only after its group is committed. The log is copied back into the
// database by a thread of its own, so a checkpoint's flush to disk never holds up a commit.
// Safe to call from any thread.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

class ServerRecords {
 public:
  // The longest text a row keeps (an id, the app, the version, the player, an event name): with
  // the row caps it bounds the file (docs/server.md gives the size at the caps). A write with a
  // longer text fails; the message handlers refuse such a request before it gets here.
  static constexpr size_t kMaxTextBytes = 64;

  struct Limits {
    int64_t maxClients = 1'000'000;
    int64_t maxEvents = 1'000'000;
  };
  // Opens (or creates) the database at path; none with a message when it cannot.
  static std::unique_ptr<ServerRecords> Open(const std::string& path, Limits limits, std::string* error);
  ~ServerRecords();  // commits what is queued, then closes
  ServerRecords(const ServerRecords&) = delete;
  ServerRecords& operator=(const ServerRecords&) = delete;

  struct Login {
    std::string clientId;
    std::string appId;
    std::string version;
    std::string playerId;
  };
  // The install time kept for the client: nowText when it is seen for the first time, else
  // the text stored then; none when the database fails or a text is over kMaxTextBytes.
  // Counts the login.
  using LoginDone = std::function<void(std::optional<std::string> installTime)>;
  // Queues the login; done runs on the writer thread once it is committed (keep it short), or
  // at once on the caller's for a text over kMaxTextBytes.
  void RecordLoginLater(Login login, std::string nowText, LoginDone done);
  std::optional<std::string> RecordLogin(const Login& login, const std::string& nowText);  // waits

  // Appends the event and the verdict to the journal; false when the database fails or a text
  // is over kMaxTextBytes (then done runs at once, on the caller's thread).
  using EventDone = std::function<void(bool recorded)>;
  void RecordEventLater(std::string clientId, std::string eventName, bool allowed, std::string nowText,
                        EventDone done);
  bool RecordEvent(const std::string& clientId, const std::string& eventName, bool allowed,
                   const std::string& nowText);  // waits

  void Flush();  // returns when everything queued before the call is committed and answered

  int64_t LoginCount(const std::string& clientId);  // for tools and tests; 0 when unknown
  int64_t EventCount();
  int64_t ClientCount();

 private:
  struct Write {
    Login login;             // a login, or for an event: login.clientId
    std::string eventName;   // empty for a login
    bool allowed = false;
    bool isEvent = false;
    std::string nowText;
    LoginDone loginDone;
    EventDone eventDone;
    std::optional<std::string> installTime;  // the outcome, set by the writer
    bool ok = false;
  };
  struct Statements;

  ServerRecords(sqlite3* db, Limits limits, int64_t clients);
  void Enqueue(Write write);
  void WriterLoop();
  bool CommitGroupLocked(std::deque<Write>& group);  // one transaction; false rolled it back
  bool ApplyLocked(Write& write);
  static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);
  void CheckpointLoop(sqlite3* checkpointDb);
  void ForgetLongestUnseenLocked();
  bool DropOldEventsLocked();
  bool ExecLocked(sqlite3_stmt* statement);

  sqlite3* db_;
  const Limits limits_;
  int64_t clients_;  // rows in clients, kept here so a login does not count them
  int walPages_ = 0;  // pages in the log after the last commit (under dbMutex_)
  std::unique_ptr<Statements> statements_;  // prepared once, used under dbMutex_
  std::mutex dbMutex_;                      // the connection and clients_

  std::mutex queueMutex_;
  std::condition_variable queued_;   // the writer waits for work
  std::condition_variable drained_;  // Flush waits for the writer
  std::deque<Write> queue_;
  uint64_t enqueued_ = 0, answered_ = 0;  // writes ever queued and ever answered
  bool stopping_ = false;
  std::thread writer_;

  std::mutex checkpointMutex_;
  std::condition_variable checkpointDue_;
  bool checkpointWanted_ = false;  // the log has grown past its size since the last checkpoint
  bool checkpointStop_ = false;
  std::thread checkpointer_;  // only with a log on disk (not for ":memory:")
};

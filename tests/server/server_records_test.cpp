// The server's records stay within their caps, and records of an older server still open.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "server/server_records.h"

namespace {

// Checks the record store through its own calls and, where the file itself matters, through a
// direct SQLite connection. Each test gets a fresh directory and opens the store with two caps,
// first for clients and then for events. Times are passed in as text, so a test decides who was
// seen last without waiting. A store is closed with reset() before the same file is opened again
// or read directly.
class RecordsTest : public ::testing::Test {
 protected:
  RecordsTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gym-records-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    // Only a name so far: the file appears when a test opens the store or creates an older
    // database there.
    path = dir + "/records.sqlite3";
  }
  ~RecordsTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::unique_ptr<ServerRecords> Open(ServerRecords::Limits limits) {
    std::string error;
    auto records = ServerRecords::Open(path, limits, &error);
    // An ASSERT cannot be used in a function that returns a value, so after a failure the caller
    // gets the null pointer.
    EXPECT_TRUE(records) << error;
    return records;
  }
  // Takes minutes from 0 to 59 and pads them to two digits, so At(4) gives "2024-03-07 17:04:00"
  // and the order of the texts is the order of the times.
  static std::string At(int minute) { return "2024-03-07 17:" + std::string(minute < 10 ? "0" : "") + std::to_string(minute) + ":00"; }

  std::string dir;
  std::string path;
};

TEST_F(RecordsTest, PastTheCapTheClientSeenLongestAgoIsForgotten) {
  auto records = Open({3, 100});
  // A first login returns the time it was given, which becomes the client's install time.
  ASSERT_EQ(records->RecordLogin({"a", "", "", ""}, At(1)), At(1));
  records->RecordLogin({"b", "", "", ""}, At(2));
  records->RecordLogin({"c", "", "", ""}, At(3));
  records->RecordLogin({"a", "", "", ""}, At(4));  // a is back: b is now the longest unseen
  // The fourth client exceeds the cap of 3. The last logins are b at 2, c at 3 and a at 4, so b
  // goes, although a was the first to arrive.
  records->RecordLogin({"d", "", "", ""}, At(5));
  EXPECT_EQ(records->ClientCount(), 3);
  EXPECT_EQ(records->LoginCount("a"), 2);
  EXPECT_EQ(records->LoginCount("b"), 0);
  EXPECT_EQ(records->LoginCount("d"), 1);
  EXPECT_EQ(records->RecordLogin({"a", "", "", ""}, At(6)), At(1));  // a keeps its install time

  records.reset();
  // Now c was last seen at 3, d at 5 and a at 6, so a cap of 2 drops c on opening, before any new
  // login.
  records = Open({2, 100});  // a lower cap applies at once
  EXPECT_EQ(records->ClientCount(), 2);
  EXPECT_EQ(records->LoginCount("c"), 0);
}

TEST_F(RecordsTest, TheJournalKeepsTheNewestEvents) {
  auto records = Open({100, 5});
  // Events e0 to e11 are written under a cap of 5, which leaves e7 to e11.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(records->RecordEvent("device", std::string("e").append(std::to_string(i)), true, At(i)));
  EXPECT_EQ(records->EventCount(), 5);
  records.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* oldest = nullptr;
  // In text order only e0 and e1 come before e10, so a minimum of e10 shows that the first two
  // events are gone.
  sqlite3_prepare_v2(db, "SELECT MIN(event_name) FROM events", -1, &oldest, nullptr);
  ASSERT_EQ(sqlite3_step(oldest), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(oldest, 0)), "e10");  // e10 < e7 as text
  // sqlite3_close refuses to close a connection that still has an open statement, so the statement
  // is finalized first.
  sqlite3_finalize(oldest);
  sqlite3_close(db);
}

// Rows are capped in bytes as well as in number: no text longer than kMaxTextBytes is kept.
TEST_F(RecordsTest, TextsOverTheLimitAreNotKept) {
  // Both caps are far above the number of rows, so only the length of a text can cause a refusal.
  auto records = Open({100, 100});
  const std::string longest(ServerRecords::kMaxTextBytes, 'x');
  const std::string over = longest + "x";
  struct Case {
    ServerRecords::Login login;
    bool kept;
  };
  // The first login has all four texts at exactly the limit and is kept; each of the others has a
  // single text one byte over it.
  for (const Case& c : {Case{{longest, longest, longest, longest}, true}, Case{{over, "", "", ""}, false},
                        Case{{"a", over, "", ""}, false}, Case{{"b", "", over, ""}, false},
                        Case{{"c", "", "", over}, false}})
    EXPECT_EQ(records->RecordLogin(c.login, At(1)).has_value(), c.kept) << c.login.clientId.size();
  EXPECT_EQ(records->ClientCount(), 1);
  EXPECT_TRUE(records->RecordEvent(longest, longest, true, At(2)));
  // The event's client id and its name are checked separately, and a refused event leaves no row.
  EXPECT_FALSE(records->RecordEvent(over, "e", true, At(2)));
  EXPECT_FALSE(records->RecordEvent("device", over, true, At(2)));
  EXPECT_EQ(records->EventCount(), 1);
}

// Writes from many threads at once land in shared groups: every login is counted once, each
// client keeps the install time of its first login, and the caps hold at the end of each group.
TEST_F(RecordsTest, WritesFromManyThreadsAreEachCountedAndTheCapsHold) {
  struct Case {
    int64_t maxClients, maxEvents;
    int threads, perThread;
  };
  // The first case never reaches its caps, with 9 clients and 480 events against 1000 each; the
  // second, with caps of 5 and 7, passes both.
  for (const Case& c : {Case{1000, 1000, 8, 60}, Case{5, 7, 8, 60}}) {
    std::error_code ignored;
    // Each case starts from an empty store, or the counts of the first would add to those of the
    // second.
    std::filesystem::remove(path, ignored);
    auto records = Open({c.maxClients, c.maxEvents});
    // Atomic because the callbacks of writes from eight threads share these counters.
    std::atomic<int> answered{0}, failed{0};
    auto tally = [&](bool ok) {
      ++answered;
      if (!ok) ++failed;
    };
    auto own = [](int t) { return std::string("t").append(std::to_string(t)); };
    std::vector<std::thread> threads;
    for (int t = 0; t < c.threads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < c.perThread; ++i) {
          records->RecordLoginLater({"shared", "", "", ""}, At(59), [&](std::optional<std::string> time) { tally(time.has_value()); });
          records->RecordLoginLater({own(t), "", "", ""}, At(t), [&](std::optional<std::string> time) { tally(time.has_value()); });
          records->RecordEventLater("device", "e", true, At(t), tally);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    // Called after the join, when no thread can add a write. The callbacks refer to local
    // variables, so they must all have run before the totals are read and the scope ends.
    records->Flush();
    // In each case 3 writes x 8 threads x 60 rounds make 1440 answers.
    EXPECT_EQ(answered, 3 * c.threads * c.perThread);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(records->EventCount(), std::min<int64_t>(c.maxEvents, c.threads * c.perThread));
    EXPECT_LE(records->ClientCount(), c.maxClients);
    // Exact counts need room for each thread's client plus the shared one: 1000 is enough for 9,
    // but 5 is not, and a forgotten client would start counting again.
    if (c.maxClients >= c.threads + 1) {
      EXPECT_EQ(records->LoginCount("shared"), c.threads * c.perThread);
      for (int t = 0; t < c.threads; ++t) {
        EXPECT_EQ(records->LoginCount(own(t)), c.perThread);
        // This login comes at minute 59 but must return the thread's own first time.
        EXPECT_EQ(records->RecordLogin({own(t), "", "", ""}, At(59)), At(t));  // its first login's time
      }
    }
    records.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM clients", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    // Counts the rows in the closed file, so the cap is shown to hold on disk and not only in what
    // ClientCount reports.
    EXPECT_LE(sqlite3_column_int64(count, 0), c.maxClients);
    sqlite3_finalize(count);
    sqlite3_close(db);
  }
}

TEST_F(RecordsTest, RecordsOfAnOlderServerWithoutTheLastLoginTimeOpen) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The older layout has no column for the last login and no events table, so opening has to cope
  // with both.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE clients (client_id TEXT PRIMARY KEY, install_time TEXT NOT NULL, "
                         "app_id TEXT NOT NULL, version TEXT NOT NULL, player_id TEXT NOT NULL, logins INTEGER NOT NULL);"
                         "INSERT INTO clients VALUES ('old', '2020-01-01 00:00:00', '', '', '', 4);"
                         "INSERT INTO clients VALUES ('older', '2019-01-01 00:00:00', '', '', '', 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // The cap equals the number of old rows, so both survive the opening and the next new client
  // forces one out.
  auto records = Open({2, 100});
  EXPECT_EQ(records->ClientCount(), 2);
  EXPECT_EQ(records->RecordLogin({"old", "", "", ""}, At(1)), "2020-01-01 00:00:00");
  // The 4 logins stored by the older server go on to 5.
  EXPECT_EQ(records->LoginCount("old"), 5);
  records->RecordLogin({"new", "", "", ""}, At(2));  // "older" was never seen by this server
  EXPECT_EQ(records->LoginCount("older"), 0);
  EXPECT_EQ(records->LoginCount("old"), 5);
}

}  // namespace

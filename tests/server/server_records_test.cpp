// The server's records stay within their caps, and records of an older server still open.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

#include "server/server_records.h"

namespace {

class RecordsTest : public ::testing::Test {
 protected:
  RecordsTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gym-records-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    path = dir + "/records.sqlite3";
  }
  ~RecordsTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::unique_ptr<ServerRecords> Open(ServerRecords::Limits limits) {
    std::string error;
    auto records = ServerRecords::Open(path, limits, &error);
    EXPECT_TRUE(records) << error;
    return records;
  }
  static std::string At(int minute) { return "2024-03-07 17:" + std::string(minute < 10 ? "0" : "") + std::to_string(minute) + ":00"; }

  std::string dir;
  std::string path;
};

TEST_F(RecordsTest, PastTheCapTheClientSeenLongestAgoIsForgotten) {
  auto records = Open({3, 100});
  ASSERT_EQ(records->RecordLogin({"a", "", "", ""}, At(1)), At(1));
  records->RecordLogin({"b", "", "", ""}, At(2));
  records->RecordLogin({"c", "", "", ""}, At(3));
  records->RecordLogin({"a", "", "", ""}, At(4));  // a is back: b is now the longest unseen
  records->RecordLogin({"d", "", "", ""}, At(5));
  EXPECT_EQ(records->ClientCount(), 3);
  EXPECT_EQ(records->LoginCount("a"), 2);
  EXPECT_EQ(records->LoginCount("b"), 0);
  EXPECT_EQ(records->LoginCount("d"), 1);
  EXPECT_EQ(records->RecordLogin({"a", "", "", ""}, At(6)), At(1));  // a keeps its install time

  records.reset();
  records = Open({2, 100});  // a lower cap applies at once
  EXPECT_EQ(records->ClientCount(), 2);
  EXPECT_EQ(records->LoginCount("c"), 0);
}

TEST_F(RecordsTest, TheJournalKeepsTheNewestEvents) {
  auto records = Open({100, 5});
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(records->RecordEvent("device", std::string("e").append(std::to_string(i)), true, At(i)));
  EXPECT_EQ(records->EventCount(), 5);
  records.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* oldest = nullptr;
  sqlite3_prepare_v2(db, "SELECT MIN(event_name) FROM events", -1, &oldest, nullptr);
  ASSERT_EQ(sqlite3_step(oldest), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(oldest, 0)), "e10");  // e10 < e7 as text
  sqlite3_finalize(oldest);
  sqlite3_close(db);
}

TEST_F(RecordsTest, RecordsOfAnOlderServerWithoutTheLastLoginTimeOpen) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE clients (client_id TEXT PRIMARY KEY, install_time TEXT NOT NULL, "
                         "app_id TEXT NOT NULL, version TEXT NOT NULL, player_id TEXT NOT NULL, logins INTEGER NOT NULL);"
                         "INSERT INTO clients VALUES ('old', '2020-01-01 00:00:00', '', '', '', 4);"
                         "INSERT INTO clients VALUES ('older', '2019-01-01 00:00:00', '', '', '', 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto records = Open({2, 100});
  EXPECT_EQ(records->ClientCount(), 2);
  EXPECT_EQ(records->RecordLogin({"old", "", "", ""}, At(1)), "2020-01-01 00:00:00");
  EXPECT_EQ(records->LoginCount("old"), 5);
  records->RecordLogin({"new", "", "", ""}, At(2));  // "older" was never seen by this server
  EXPECT_EQ(records->LoginCount("older"), 0);
  EXPECT_EQ(records->LoginCount("old"), 5);
}

}  // namespace

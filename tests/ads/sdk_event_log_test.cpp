// The SDK event log stays within its caps across sessions and within one: the live file moves
// aside like a log when the next line would pass its size or its first line is too old, and a
// reader of the live file always finds the newest lines, the session's first ones included.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/attribution_sdk.h"
#include "engine/wall_clock.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

const std::chrono::system_clock::time_point kStart = std::chrono::sys_days{std::chrono::year{2026} / 3 / 1};

class SdkEventLogFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("gym-sdk-log-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& suffix = "") const { return (dir_ / "sdk_events.jsonl").string() + suffix; }
  // seq of every line of a file, in order; empty when there is no file.
  static std::vector<int64_t> Seqs(const std::string& path) {
    std::vector<int64_t> seqs;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) seqs.push_back(json::parse(line).at("seq").get<int64_t>());
    return seqs;
  }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  fs::path dir_;
  engine::ManualWallClock clock_{kStart};
};

TEST_F(SdkEventLogFiles, RotatesAtTheSizeCapAndTheLiveFileHasTheNewestLines) {
  const SdkEventLogLimits limits{1000, 24h * 30, 2};
  SdkEventLog log(Path(), &clock_, nullptr, limits);
  EXPECT_FALSE(fs::exists(Path())) << "nothing is created before the first line";
  constexpr int kLines = 40;  // ~130 bytes each: five files' worth
  for (int i = 0; i < kLines; ++i) log.Append("attribution", "event", {{"name", "Level" + std::to_string(i)}});

  // Read while the log is still open: every line is already in the files.
  const std::vector<int64_t> live = Seqs(Path()), one = Seqs(Path(".1")), two = Seqs(Path(".2"));
  ASSERT_FALSE(live.empty());
  ASSERT_FALSE(one.empty());
  ASSERT_FALSE(two.empty());
  EXPECT_FALSE(fs::exists(Path(".3"))) << "two rotated files are kept";
  for (const std::string& file : {Path(), Path(".1"), Path(".2")})
    EXPECT_LE(fs::file_size(file), 1000u) << file;
  EXPECT_GT(fs::file_size(Path(".1")), 1000u - 150u) << "a file moves aside only when the next line would not fit";
  // Oldest to newest, no line lost or repeated, the last one in the live file.
  std::vector<int64_t> all = two;
  all.insert(all.end(), one.begin(), one.end());
  all.insert(all.end(), live.begin(), live.end());
  for (size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i], all[i - 1] + 1);
  EXPECT_EQ(all.back(), kLines);
}

// What a new session finds in the data directory, and what its first line does with it.
TEST_F(SdkEventLogFiles, ASessionStartsANewFileWhenTheOldOneIsFullOrOld) {
  const std::string young = R"({"seq":1,"utc":"2026-02-20T10:00:00.000Z","sdk":"attribution","call":"connect"})";
  const std::string old = R"({"seq":1,"utc":"2026-01-20T10:00:00.000Z","sdk":"attribution","call":"connect"})";
  const std::string unstamped = R"({"seq":1,"sdk":"attribution","call":"connect"})";
  struct Case {
    const char* what;
    std::string before;  // the file an earlier session left
    bool rotated;
  } cases[] = {
      {"young and small: appended to", young + "\n", false},
      {"first line older than 30 days", old + "\n" + young + "\n", true},
      {"at its size cap", young + "\n" + std::string(5000, ' ') + "\n", true},
      {"no stamp to tell its age: appended to", unstamped + "\n", false},
      {"not JSON at all: appended to", "garbage\n", false},
  };
  for (const Case& c : cases) {
    fs::remove(Path());
    fs::remove(Path(".1"));
    Write(Path(), c.before);
    {
      SdkEventLog log(Path(), &clock_, nullptr, SdkEventLogLimits{4096, 24h * 30, 1});
      log.Append("attribution", "instance");
      log.Append("attribution", "connect");
    }
    std::ifstream in(Path());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 2u) << c.what;
    EXPECT_EQ(json::parse(lines[lines.size() - 2])["call"], "instance") << c.what;
    EXPECT_EQ(fs::exists(Path(".1")), c.rotated) << c.what;
    if (c.rotated) {
      EXPECT_EQ(lines.size(), 2u) << c.what << ": the live file holds this session's lines only";
      std::ifstream moved(Path(".1"), std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(moved), {}), c.before) << c.what;
    } else {
      EXPECT_EQ(lines.front() + "\n", c.before.substr(0, c.before.find('\n') + 1)) << c.what;
    }
  }
}

TEST_F(SdkEventLogFiles, ALongSessionMovesItsFileAsideAtTheAgeCap) {
  SdkEventLog log(Path(), &clock_, nullptr, SdkEventLogLimits{1 << 20, 24h, 1});
  log.Append("conversion", "start");
  clock_.Advance(23h);
  log.Append("conversion", "event", {{"name", "a"}});
  EXPECT_FALSE(fs::exists(Path(".1")));
  clock_.Advance(2h);
  log.Append("conversion", "event", {{"name", "b"}});
  EXPECT_EQ(Seqs(Path(".1")), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(Seqs(Path()), (std::vector<int64_t>{3}));
  // A clock set back never makes a file old.
  clock_.Advance(-72h);
  log.Append("conversion", "event", {{"name", "c"}});
  EXPECT_EQ(Seqs(Path()), (std::vector<int64_t>{3, 4}));
}

// A host without a data directory logs to /dev/null: a device is written as it is, never renamed.
TEST_F(SdkEventLogFiles, ADeviceIsNeverRotated) {
  const fs::path link = dir_ / "events";
  fs::create_symlink("/dev/null", link);
  {
    SdkEventLog log(link.string(), &clock_, nullptr, SdkEventLogLimits{100, 1h, 1});
    for (int i = 0; i < 20; ++i) {
      log.Append("mediation", "load", {{"format", "banner"}});
      clock_.Advance(2h);
    }
  }
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_FALSE(fs::exists(dir_ / "events.1"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace

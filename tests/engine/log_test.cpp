// The log: exact texts, levels, stderr only, and recorders that several threads write into.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace {

namespace log = engine::log;

// Braces and percent signs are live syntax for fmt and printf, so a text used as a format anywhere
// on its way would come out changed or raise an error. The last one, with an unclosed brace, is an
// invalid fmt pattern.
TEST(Log, TextsArePassedExactly) {
  log::Recorder recorder;
  const std::string texts[] = {"plain", "{0} and {} and {:d}", "100% done %s %n", "非法设备种类", "trailing {"};
  for (const std::string& text : texts) log::Info(text);
  const std::vector<log::Record> records = recorder.records();
  ASSERT_EQ(records.size(), std::size(texts));
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].text, texts[i]);
}

TEST(Log, LevelsAreKeptAndRecordersSeeDebugWhateverTheMinimum) {
  // The minimum is shared by the whole process. It is set to the strictest level used here, so the
  // recorder can only see the first three lines if it ignores the minimum.
  log::Configure(log::Level::Error);
  log::Recorder recorder;
  log::Debug("d");
  log::Info("i");
  log::Warn("w");
  log::Error("e");
  spdlog::info("through spdlog");
  // Put back before the first assertion, because a failed ASSERT leaves the test at once and later
  // tests would inherit the Error minimum.
  log::Configure(log::Level::Info);
  const std::vector<log::Record> records = recorder.records();
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].level, log::Level::Debug);
  EXPECT_EQ(records[1].level, log::Level::Info);
  EXPECT_EQ(records[2].level, log::Level::Warn);
  EXPECT_EQ(records[3].level, log::Level::Error);
  EXPECT_EQ(records[4].text, "through spdlog");
}

TEST(Log, WritesToStderrFromTheConfiguredMinimum) {
  log::Configure(log::Level::Warn);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  log::Info("quiet-info-line");
  log::Warn("loud-warn-line");
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  // Restored only after both lines were logged and both captures were taken.
  log::Configure(log::Level::Info);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("loud-warn-line"), std::string::npos);
  EXPECT_EQ(err.find("quiet-info-line"), std::string::npos);
}

TEST(Log, RecordersComeAndGoWhileThreadsLog) {
  log::Recorder outer;
  // The workers write 4 * 500 = 2000 lines and the main thread 50, so the outer recorder must end
  // with 2050 records. A smaller number means a line was dropped while another recorder was being
  // attached or detached.
  constexpr int kThreads = 4, kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < kLines; ++i) log::Debug("line from a worker");
    });
  }
  for (int i = 0; i < 50; ++i) {
    log::Recorder inner;  // attached and detached while the workers write
    log::Debug("line from the main thread");
  }
  // Joined before counting, since the totals are only final once no worker is writing.
  for (std::thread& thread : threads) thread.join();
  size_t workerLines = 0;
  for (const log::Record& record : outer.records()) workerLines += record.text == "line from a worker";
  EXPECT_EQ(workerLines, size_t{kThreads * kLines});
  EXPECT_EQ(outer.records().size(), size_t{kThreads * kLines + 50});

  {
    // Detaching a recorder that saw nothing must leave the outer one attached, which the line
    // logged below shows.
    log::Recorder gone;
  }
  outer.Clear();
  log::Info("after");
  EXPECT_EQ(outer.records().size(), 1u);
  EXPECT_TRUE(outer.Contains("aft"));
  EXPECT_FALSE(outer.Contains("worker"));
}

TEST(Log, LevelNames) {
  struct Case {
    const char* name;
    std::optional<log::Level> level;
  };
  const Case cases[] = {{"debug", log::Level::Debug}, {"info", log::Level::Info},     {"warn", log::Level::Warn},
                        {"warning", log::Level::Warn}, {"error", log::Level::Error}, {"INFO", std::nullopt},
                        {"", std::nullopt},           {"trace", std::nullopt}};
  // Names are matched in lower case and in full, and an unknown or empty one gives no level
  // instead of a default.
  for (const Case& c : cases) EXPECT_EQ(log::ParseLevel(c.name), c.level) << c.name;
}

}  // namespace

// What the server writes about clients: escaped, and bounded under a flood.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "server/log_text.h"
#include "server/rejection_log.h"

namespace {

using namespace std::chrono_literals;

TEST(LogTextTest, EscapesEverythingThatIsNotPrintableAscii) {
  struct Case {
    std::string in;
    const char* out;
  };
  const Case cases[] = {
      {"/api/sendMessage", "/api/sendMessage"},
      {"a\nb\r\n", "a\\x0Ab\\x0D\\x0A"},
      {"tab\there", "tab\\x09here"},
      {"back\\x0A", "back\\\\x0A"},  // a literal backslash cannot pass for an escape
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\xE2\x80\xAE\x7F", "\\xE2\\x80\\xAE\\x7F"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeForLog(c.in), c.out) << c.out;
  EXPECT_EQ(EscapeForLog(std::string(500, 'a'), 10), "aaaaaaaaaa...(500 bytes)");
}

TEST(RejectionLogTest, LogsAFewLinesPerWindowAndCountsTheRest) {
  engine::log::Recorder log;
  RejectionLog rejections(3, 10s);
  const RejectionLog::Clock::time_point start{100s};
  for (int i = 0; i < 10; ++i) rejections.Report("bad " + std::to_string(i), start + std::chrono::seconds(i / 5));
  rejections.Flush(start + 5s);  // the window is not over: nothing yet
  EXPECT_EQ(log.records().size(), 3u);
  EXPECT_EQ(rejections.suppressedTotal(), 7);

  rejections.Report("bad again", start + 10s);  // a new window: the count first, then the line
  const auto records = log.records();
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].text, "bad 0");
  EXPECT_EQ(records[2].text, "bad 2");
  EXPECT_EQ(records[3].text, "gym-server: 7 more rejected requests in 10 s were not logged one by one");
  EXPECT_EQ(records[4].text, "bad again");

  rejections.Flush(start + 30s);  // nothing held back in that window: no count line
  EXPECT_EQ(log.records().size(), 5u);
}

}  // namespace

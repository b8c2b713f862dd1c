// The figures --frame-stats prints: nearest-rank percentiles, so a reported 99th percentile is
// a frame time that really occurred.
#include <gtest/gtest.h>

#include <vector>

#include "app/desktop/frame_stats.h"

namespace {

TEST(DesktopFrameStats, PercentilesAreNearestRank) {
  struct Case {
    std::vector<double> times;
    double share;
    double expected;
  };
  const Case cases[] = {
      {{}, 0.5, 0.0},
      {{4.0}, 0.99, 4.0},
      {{3.0, 1.0, 2.0}, 0.5, 2.0},
      {{1.0, 2.0, 3.0, 4.0}, 0.5, 2.0},  // rank ceil(2) = 2
      {{5.0, 1.0, 4.0, 2.0, 3.0}, 0.99, 5.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(desktop::NearestRankPercentile(c.times, c.share), c.expected);

  // 100 frames at 1..100 ms: the median is the 50th, the 99th percentile the 99th; one slow
  // frame in a hundred does not move the 99th percentile past the frames that were fast.
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);
  desktop::FrameTimeSummary s = desktop::Summarize(hundred);
  EXPECT_EQ(s.frames, 100u);
  EXPECT_DOUBLE_EQ(s.median, 50.0);
  EXPECT_DOUBLE_EQ(s.p99, 99.0);
  EXPECT_DOUBLE_EQ(s.worst, 100.0);
  EXPECT_DOUBLE_EQ(s.mean, 50.5);
}

}  // namespace

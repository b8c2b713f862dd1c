#pragma once
// Frame-time figures for --frame-stats: median and 99th percentile by the nearest-rank rule
// (the smallest time that at least that share of frames does not exceed).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace desktop {

struct FrameTimeSummary {
  size_t frames = 0;
  double median = 0.0;  // milliseconds
  double p99 = 0.0;     // milliseconds
  double mean = 0.0;    // milliseconds
  double worst = 0.0;   // milliseconds
};

// The nearest-rank percentile (0 < share <= 1) of the times; 0 for no times.
inline double NearestRankPercentile(std::vector<double> times, double share) {
  if (times.empty()) return 0.0;
  std::sort(times.begin(), times.end());
  size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(times.size())));
  rank = std::clamp<size_t>(rank, 1, times.size());
  return times[rank - 1];
}

inline FrameTimeSummary Summarize(const std::vector<double>& milliseconds) {
  FrameTimeSummary s;
  s.frames = milliseconds.size();
  if (milliseconds.empty()) return s;
  s.median = NearestRankPercentile(milliseconds, 0.5);
  s.p99 = NearestRankPercentile(milliseconds, 0.99);
  double total = 0.0;
  for (double t : milliseconds) total += t;
  s.mean = total / static_cast<double>(milliseconds.size());
  s.worst = *std::max_element(milliseconds.begin(), milliseconds.end());
  return s;
}

inline std::string DescribeFrameTimes(const FrameTimeSummary& s) {
  char line[160];
  std::snprintf(line, sizeof(line), "frames %zu  median %.2f ms  p99 %.2f ms  mean %.2f ms  worst %.2f ms", s.frames,
                s.median, s.p99, s.mean, s.worst);
  return line;
}

}  // namespace desktop

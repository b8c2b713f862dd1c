#pragma once
// The log of refused requests, bounded: a flood of bad requests writes a few lines and a count,
// not a line each. Safe to call from any thread.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

class RejectionLog {
 public:
  using Clock = std::chrono::steady_clock;

  // At most linesPerWindow lines in each window; the rest are counted.
  explicit RejectionLog(int linesPerWindow = 20, std::chrono::seconds window = std::chrono::seconds(10));

  // Logs the line (a warning) unless this window's lines are used up; then only counts it.
  void Report(const std::string& line, Clock::time_point now = Clock::now());
  // Ends the window when it is over: logs how many lines it held back, if any.
  void Flush(Clock::time_point now = Clock::now());

  int64_t suppressedTotal() const;  // lines held back since the start

 private:
  void EndWindowLocked(Clock::time_point now);

  const int linesPerWindow_;
  const std::chrono::seconds window_;
  mutable std::mutex mutex_;
  Clock::time_point windowStart_{};
  int linesThisWindow_ = 0;
  int64_t suppressedThisWindow_ = 0;
  int64_t suppressedTotal_ = 0;
};

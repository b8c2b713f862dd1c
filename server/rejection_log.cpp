/*
 * Limits warnings per time window and sums up the rest. No timer runs here: a window ends when
 * Report or Flush is next called after its time, and a new one starts at that moment.
 */
#include "server/rejection_log.h"

#include "engine/log.h"

RejectionLog::RejectionLog(int linesPerWindow, std::chrono::seconds window)
    : linesPerWindow_(linesPerWindow), window_(window) {}

// With 20 lines per 10 s, 25 reports log 20 and count 5; the first call after the window logs the
// "5 more" line.
void RejectionLog::Report(const std::string& line, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (now - windowStart_ >= window_) EndWindowLocked(now);
  if (linesThisWindow_ < linesPerWindow_) {
    ++linesThisWindow_;
    engine::log::Warn(line);
    return;
  }
  ++suppressedThisWindow_;
  ++suppressedTotal_;
}

void RejectionLog::Flush(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (now - windowStart_ >= window_) EndWindowLocked(now);
}

int64_t RejectionLog::suppressedTotal() const {
  std::lock_guard lock(mutex_);
  return suppressedTotal_;
}

void RejectionLog::EndWindowLocked(Clock::time_point now) {
  if (suppressedThisWindow_ > 0)
    engine::log::Warn("gym-server: " + std::to_string(suppressedThisWindow_) + " more rejected requests in " +
                      std::to_string(window_.count()) + " s were not logged one by one");
  windowStart_ = now;
  linesThisWindow_ = 0;
  suppressedThisWindow_ = 0;
}

/*
 * Turns click times into frame numbers and hands each click to the caller's press function once. A
 * cursor only moves forward over the sorted list, so frames must be passed in rising order.
 */
#include "app/host/click_schedule.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace {
// The 1e-9 absorbs rounding noise above a whole frame; 0.11 s is 6.6 frames, so frame 7.
int64_t ClickFrame(double seconds) {
  return static_cast<int64_t>(std::ceil(seconds * ClickSchedule::kFramesPerSecond - 1e-9));
}
}  // namespace

ClickSchedule::ClickSchedule(std::vector<ScheduledClick> clicks) : clicks_(std::move(clicks)) {
  // Stable, so clicks with equal times keep their given order.
  std::stable_sort(clicks_.begin(), clicks_.end(),
                   [](const ScheduledClick& a, const ScheduledClick& b) { return a.atSeconds < b.atSeconds; });
}

void ClickSchedule::PressDue(int64_t frame, const std::function<bool(const std::string&)>& press) {
  for (; next_ < clicks_.size() && ClickFrame(clicks_[next_].atSeconds) <= frame; ++next_)
    if (!press(clicks_[next_].control)) engine::log::Warn("no active screen control named " + clicks_[next_].control);
}

int64_t ClickSchedule::LastFrame(int64_t frames) const {
  if (clicks_.empty()) return frames;
  // A click at 1 s falls on frame 60 and needs 62 frames, so frame 61 still follows it.
  return std::max(frames, ClickFrame(clicks_.back().atSeconds) + 2);
}

int64_t FramesOfSeconds(double seconds) { return std::llround(seconds * ClickSchedule::kFramesPerSecond); }

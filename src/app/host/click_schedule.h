#pragma once
// --click NAME@T presses as every host delivers them: each at the first frame (60 a second,
// counted from 0) that starts at or after its time, a press at the very end still with a frame
// after it so that it is seen.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/host/command_line.h"

class ClickSchedule {
 public:
  static constexpr double kFramesPerSecond = 60.0;

  explicit ClickSchedule(std::vector<ScheduledClick> clicks);
  // Presses every click due at this frame through press; one that finds no control is logged.
  void PressDue(int64_t frame, const std::function<bool(const std::string& control)>& press);
  // The frames a run of `frames` must step so that every click is seen.
  int64_t LastFrame(int64_t frames) const;

 private:
  std::vector<ScheduledClick> clicks_;  // by time
  size_t next_ = 0;                     // the first click not pressed yet
};

// Whole frames of a span of game time, rounded to the nearest.
int64_t FramesOfSeconds(double seconds);

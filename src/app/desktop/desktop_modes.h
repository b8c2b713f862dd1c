#pragma once
// The desktop front end's modes (desktop.cpp picks one) and what they share.
#include <cstdint>
#include <string>
#include <vector>

#include "app/host/command_line.h"
#include "app/host/host_setup.h"

class PlayedScene;

namespace desktop {

constexpr double kStepsPerSecond = 60.0;  // game time per frame in the capture modes, as headless

int RunPlay(const CommandLine& commandLine, HostSetup& setup);
int RunScreenshot(const CommandLine& commandLine, HostSetup& setup);
int RunFrameStats(const CommandLine& commandLine, HostSetup& setup);

// The message for a machine where no window opens.
std::string NoWindowMessage(const std::string& reason);

// --click NAME@T presses, frame by frame exactly as the headless host delivers them.
class ClickSchedule {
 public:
  explicit ClickSchedule(std::vector<ScheduledClick> clicks);
  // Presses every click due at this frame (frames count from 0 at 60 a second).
  void PressDue(int64_t frame, PlayedScene& session);
  // The last frame a run must step so that every click is seen (at least `frames`).
  int64_t LastFrame(int64_t frames) const;

 private:
  std::vector<ScheduledClick> clicks_;
  size_t next_ = 0;
};

}  // namespace desktop

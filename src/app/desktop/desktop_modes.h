#pragma once
// The desktop front end's modes (desktop.cpp picks one) and what they share.
#include "app/host/click_schedule.h"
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


}  // namespace desktop

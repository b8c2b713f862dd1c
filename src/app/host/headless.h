#pragma once
// The headless host: the same game without a window, stepped at 60 frames per second of game
// time as fast as the machine allows.
#include "app/host/command_line.h"

// Runs the command line's headless game; returns the process exit code.
int RunHeadless(const CommandLine& commandLine);

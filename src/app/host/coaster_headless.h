#pragma once
// The roller-coaster scene without a window (gym --scene coaster --headless): stepped at 60
// frames per second of game time as fast as the machine allows, clicks delivered as the gym's
// headless host delivers them, and the coaster's own JSON report. No store is opened.
#include "app/host/command_line.h"

// Runs the command line's headless coaster; returns the process exit code.
int RunCoasterHeadless(const CommandLine& commandLine);

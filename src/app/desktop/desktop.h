#pragma once
// The desktop front end: the game in a window (SDL2 + OpenGL), or one of its capture modes:
//   gym                                  plays in a portrait window
//   gym --screenshot FILE.png --seconds S  runs S seconds of game time, writes the frame a
//                                          player would see, exits
//   gym --frame-stats N [--seconds S]      renders N frames (after S seconds unrendered) and
//                                          prints the frame-time median and 99th percentile
//   gym --has-window                       exits 0 when a window can be opened here
// With no display it says so and points at --headless.
#include "app/host/command_line.h"

// Returns the process exit code.
int RunDesktop(const CommandLine& commandLine);

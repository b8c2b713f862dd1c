#pragma once
// --list-controls: the names --click takes, so a scripted run need not read the content.
#include <string>
#include <vector>

#include "app/host/command_line.h"

class GameSession;

// Every button on the session's screen, in screen-tree order (panels not yet shown included).
std::vector<std::string> ScreenControlNames(GameSession& session);

// Starts a game on a store in memory (nothing is written) and prints one name a line.
int RunListControls(const CommandLine& commandLine);

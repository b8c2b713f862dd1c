#pragma once
// The names --click takes: the buttons of a scene's screen. --list-controls prints them, and every
// host checks its clicks against them before any store is opened.
#include <string>
#include <vector>

#include "app/host/command_line.h"
#include "app/host/host_setup.h"

class GameSession;

// Every button on the session's screen, in screen-tree order (panels not yet shown included).
std::vector<std::string> ScreenControlNames(GameSession& session);

// The buttons of the scene --scene names ("gym" or "coaster"), from a scene built in memory on
// the setup's content and settings: nothing is written, no server is asked. False with a message
// when the content does not load.
bool ListSceneControls(const std::string& scene, const HostSetup& setup, std::vector<std::string>* names,
                       std::string* error);

// Whether every --click names a control of the command line's scene; false with a message naming
// the first that does not and where the names are listed.
bool CheckClickedControls(const CommandLine& commandLine, const HostSetup& setup, std::string* error);

// Prints the names of --scene's scene, one a line.
int RunListControls(const CommandLine& commandLine);

#pragma once
// What every host does before a session starts: settings from file and overrides, the data and
// content directories, logging. Everything the command line gives is checked here, so that a bad
// option or value ends the run (exit 2) before any store is opened.
#include <string>

#include "app/host/command_line.h"
#include "app/host/game_session.h"
#include "engine/settings.h"

struct HostSetup {
  engine::Settings settings;
  SessionOptions session;
};

// False with a message for a bad setting, directory, output file or --click name (checked on a
// scene built in memory).
bool PrepareHost(const CommandLine& commandLine, HostSetup* setup, std::string* error);
// PrepareHost, telling the player why not on stderr ("gym: ..."); a false ends the run with 2.
bool PrepareHostOrSayWhy(const CommandLine& commandLine, HostSetup* setup);

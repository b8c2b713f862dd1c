#pragma once
// What both hosts do before a session starts: settings from file and overrides, the data and
// content directories, logging.
#include <string>

#include "app/host/command_line.h"
#include "app/host/game_session.h"
#include "engine/settings.h"

struct HostSetup {
  engine::Settings settings;
  SessionOptions session;
};

bool PrepareHost(const CommandLine& commandLine, HostSetup* setup, std::string* error);
// PrepareHost, telling the player why not on stderr ("gym: ..."); a false ends the run with 2.
bool PrepareHostOrSayWhy(const CommandLine& commandLine, HostSetup* setup);

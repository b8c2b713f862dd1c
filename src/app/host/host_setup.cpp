/*
 * Turns the command line into validated settings and session options. Sources are applied in a
 * fixed order, the settings file, then single overrides, then the server and ads options, so the
 * later ones win. Validation runs on the merged result, and only after it are the log level,
 * directories, seed and clock taken over. The first failure stops the work and leaves the setup
 * partly filled, so a caller must not start a session after a false.
 */
#include "app/host/host_setup.h"

#include <iostream>

#include <filesystem>

#include "app/host/content_location.h"
#include "engine/log.h"

bool PrepareHost(const CommandLine& cl, HostSetup* setup, std::string* error) {
  if (!cl.settingsFile.empty() && !setup->settings.LoadFile(cl.settingsFile, error)) return false;
  for (const std::string& assignment : cl.settingOverrides)
    if (!setup->settings.Override(assignment, error)) return false;
  // Whether or not the option ends in a slash, the first two settings end in one, and the time
  // service gets the same address with that last slash removed.
  if (!cl.serverUrl.empty()) {
    // The reference server serves the messages, the time page and the time service alike.
    std::string base = cl.serverUrl.back() == '/' ? cl.serverUrl : cl.serverUrl + "/";
    setup->settings.Set("server.url", base);
    setup->settings.Set("server.time_page_url", base);
    setup->settings.Set("time_service.url", base.substr(0, base.size() - 1));
    setup->settings.Set("server.connect", "true");
  }

  if (!cl.adsViewer.empty()) setup->settings.Set("ads.viewer", cl.adsViewer);
  if (!setup->settings.Validate(error)) return false;

  const std::string& level = setup->settings.Get("log.level");
  auto parsed = engine::log::ParseLevel(level);
  if (!parsed) {
    *error = "log.level must be debug, info, warn or error, got '" + level + "'";
    return false;
  }
  engine::log::Configure(*parsed);
  setup->session.dataDir = cl.dataDir.empty() ? DefaultDataDir() : cl.dataDir;
  setup->session.contentDir = cl.contentDir;
  // Only an empty option starts the search beside the executable. A directory that was given must
  // exist; the error_code form turns a failed lookup into a message, not an exception.
  if (setup->session.contentDir.empty()) {
    setup->session.contentDir = FindContentNextTo(CurrentExecutable(), error);
    if (setup->session.contentDir.empty()) return false;
  } else if (std::error_code ec; !std::filesystem::is_directory(setup->session.contentDir, ec)) {
    *error = "--content " + setup->session.contentDir + ": no such directory";
    return false;
  }
  setup->session.seed = cl.seed;
  setup->session.clockOffsetSeconds = cl.advanceClockSeconds;
  setup->session.connectToServer = setup->settings.GetBool("server.connect");
  return true;
}

bool PrepareHostOrSayWhy(const CommandLine& commandLine, HostSetup* setup) {
  std::string error;
  if (PrepareHost(commandLine, setup, &error)) return true;
  std::cerr << "gym: " << error << "\n";
  return false;
}

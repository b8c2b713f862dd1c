/*
 * Turns a parsed command line into the settings and session options a host runs with, and stops at
 * the first check that fails with a message in the caller's error string. Settings are layered
 * first: the file, then the overrides, then the options that have switches of their own, and only
 * the sum is validated. Directories and output files are checked next, and the names of clicked
 * controls last, since that check takes the filled setup. Nothing here creates a directory or a
 * file itself.
 */
#include "app/host/host_setup.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/host/content_location.h"
#include "app/host/control_list.h"
#include "engine/language.h"
#include "engine/log.h"

namespace {

// A file the run writes at its end must have somewhere to go; found out now, not after the run
// has played on the save.
bool CheckOutputFile(const char* option, const std::string& path, std::string* error) {
  // An empty path means the option was not given, so there is nothing to check.
  if (path.empty()) return true;
  namespace fs = std::filesystem;
  // With an error code the filesystem calls report failure as false instead of throwing.
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    *error = std::string(option) + " " + path + ": is a directory, not a file";
    return false;
  }
  // A bare name such as "shot.png" has an empty parent, the current directory, and passes;
  // "out/shot.png" needs "out" to exist.
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    *error = std::string(option) + " " + path + ": the folder " + folder.string() + " does not exist";
    return false;
  }
  return true;
}

}  // namespace

bool PrepareHost(const CommandLine& cl, HostSetup* setup, std::string* error) {
  if (!cl.settingsFile.empty() && !setup->settings.LoadFile(cl.settingsFile, error)) return false;
  for (const std::string& assignment : cl.settingOverrides)
    if (!setup->settings.Override(assignment, error)) return false;
  // Set after the file and the overrides, so the server given here wins over both.
  if (!cl.serverUrl.empty()) {
    // The reference server serves the messages, the time page and the time service alike.
    std::string base = cl.serverUrl.back() == '/' ? cl.serverUrl : cl.serverUrl + "/";
    setup->settings.Set("server.url", base);
    setup->settings.Set("server.time_page_url", base);
    // "H" and "H/" both become "H/" above; the time service gets "H", without the slash.
    setup->settings.Set("time_service.url", base.substr(0, base.size() - 1));
    setup->settings.Set("server.connect", "true");
  }

  if (!cl.adsViewer.empty()) setup->settings.Set("ads.viewer", cl.adsViewer);
  if (!setup->settings.Validate(error)) return false;

  // Parsed early so a bad level is refused, but applied only at the end.
  const std::string& level = setup->settings.Get("log.level");
  auto parsed = engine::log::ParseLevel(level);
  if (!parsed) {
    *error = "log.level must be debug, info, warn or error, got '" + level + "'";
    return false;
  }
  const std::string& dataDir = setup->session.dataDir = cl.dataDir.empty() ? DefaultDataDir() : cl.dataDir;
  // A data directory that does not exist yet is accepted; only an existing path of another kind is
  // refused.
  if (std::error_code ec; std::filesystem::exists(dataDir, ec) && !std::filesystem::is_directory(dataDir, ec)) {
    *error = "--data-dir " + dataDir + ": not a directory";
    return false;
  }
  setup->session.contentDir = cl.contentDir;
  if (setup->session.contentDir.empty()) {
    setup->session.contentDir = FindContentNextTo(CurrentExecutable(), error);
    if (setup->session.contentDir.empty()) return false;
  } else if (std::error_code ec; !std::filesystem::is_directory(setup->session.contentDir, ec)) {
    *error = "--content " + setup->session.contentDir + ": no such directory";
    return false;
  }
  if (!CheckOutputFile("--screenshot", cl.screenshotFile, error) ||
      !CheckOutputFile("--export-save", cl.exportSaveFile, error))
    return false;
  setup->session.seed = cl.seed;
  setup->session.systemLocales = engine::LocalesOfEnvironment([](const char* name) { return std::getenv(name); });
  setup->session.clockOffsetSeconds = cl.advanceClockSeconds;
  // Read after the server option above, which switches it to "true" as well.
  setup->session.connectToServer = setup->settings.GetBool("server.connect");

  // The scene built to learn the control names says what the run's own scene will say again.
  engine::log::Configure(engine::log::Level::Error);
  const bool clicksKnown = CheckClickedControls(cl, *setup, error);
  // The chosen level is put back whether or not the click check passed.
  engine::log::Configure(*parsed);
  return clicksKnown;
}

bool PrepareHostOrSayWhy(const CommandLine& commandLine, HostSetup* setup) {
  std::string error;
  if (PrepareHost(commandLine, setup, &error)) return true;
  std::cerr << "gym: " << error << "\n";
  return false;
}

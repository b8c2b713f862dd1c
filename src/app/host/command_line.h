#pragma once
// The gym command line. Parsing never exits the process: it returns what to do, or an error
// (exit code 2) with a message naming the bad option or value.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScheduledClick {
  std::string control;  // screen control name, e.g. "TicketButton"
  double atSeconds;     // game time
};

struct CommandLine {
  bool headless = false;
  bool help = false;              // also --version: print the message and exit 0
  bool listControls = false;     // --list-controls: print the names --click takes
  bool printSettings = false;
  bool hasWindowCheck = false;   // --has-window: exit 0 when a window can be opened
  std::string dataDir;           // empty: the default data directory
  std::string contentDir;        // empty: the built-in content path
  std::optional<double> seconds; // game seconds to run (headless, screenshot)
  uint64_t seed = 1;
  double advanceClockSeconds = 0.0;  // --advance-clock: the wall clock moved by this (may be negative)
  std::vector<ScheduledClick> clicks;
  bool reportJson = false;
  std::string settingsFile;
  std::vector<std::string> settingOverrides;  // "key=value"
  std::string serverUrl;
  std::string screenshotFile;
  std::optional<int> frameStats;
  int windowWidth = 0, windowHeight = 0;  // --size WxH: the window (or screenshot); 0: 540 × 960
  std::string exportSaveFile;  // --export-save: write the save there and exit
  std::string importSaveFile;  // --import-save: replace the save by that file's and exit
  std::string scene = "gym";     // --scene gym|coaster: the scene a run opens
  std::string adsViewer;  // --ads: watch, close or unavailable; empty: the setting ads.viewer
};

// The longest run --seconds and --click times accept: about 116 days of game time.
inline constexpr double kMaxRunSeconds = 1e7;

struct ParseResult {
  std::optional<CommandLine> commandLine;
  std::string message;  // help text, or the error
  int exitCode = 0;     // 0 for help, 2 for errors
};

ParseResult ParseCommandLine(int argc, const char* const* argv);

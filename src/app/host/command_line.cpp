#include "app/host/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

namespace {

// A century either way: more would leave the range of the saved tick stamps.
constexpr double kMaxClockAdvance = 100.0 * 366.0 * 86400.0;

std::optional<ScheduledClick> ParseClick(const std::string& text, std::string* error) {
  size_t at = text.rfind('@');
  if (at == std::string::npos || at == 0 || at + 1 == text.size()) {
    *error = "--click expects NAME@SECONDS, got '" + text + "'";
    return std::nullopt;
  }
  std::string timeText = text.substr(at + 1);
  double seconds = 0.0;
  auto [end, ec] = std::from_chars(timeText.data(), timeText.data() + timeText.size(), seconds);
  if (ec != std::errc() || end != timeText.data() + timeText.size() || seconds < 0.0) {
    *error = "--click time must be a non-negative number of seconds, got '" + timeText + "'";
    return std::nullopt;
  }
  return ScheduledClick{text.substr(0, at), seconds};
}

}  // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app{"gym: an idle gym-management game"};
  app.set_help_flag("--help,-h", "Show this help and exit");
  CommandLine cl;
  std::vector<std::string> clickTexts;
  std::string report;
  double seconds = -1.0;
  int frameStats = -1;
  app.add_flag("--headless", cl.headless, "Run without a window, as fast as the machine allows");
  app.add_option("--data-dir", cl.dataDir, "Directory of the save and the installation's files");
  app.add_option("--content", cl.contentDir, "Content directory (prefabs, screen, translations)");
  app.add_option("--seconds", seconds, "Seconds of game time to run")->check(CLI::NonNegativeNumber);
  app.add_option("--seed", cl.seed, "Seed of the random generator");
  app.add_option("--advance-clock", cl.advanceClockSeconds,
                 "Run on the wall clock moved by SECONDS (negative: back), e.g. to come back an hour later")
      ->check(CLI::Range(-kMaxClockAdvance, kMaxClockAdvance));
  app.add_option("--click", clickTexts, "Press a screen control at a game time: NAME@SECONDS");
  app.add_option("--report", report, "Print a report at the end (json)")->check(CLI::IsMember({"json"}));
  app.add_option("--settings", cl.settingsFile, "Settings file (JSON object)");
  app.add_option("--set", cl.settingOverrides, "Override one setting: KEY=VALUE");
  app.add_option("--server", cl.serverUrl, "Game server address for the login");
  app.add_option("--screenshot", cl.screenshotFile, "Write the frame after --seconds to a PNG file");
  app.add_option("--frame-stats", frameStats, "Render N frames and print frame-time statistics")
      ->check(CLI::PositiveNumber);
  app.add_option("--ads", cl.adsViewer,
                 "What the simulated viewer does with full-screen ads: watch, close or unavailable")
      ->check(CLI::IsMember({"watch", "close", "unavailable"}));
  app.add_flag("--print-settings", cl.printSettings, "Print every setting with its value and exit");
  app.add_flag("--has-window", cl.hasWindowCheck, "Exit 0 when a window can be opened here");

  ParseResult result;
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    result.message = app.help();
    result.exitCode = 0;
    cl.help = true;
    result.commandLine = cl;
    return result;
  } catch (const CLI::ParseError& e) {
    result.message = std::string("gym: ") + e.what() + "\nRun 'gym --help' for the options.";
    result.exitCode = 2;
    return result;
  }
  for (const std::string& text : clickTexts) {
    std::string error;
    auto click = ParseClick(text, &error);
    if (!click) {
      result.message = "gym: " + error;
      result.exitCode = 2;
      return result;
    }
    cl.clicks.push_back(*click);
  }
  if (!std::isfinite(cl.advanceClockSeconds)) {
    result.message = "gym: --advance-clock must be a number of seconds";
    result.exitCode = 2;
    return result;
  }
  if (seconds >= 0.0) cl.seconds = seconds;
  if (frameStats > 0) cl.frameStats = frameStats;
  cl.reportJson = report == "json";
  if (cl.headless && !cl.seconds) {
    result.message = "gym: --headless needs --seconds S (seconds of game time to run)";
    result.exitCode = 2;
    return result;
  }
  result.commandLine = cl;
  return result;
}

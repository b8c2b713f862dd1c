/*
 * Turns the program's arguments into a CommandLine, or into a message and an exit code. CLI11
 * fills plain fields directly and checks simple ranges and word lists. Times, clicks and sizes are
 * first taken as text and read afterwards by the helpers here, which allows stricter number rules
 * and checks between options. The first problem found ends the parse, and its result carries no
 * command line.
 */
#include "app/host/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <string_view>

#include "app/host/game_session.h"

#ifndef GYM_VERSION
// Has to be a string literal, also when the build sets it, because it is joined to "gym " by
// literal concatenation below.
#define GYM_VERSION "unknown"
#endif

namespace {

// A century either way: more would leave the range of the saved tick stamps.
constexpr double kMaxClockAdvance = 100.0 * 366.0 * 86400.0;

// Spells out kMaxRunSeconds in words, so the two must change together, as must the help text of
// --seconds.
const std::string kSecondsRange = "a number of seconds from 0 to 10000000";

// A finite game time from 0 to kMaxRunSeconds ("nan", "inf" and "1e300" are not).
std::optional<double> ReadRunSeconds(const std::string& text) {
  double seconds = 0.0;
  // from_chars ignores the locale and stops at the first character it cannot use. Comparing end
  // with the end of the text therefore rejects "10s", and a leading space or plus sign fails as
  // well.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // from_chars does accept "inf" and "nan", so they have to be turned away here.
  if (!std::isfinite(seconds) || seconds < 0.0 || seconds > kMaxRunSeconds) return std::nullopt;
  return seconds;
}

std::optional<ScheduledClick> ParseClick(const std::string& text, std::string* error) {
  size_t at = text.rfind('@');
  if (at == std::string::npos || at == 0 || at + 1 == text.size()) {
    *error = "--click expects NAME@SECONDS, got '" + text + "'";
    return std::nullopt;
  }
  std::string timeText = text.substr(at + 1);
  std::optional<double> seconds = ReadRunSeconds(timeText);
  if (!seconds) {
    *error = "--click time must be " + kSecondsRange + ", got '" + timeText + "'";
    return std::nullopt;
  }
  return ScheduledClick{text.substr(0, at), *seconds};
}

// "http://host..." or "https://host...": the only schemes the game's client speaks.
bool IsHttpAddress(const std::string& url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.starts_with(scheme) && url.size() > scheme.size() && url[scheme.size()] != '/') return true;
  }
  return false;
}

// Leaves commandLine empty, which is how a caller tells an error from a parsed line or a help
// request.
ParseResult Error(const std::string& message) {
  ParseResult result;
  result.message = "gym: " + message;
  result.exitCode = 2;
  return result;
}

// "WxH" with both sides 16 to 8192 pixels.
bool ParseSize(const std::string& text, int* width, int* height) {
  // Splits at the first x. "540x960" gives 540 and 960, while "1x2x3" fails.
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto number = [](std::string_view part, int* out) {
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), *out);
    // The whole part must be used up, so "960px" is refused. The number is stored before its range
    // is tested, which means width or height may already be changed when the result is false.
    return ec == std::errc() && end == part.data() + part.size() && *out >= 16 && *out <= 8192;
  };
  return number(std::string_view(text).substr(0, x), width) && number(std::string_view(text).substr(x + 1), height);
}

}  // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app{"gym: an idle gym-management game"};
  app.set_help_flag("--help,-h", "Show this help and exit");
  app.set_version_flag("--version", "gym " GYM_VERSION, "Show the version and exit");
  CommandLine cl;
  // Clicks are kept as text until parsing is over, because --seconds may come after them on the
  // command line.
  std::vector<std::string> clickTexts;
  std::string report;
  std::string secondsText;
  // Stays at -1 when the option is absent; a given value has to be positive, so a test for above 0
  // tells the two apart.
  int frameStats = -1;
  std::string sizeText;
  app.add_flag("--headless", cl.headless, "Run without a window, as fast as the machine allows");
  app.add_option("--data-dir", cl.dataDir, "Directory of the save and the installation's files")
      ->default_str(DefaultDataDir());
  app.add_option("--content", cl.contentDir, "Content directory (prefabs, screen, translations)")
      ->default_str("found next to the program");
  app.add_option("--seconds", secondsText, "Seconds of game time to run (0 to 10000000)");
  app.add_option("--seed", cl.seed, "Seed of the random generator")->capture_default_str();
  app.add_option("--advance-clock", cl.advanceClockSeconds,
                 "Run on the wall clock moved by SECONDS (negative: back), e.g. to come back an hour later")
      ->check(CLI::Range(-kMaxClockAdvance, kMaxClockAdvance));
  app.add_option("--click", clickTexts, "Press a screen control at a game time: NAME@SECONDS (see --list-controls)");
  app.add_option("--report", report, "Print a report at the end (json)")->check(CLI::IsMember({"json"}));
  app.add_option("--settings", cl.settingsFile, "Settings file (JSON object)");
  app.add_option("--set", cl.settingOverrides, "Override one setting: KEY=VALUE");
  app.add_option("--server", cl.serverUrl, "Game server address for the login");
  app.add_option("--screenshot", cl.screenshotFile, "Write the frame after --seconds to a PNG file");
  app.add_option("--frame-stats", frameStats, "Render N frames and print frame-time statistics")
      ->check(CLI::PositiveNumber);
  app.add_option("--size", sizeText, "Window (and screenshot) size in pixels, WxH")->default_str("540x960");
  app.add_option("--scene", cl.scene, "Scene to open: gym (the game) or coaster (the roller-coaster)")
      ->check(CLI::IsMember({"gym", "coaster"}));
  app.add_option("--ads", cl.adsViewer,
                 "What the simulated viewer does with full-screen ads: watch, close or unavailable")
      ->check(CLI::IsMember({"watch", "close", "unavailable"}));
  app.add_flag("--print-settings", cl.printSettings, "Print every setting with its value and exit");
  app.add_flag("--has-window", cl.hasWindowCheck, "Exit 0 when a window can be opened here");
  app.add_flag("--list-controls", cl.listControls, "Print the screen controls --click can press and exit");
  app.add_option("--export-save", cl.exportSaveFile, "Write every saved value of every world to FILE (JSON) and exit");
  app.add_option("--import-save", cl.importSaveFile, "Replace the save by the one in FILE (from --export-save) and exit");

  ParseResult result;
  // CLI11 reports help and version by throwing types derived from ParseError, so their handlers
  // must stand before the general one or both would end as errors with code 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForVersion&) {
    result.message = std::string("gym ") + GYM_VERSION + "\n";
    result.exitCode = 0;
    cl.help = true;
    result.commandLine = cl;
    return result;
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
  // The count catches an explicit empty value (--seconds ""), which would otherwise pass as an
  // option not given.
  if (!secondsText.empty() || app.count("--seconds") > 0) {
    cl.seconds = ReadRunSeconds(secondsText);
    if (!cl.seconds) return Error("--seconds must be " + kSecondsRange + ", got '" + secondsText + "'");
  }
  for (const std::string& text : clickTexts) {
    std::string error;
    auto click = ParseClick(text, &error);
    if (!click) return Error(error);
    // A click exactly at the end is allowed: with --seconds 10, a click at 10 passes and one at
    // 10.5 does not. Without --seconds only the general limit of ReadRunSeconds applies.
    if (cl.seconds && click->atSeconds > *cl.seconds) {
      return Error("--click " + text + " is after the end of the run (--seconds " + secondsText + ")");
    }
    cl.clicks.push_back(*click);
  }
  // NaN compares false with both ends of a range, so finiteness gets a test of its own.
  if (!std::isfinite(cl.advanceClockSeconds)) return Error("--advance-clock must be a number of seconds");
  if (!sizeText.empty() && !ParseSize(sizeText, &cl.windowWidth, &cl.windowHeight))
    return Error("--size expects WIDTHxHEIGHT in pixels (16 to 8192 each), got '" + sizeText + "'");
  if (frameStats > 0) cl.frameStats = frameStats;
  cl.reportJson = report == "json";
  if (!cl.serverUrl.empty() && !IsHttpAddress(cl.serverUrl)) {
    return Error("--server must be an http:// or https:// address with a host, got '" + cl.serverUrl + "'");
  }
  if (!cl.exportSaveFile.empty() && !cl.importSaveFile.empty()) {
    return Error("--export-save and --import-save cannot be used together");
  }
  // Writing or replacing a save plays no game time, so those two uses need no length.
  if (cl.headless && !cl.seconds && cl.exportSaveFile.empty() && cl.importSaveFile.empty()) {
    return Error("--headless needs --seconds S (seconds of game time to run)");
  }
  result.commandLine = cl;
  return result;
}

/*
 * Turns argv into a CommandLine in two passes. ParseCommandLine lets CLI11 split the options,
 * storing plain ones straight into the CommandLine and those with a number or a special form as
 * text; CheckValues then reads that text, checks ranges and refuses options that exclude each
 * other. Helpers report a bad value by an empty optional or false, and the first problem found
 * ends the check as a message with exit code 2. A ParseResult without a commandLine is thus an
 * error; help and version carry one with help set.
 */
#include "app/host/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <string_view>

#include "app/host/game_session.h"
#include "engine/settings.h"

#ifndef GYM_VERSION
// Has to be a string literal: --version joins it to "gym " by literal concatenation at compile
// time.
#define GYM_VERSION "unknown"
#endif

namespace {

// A century either way: more would leave the range of the saved tick stamps.
constexpr double kMaxClockAdvance = 100.0 * 366.0 * 86400.0;
// Frames --frame-stats renders at most: over four hours at 60 a second, and its per-frame times
// still fit in memory.
constexpr int kMaxFrameStats = 1000000;

// All of the text as one number of the type; nullopt for anything else ("", "1x", " 1", "+1", and
// "-1" for an unsigned type).
template <typename T>
std::optional<T> ReadNumber(const std::string& text) {
  T value{};
  // from_chars ignores the locale and stops at the first character it cannot use. For "1x" it
  // succeeds with end on the x, so it is the comparison with the text's end that refuses it.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

const std::string kSecondsRange = "a number of seconds from 0 to 10000000";

// A finite game time from 0 to kMaxRunSeconds ("nan", "inf" and "1e300" are not).
std::optional<double> ReadRunSeconds(const std::string& text) {
  std::optional<double> seconds = ReadNumber<double>(text);
  // The finite test is needed beside the bounds: NaN compares false with both and would pass them.
  if (!seconds || !std::isfinite(*seconds) || *seconds < 0.0 || *seconds > kMaxRunSeconds) return std::nullopt;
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

// Leaves commandLine empty, which is how the caller tells an error from a help text, and uses exit
// code 2 throughout.
ParseResult Error(const std::string& message) {
  ParseResult result;
  result.message = "gym: " + message;
  result.exitCode = 2;
  return result;
}

// "WxH" with both sides 16 to 8192 pixels.
bool ParseSize(const std::string& text, int* width, int* height) {
  // Split at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" as the
  // height, which is refused because it is not read to its end.
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto number = [](std::string_view part, int* out) {
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), *out);
    return ec == std::errc() && end == part.data() + part.size() && *out >= 16 && *out <= 8192;
  };
  // width may already be written when height turns out bad, so the outputs count only when the
  // result is true.
  return number(std::string_view(text).substr(0, x), width) && number(std::string_view(text).substr(x + 1), height);
}

// The options whose values are read here rather than by CLI11, as given.
struct OptionTexts {
  std::vector<std::string> clicks;  // NAME@SECONDS each
  std::string seconds, seed, advanceClock, frameStats, size;
};

// Checks what CLI11 cannot: the values' forms and ranges, and the options that exclude each
// other. An option given with an empty value is an error, never "not given": an empty --data-dir
// must not fall back to the player's own save.
ParseResult CheckValues(const CLI::App& app, const OptionTexts& texts, CommandLine cl) {
  // These five each choose a different kind of run. Comparing each with the ones after it covers
  // every pair once, and it is done before the texts are read as values.
  const char* const modes[] = {"--headless", "--screenshot", "--frame-stats", "--export-save", "--import-save"};
  for (size_t i = 0; i < std::size(modes); ++i) {
    for (size_t j = i + 1; j < std::size(modes); ++j) {
      if (app.count(modes[i]) > 0 && app.count(modes[j]) > 0)
        return Error(std::string(modes[i]) + " and " + modes[j] + " cannot be used together");
    }
  }
  struct Named {
    const char* option;
    const std::string* value;
    const char* what;
  };
  const Named named[] = {
      {"--data-dir", &cl.dataDir, "a directory"},
      {"--content", &cl.contentDir, "a directory"},
      {"--settings", &cl.settingsFile, "a settings file"},
      {"--screenshot", &cl.screenshotFile, "a PNG file to write"},
      {"--export-save", &cl.exportSaveFile, "a file to write"},
      {"--import-save", &cl.importSaveFile, "a file to read"},
  };
  // An empty string is also what these fields hold when the option is absent, so count() has to
  // tell the two apart.
  for (const Named& n : named) {
    if (app.count(n.option) > 0 && n.value->empty())
      return Error(std::string(n.option) + " needs " + n.what + ", got an empty value");
  }

  // Read before the clicks, whose times are checked against it.
  if (app.count("--seconds") > 0) {
    cl.seconds = ReadRunSeconds(texts.seconds);
    if (!cl.seconds) return Error("--seconds must be " + kSecondsRange + ", got '" + texts.seconds + "'");
  }
  for (const std::string& text : texts.clicks) {
    std::string error;
    auto click = ParseClick(text, &error);
    if (!click) return Error(error);
    // A click exactly at the end is accepted: with --seconds 10, a time of 10 passes and 10.5 does
    // not. Without --seconds only the general limit applies.
    if (cl.seconds && click->atSeconds > *cl.seconds) {
      return Error("--click " + text + " is after the end of the run (--seconds " + texts.seconds + ")");
    }
    cl.clicks.push_back(*click);
  }
  if (app.count("--seed") > 0) {
    const std::optional<uint64_t> seed = ReadNumber<uint64_t>(texts.seed);
    if (!seed) return Error("--seed must be a whole number from 0 to 18446744073709551615, got '" + texts.seed + "'");
    cl.seed = *seed;
  }
  if (app.count("--advance-clock") > 0) {
    const std::optional<double> seconds = ReadNumber<double>(texts.advanceClock);
    if (!seconds || !std::isfinite(*seconds) || std::abs(*seconds) > kMaxClockAdvance) {
      // Goes through int64_t because to_string would print a double with six decimals, and
      // 3162240000 (100 × 366 × 86400) is too large for a 32-bit int.
      const std::string limit = std::to_string(static_cast<int64_t>(kMaxClockAdvance));
      return Error("--advance-clock must be a number of seconds from -" + limit + " to " + limit +
                   " (a century either way), got '" + texts.advanceClock + "'");
    }
    cl.advanceClockSeconds = *seconds;
  }
  if (app.count("--frame-stats") > 0) {
    cl.frameStats = ReadNumber<int>(texts.frameStats);
    if (!cl.frameStats || *cl.frameStats < 1 || *cl.frameStats > kMaxFrameStats) {
      return Error("--frame-stats must be a whole number of frames from 1 to " + std::to_string(kMaxFrameStats) +
                   ", got '" + texts.frameStats + "'");
    }
  }
  // Without --size both sides stay 0, the mark for the default size; the empty text must not reach
  // ParseSize, which would refuse it.
  if (app.count("--size") > 0 && !ParseSize(texts.size, &cl.windowWidth, &cl.windowHeight))
    return Error("--size expects WIDTHxHEIGHT in pixels (16 to 8192 each), got '" + texts.size + "'");
  if (app.count("--server") > 0 && !engine::IsHttpAddress(cl.serverUrl)) {
    return Error("--server must be an http:// or https:// address with a host, got '" + cl.serverUrl + "'");
  }
  if (cl.headless && !cl.seconds && cl.exportSaveFile.empty() && cl.importSaveFile.empty()) {
    return Error("--headless needs --seconds S (seconds of game time to run)");
  }
  ParseResult result;
  result.commandLine = cl;
  return result;
}

}  // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app{"gym: an idle gym-management game"};
  app.set_help_flag("--help,-h", "Show this help and exit");
  app.set_version_flag("--version", "gym " GYM_VERSION, "Show the version and exit");
  // CLI11 keeps references to the variables given to add_flag and add_option and fills them during
  // parse, so cl, texts and report must live at least that long.
  CommandLine cl;
  // Numbers are taken as text and read here, so that a bad one is named with its range.
  OptionTexts texts;
  std::string report;
  app.add_flag("--headless", cl.headless, "Run without a window, as fast as the machine allows");
  // default_str only sets what the help shows; cl.dataDir stays empty when the option is absent.
  app.add_option("--data-dir", cl.dataDir, "Directory of the save and the installation's files")
      ->default_str(DefaultDataDir());
  app.add_option("--content", cl.contentDir, "Content directory (prefabs, screen, translations)")
      ->default_str("found next to the program");
  app.add_option("--seconds", texts.seconds, "Seconds of game time to run (0 to 10000000)");
  app.add_option("--seed", texts.seed, "Seed of the random generator (0 to 18446744073709551615)")
      ->type_name("UINT")
      ->default_str("1");
  app.add_option("--advance-clock", texts.advanceClock,
                 "Run on the wall clock moved by SECONDS (negative: back; a century at most), e.g. to come back an "
                 "hour later")
      ->type_name("SECONDS");
  // Bound to a vector, so repeated --click options add up in the order given.
  app.add_option("--click", texts.clicks, "Press a screen control at a game time: NAME@SECONDS (see --list-controls)");
  app.add_option("--report", report, "Print a report at the end (json)")->check(CLI::IsMember({"json"}));
  app.add_option("--settings", cl.settingsFile, "Settings file (JSON object)");
  app.add_option("--set", cl.settingOverrides, "Override one setting: KEY=VALUE (see --print-settings)");
  app.add_option("--server", cl.serverUrl, "Game server address for the login (http:// or https://)");
  app.add_option("--screenshot", cl.screenshotFile, "Write the frame after --seconds to a PNG file");
  app.add_option("--frame-stats", texts.frameStats, "Render N frames (1 to 1000000) and print frame-time statistics")
      ->type_name("N");
  app.add_option("--size", texts.size, "Window (and screenshot) size in pixels, WxH")->default_str("540x960");
  app.add_option("--scene", cl.scene, "Scene to open: gym (the game) or coaster (the roller-coaster)")
      ->check(CLI::IsMember({"gym", "coaster"}));
  app.add_option("--ads", cl.adsViewer,
                 "What the simulated viewer does with full-screen ads: watch, close or unavailable")
      ->check(CLI::IsMember({"watch", "close", "unavailable"}));
  app.add_flag("--print-settings", cl.printSettings, "Print every setting with its value and exit");
  app.add_flag("--has-window", cl.hasWindowCheck, "Exit 0 when a window can be opened here");
  app.add_flag("--list-controls", cl.listControls,
               "Print the screen controls --click can press (of --scene's scene) and exit");
  app.add_option("--export-save", cl.exportSaveFile, "Write every saved value of every world to FILE (JSON) and exit");
  app.add_option("--import-save", cl.importSaveFile, "Replace the save by the one in FILE (from --export-save) and exit");

  ParseResult result;
  try {
    // parse throws for --help and --version too. Both exceptions derive from ParseError, so their
    // handlers have to stand before it, or a request for help would be reported as an error with
    // code 2.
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
  // IsMember has already refused other words, so no error is needed here.
  cl.reportJson = report == "json";
  return CheckValues(app, texts, std::move(cl));
}

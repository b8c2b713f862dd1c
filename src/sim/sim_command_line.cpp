/*
 * Turns the arguments into either a filled SimCommandLine or a message with an exit code. CLI11
 * checks the option syntax, the mode and the number ranges first; policies, hours and constants
 * are then checked by hand in that order, and the first mistake ends the parse. Constants are
 * tried on their live values and put back, so a successful check leaves them as they were.
 */
#include "sim/sim_command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

#include "data/named_constants.h"
#include "sim/policy.h"

#ifndef GYM_VERSION
// Must be a string literal: the version flag joins it to "gym-sim " at compile time.
#define GYM_VERSION "unknown"
#endif

namespace {

// The --hours error message spells this limit out itself, so the two have to change together.
constexpr double kMaxHours = 10000.0;  // over a year of game time
constexpr int kMaxSeeds = 1000;

SimParseResult Error(const std::string& message) {
  SimParseResult result;
  result.message = "gym-sim: " + message;
  result.exitCode = 2;
  return result;
}

// Keeps empty parts: "a,b" gives "a" and "b", "a," gives "a" and "", and an empty text gives one
// empty part.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// Checks an assignment the way a run applies it, then puts the constant back.
bool CheckConstant(const std::string& assignment, std::string* error) {
  const NamedConstant* row = FindNamedConstant(assignment.substr(0, assignment.find('=')));
  // Read before the assignment, which overwrites it. A double holds both a float and an int32_t
  // exactly, so the cast back below loses nothing.
  const double before = row ? NamedConstantValue(*row) : 0.0;
  if (!ApplyNamedConstant(assignment, error)) return false;
  if (row->real) *row->real = static_cast<float>(before);
  else *row->whole = static_cast<int32_t>(before);
  return true;
}

std::string PolicyList() {
  std::string all;
  for (const std::string& name : PolicyNames()) all += (all.empty() ? "" : ", ") + name;
  return all;
}

}  // namespace

SimParseResult ParseSimCommandLine(int argc, const char* const* argv) {
  CLI::App app{"gym-sim: plays the game headless under player policies and reports its pacing"};
  app.set_help_flag("--help,-h", "Show this help and exit");
  app.set_version_flag("--version", "gym-sim " GYM_VERSION, "Show the version and exit");
  SimCommandLine cl;
  std::string policies, hoursText, mode = "exact", compare;
  app.add_option("--policy", policies, "Policies to run, comma-separated: " + PolicyList() + ", or all");
  app.add_option("--hours", hoursText, "Hours of game time each run covers");
  app.add_option("--seeds", cl.seeds, "Runs per policy, on seeds 1 to N")->check(CLI::Range(1, kMaxSeeds));
  app.add_option("--mode", mode,
                 "exact: the game's 60 frames a second; fast: 5 a second after the first half hour, customers "
                 "still stepped 60 times")
      ->check(CLI::IsMember({"exact", "fast"}));
  app.add_option("--out", cl.outDir, "Directory for the CSV files and the plots");
  app.add_option("--const", cl.constants, "Override a named constant for every run: NAME=VALUE")->take_all();
  app.add_option("--compare", compare, "Also run a variant, NAME=VALUE[,NAME=VALUE...], and report each change");
  // The range applies only to a value that is given, so 0 (one per core) remains only when the
  // option is absent.
  app.add_option("--jobs", cl.jobs, "Runs at once (processes); default: one per core")->check(CLI::Range(1, 1024));
  app.add_option("--content", cl.contentDir, "Content directory (default: found next to the program)");
  app.add_flag("--list-constants", cl.listConstants, "Print the constants --const takes, with their values, and exit");
  app.add_flag("--quiet", cl.quiet, "No progress line on the terminal");

  SimParseResult result;
  try {
    // Help and version requests also arrive as exceptions derived from ParseError, so their
    // handlers must come before the general one or they would end as errors with exit code 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForVersion&) {
    result.message = std::string("gym-sim ") + GYM_VERSION + "\n";
    return result;
  } catch (const CLI::CallForHelp&) {
    result.message = app.help();
    return result;
  } catch (const CLI::ParseError& e) {
    return Error(std::string(e.what()) + "\nRun 'gym-sim --help' for the options.");
  }
  // Comes before the checks for --policy and --hours, which listing does not need.
  if (cl.listConstants) {
    result.commandLine = cl;
    return result;
  }
  if (policies.empty()) return Error("--policy is needed: " + PolicyList() + ", or all");
  for (const std::string& name : SplitCommas(policies)) {
    // "all" expands in place and nothing removes duplicates, so a policy also named beside it is
    // listed twice.
    if (name == "all") {
      for (const std::string& each : PolicyNames()) cl.policies.push_back(each);
    } else if (MakePolicy(name)) {
      cl.policies.push_back(name);
    } else {
      return Error("--policy: no policy named '" + name + "' (there are " + PolicyList() + ")");
    }
  }
  if (hoursText.empty()) return Error("--hours H is needed (hours of game time per run)");
  // The whole text must be consumed: "1.5h" stops at the "h" and is refused. The isfinite test is
  // needed for NaN, which would pass both range comparisons.
  auto [end, ec] = std::from_chars(hoursText.data(), hoursText.data() + hoursText.size(), cl.hours);
  if (ec != std::errc() || end != hoursText.data() + hoursText.size() || !std::isfinite(cl.hours) || cl.hours <= 0.0 ||
      cl.hours > kMaxHours)
    return Error("--hours must be a number of hours above 0 and up to 10000, got '" + hoursText + "'");
  cl.mode = mode == "fast" ? SimMode::Fast : SimMode::Exact;
  std::string error;
  for (const std::string& assignment : cl.constants)
    if (!CheckConstant(assignment, &error)) return Error(error);
  if (app.count("--compare") > 0) {
    for (const std::string& assignment : SplitCommas(compare)) {
      // Overwrites the first seven characters, the length of "--const", so this relies on the
      // message starting with that option name.
      if (!CheckConstant(assignment, &error)) return Error(error.replace(0, 7, "--compare"));
      cl.compare.push_back(assignment);
    }
  }
  result.commandLine = cl;
  return result;
}

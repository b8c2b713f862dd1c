#pragma once
// The gym-sim command line. Parsing never exits: it returns what to run, or an error (exit 2)
// naming the bad option or value. Constants are only checked here; they are set in each run.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/run.h"

struct SimCommandLine {
  std::vector<std::string> policies;       // in the order given
  double hours = 0.0;
  int seeds = 1;                           // seeds 1 to N
  SimMode mode = SimMode::Exact;
  std::string outDir;                      // empty: the table only
  std::vector<std::string> constants;      // "NAME=VALUE", applied to every run
  std::vector<std::string> compare;        // "NAME=VALUE", the variant of a comparison
  int jobs = 0;                            // processes at once; 0: one per core
  std::string contentDir;                  // empty: found next to the program
  bool listConstants = false;
  bool quiet = false;                      // no progress line
};

struct SimParseResult {
  std::optional<SimCommandLine> commandLine;  // empty: print message, exit with exitCode
  std::string message;
  int exitCode = 0;
};

SimParseResult ParseSimCommandLine(int argc, const char* const* argv);

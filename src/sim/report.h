#pragma once
// The report over every run: per policy the mean and spread over the seeds, the walls, the ad
// value, and with a variant the change of each figure with its 95 % interval. The same text and
// bytes for the same runs.
#include <string>
#include <vector>

#include "sim/run_result.h"

struct SimReport {
  std::vector<std::string> policies;            // in the order asked for
  std::vector<std::vector<RunResult>> baseline;  // per policy, by seed
  std::vector<std::vector<RunResult>> variant;   // the same shape with --compare; else empty
  std::vector<std::string> constants;           // what every run changed
  std::vector<std::string> compare;             // what the variant changed on top
  std::string mode;
  double hours = 0.0;
};

// The table a designer reads on the terminal.
std::string TerminalReport(const SimReport& report);
// figures.csv, runs.csv, series.csv, purchases.csv, cadence.csv, walls.csv, income.csv,
// ad_value.csv and, with a variant, compare.csv. False with a message when a file cannot be
// written or a run's series on disk cannot be read.
bool WriteCsvFiles(const SimReport& report, const std::string& dir, std::string* error);

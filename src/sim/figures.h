#pragma once
// The figures of a run, each a named number, in the order every table and file lists them.
#include <string>
#include <vector>

#include "sim/run_result.h"

struct FigureRow {
  std::string name;  // "reach w1.level10 (h)", "median gap (s)", ...
  bool inTable;      // shown on the terminal as well as in the files
};

// Every figure's name, in order.
const std::vector<FigureRow>& FigureRows();
// The values of one run, in the order of FigureRows(); NaN for what the run never reached.
std::vector<double> FigureValues(const RunResult& result);

#pragma once
// Runs many independent runs, each in a child process of its own: the game keeps process-wide
// state (the gym's and the ads manager's instances, the sound manager, the login flags), so two
// games never share a process. A line on the terminal shows how far they are.
#include <string>
#include <vector>

#include "sim/run.h"

struct SimJob {
  RunPlan plan;
  std::vector<std::string> constants;  // "NAME=VALUE", set in the child before its game is built
};

// Results in the order of `jobs`. False with the first failure's message. The results' series
// lie in one scratch folder, removed when the last of them goes.
bool RunJobs(const std::vector<SimJob>& jobs, int workers, bool showProgress, std::vector<RunResult>* results,
             std::string* error);

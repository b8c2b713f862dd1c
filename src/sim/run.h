#pragma once
// One run: a fresh game (in-memory store, a manual wall clock, the given seed, ads over the
// simulated networks watched to the end) played by one policy for a span of time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class PreferencesStore;
}

#include "sim/run_result.h"

enum class SimMode { Exact, Fast };

struct RunPlan {
  std::string policy;
  uint64_t seed = 1;
  double hours = 1.0;
  SimMode mode = SimMode::Exact;
  std::string contentDir;
  // Writes a save into the new game's store before it starts (benchmarks start from a full gym);
  // empty: a first start.
  std::function<void(engine::PreferencesStore&)> seedSave;
  // Where the run writes its series (folder and name; the counts are the run's); no folder: a
  // scratch folder of its own, which the result keeps.
  RunSeries series;
};

const char* ModeName(SimMode mode);

// Plays the run that `plan` describes; false with a message when the game cannot be built. `progress` (may be empty)
// hears the share of the span done, now and then.
bool RunOne(const RunPlan& plan, RunResult* result, std::string* error,
            const std::function<void(double)>& progress = {});

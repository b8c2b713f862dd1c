// The balance simulator's speed goals and its fast mode's faithfulness:
// - exact mode on a full gym (part 3, 24 machines busy, a full line), best-return deciding before
//   every frame: "x_real_time" is game time over wall time on one core (goal: 5,000 and more);
// - fast mode, 100 hours of one policy from a first start (goal: 10 s and less);
// - the standard run (every policy, 3 seeds, SIM_BENCH_HOURS hours, 100 by default) in both modes
//   on all cores, with the wall time of each: "worst_drift_%" is the largest difference of a
//   time-to-reach mean between fast and exact; "steady_drift_%" the largest among figures whose
//   seeds agree within 1 % (goal: under 1 %), "steady_drift_progress_%" the same without the
//   customer types bought with gems; "beyond_noise" counts figures that differ by more
//   than 1 % and more than twice their standard error over the seeds. Figures driven by a few
//   random rewards (gems for a customer type, the ads policy's first hours) move with the frame
//   grid as they move with the seed;
// - a long fast run's memory: the peak resident size of a process that plays `idle` for 100 and
//   for 1,000 hours and hands its result on as a pool's child does; "growth_KiB_per_h" is the
//   difference over the 900 hours between (goal: about 0; the series goes to disk).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <thread>

#include "persistence/save_data.h"
#include "sim/figures.h"
#include "sim/metrics.h"
#include "sim/policy.h"
#include "sim/result_io.h"
#include "sim/run.h"
#include "sim/worker_pool.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void FullGymSave(engine::PreferencesStore& store) {
  SaveData seed(store);
  seed.Load();
  seed.EquipmentLevel = 24;
  seed.WaitLineCapacityLevel = 20;
  seed.NewComeFrequencyLevel = 20;
  seed.Save();
}

// Plays the run once per iteration; x_real_time is game time over wall time, wall_s the wall time.
void TimeRun(benchmark::State& state, const RunPlan& plan) {
  for (auto _ : state) {
    RunResult result;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    if (!RunOne(plan, &result, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["wall_s"] = Seconds(start);
    state.counters["x_real_time"] = plan.hours * 3600.0 / Seconds(start);
  }
}

void BM_SimExactFullGym(benchmark::State& state) {
  RunPlan plan;
  plan.policy = "best-return";
  plan.hours = 0.5;
  plan.contentDir = GYM_CONTENT_DIR;
  plan.seedSave = FullGymSave;
  TimeRun(state, plan);
}
BENCHMARK(BM_SimExactFullGym)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

void BM_SimFast100Hours(benchmark::State& state) {
  RunPlan plan;
  plan.policy = "best-return";
  plan.hours = 100.0;
  plan.mode = SimMode::Fast;
  plan.contentDir = GYM_CONTENT_DIR;
  TimeRun(state, plan);
}
BENCHMARK(BM_SimFast100Hours)->Iterations(1)->Unit(benchmark::kSecond);

// The peak resident size, in KiB, of a child process that plays the plan and turns its result
// into the text a pool's child sends; 0 when the run fails.
long PeakKiBOfRun(const RunPlan& plan) {
  const pid_t pid = fork();
  if (pid == 0) {
    RunResult result;
    std::string error;
    const bool ok = RunOne(plan, &result, &error);
    const std::string text = ok ? ResultToJson(result) : std::string();
    _exit(ok && !text.empty() ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
  return usage.ru_maxrss;  // KiB on Linux
}

void BM_SimFastLongRunPeakMemory(benchmark::State& state) {
  for (auto _ : state) {
    long peak[2] = {0, 0};
    const double hours[2] = {100.0, 1000.0};
    for (int i = 0; i < 2; ++i) {
      RunPlan plan;
      plan.policy = "idle";
      plan.hours = hours[i];
      plan.mode = SimMode::Fast;
      plan.contentDir = GYM_CONTENT_DIR;
      peak[i] = PeakKiBOfRun(plan);
      if (peak[i] == 0) {
        state.SkipWithError("the run failed");
        return;
      }
    }
    state.counters["peak_100h_MiB"] = static_cast<double>(peak[0]) / 1024.0;
    state.counters["peak_1000h_MiB"] = static_cast<double>(peak[1]) / 1024.0;
    state.counters["growth_KiB_per_h"] = static_cast<double>(peak[1] - peak[0]) / (hours[1] - hours[0]);
  }
}
BENCHMARK(BM_SimFastLongRunPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

// Spread over seeds of every time-to-reach figure, per policy.
std::map<std::string, Spread> ReachSpreads(const std::vector<RunResult>& results) {
  std::map<std::string, std::vector<double>> values;
  const auto& rows = FigureRows();
  for (const RunResult& r : results) {
    const std::vector<double> v = FigureValues(r);
    for (size_t f = 0; f < rows.size(); ++f)
      if (rows[f].name.starts_with("reach ")) values[r.policy + " " + rows[f].name].push_back(v[f]);
  }
  std::map<std::string, Spread> spreads;
  for (const auto& [name, list] : values) spreads[name] = SpreadOf(list);
  return spreads;
}

void BM_SimStandardRunFastAgainstExact(benchmark::State& state) {
  const char* hoursText = std::getenv("SIM_BENCH_HOURS");
  const double hours = hoursText ? std::atof(hoursText) : 100.0;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (auto _ : state) {
    std::map<SimMode, std::map<std::string, Spread>> spreads;
    for (SimMode mode : {SimMode::Exact, SimMode::Fast}) {
      std::vector<SimJob> jobs;
      for (const std::string& policy : PolicyNames())
        for (uint64_t seed = 1; seed <= 3; ++seed) jobs.push_back({RunPlan{policy, seed, hours, mode, GYM_CONTENT_DIR, {}}, {}});
      std::vector<RunResult> results;
      std::string error;
      const auto start = std::chrono::steady_clock::now();
      if (!RunJobs(jobs, cores, false, &results, &error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      state.counters[std::string(ModeName(mode)) + "_wall_s"] = Seconds(start);
      spreads[mode] = ReachSpreads(results);
    }
    double worst = 0.0, steady = 0.0, steadyProgress = 0.0;
    int missing = 0, beyondNoise = 0;
    for (const auto& [name, exact] : spreads[SimMode::Exact]) {
      const Spread fast = spreads[SimMode::Fast][name];
      if (std::isnan(exact.mean) != std::isnan(fast.mean)) ++missing;
      if (std::isnan(exact.mean) || std::isnan(fast.mean) || exact.mean <= 0.0) continue;
      const double drift = 100.0 * std::fabs(fast.mean - exact.mean) / exact.mean;
      worst = std::max(worst, drift);
      if (exact.sd <= 0.01 * exact.mean && fast.sd <= 0.01 * fast.mean) {
        steady = std::max(steady, drift);
        if (name.find("customer") == std::string::npos) steadyProgress = std::max(steadyProgress, drift);
      }
      const double standardError = std::sqrt((exact.sd * exact.sd + fast.sd * fast.sd) / 3.0);
      if (drift > 1.0 && std::fabs(fast.mean - exact.mean) > 2.0 * standardError) ++beyondNoise;
    }
    state.counters["worst_drift_%"] = worst;
    state.counters["steady_drift_%"] = steady;
    state.counters["steady_drift_progress_%"] = steadyProgress;
    state.counters["beyond_noise"] = beyondNoise;
    state.counters["reached_in_one_mode_only"] = missing;
  }
}
BENCHMARK(BM_SimStandardRunFastAgainstExact)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

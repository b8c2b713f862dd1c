// How long one SaveData.Save() with its flush keeps the caller waiting on the SQLite store, save by
// save: the median, the 99.9th percentile and the worst of many. Saves come back to back (the worst
// case: the background checkpoint never catches up) or paced, as a game saving at every payment
// leaves gaps between them. The reported time is the saves' own; the pause is not counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs_store.h"
#include "persistence/save_data.h"

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double>& sorted, double share) {
  if (sorted.empty()) return 0.0;
  const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())));
  return sorted[at];
}

// range(0): microseconds between the end of one save and the start of the next.
void BM_SaveDataSaveLatency(benchmark::State& state) {
  const auto gap = std::chrono::microseconds(state.range(0));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gym-bench-save-latency";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::vector<double> micros;
  {
    auto store = engine::OpenSqlitePreferencesStore((dir / "prefs.sqlite").string());
    SaveData save(*store);
    save.Load();
    save.Save();
    micros.reserve(static_cast<size_t>(state.max_iterations));
    float gold = 0.0f;
    for (auto _ : state) {
      gold += 50.0f;  // one finished training's pay, as AddGold saves it
      save.Gold = gold;
      save.CurrentTicketCount += 1.0f;
      const auto start = Clock::now();
      save.Save();
      const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
      state.SetIterationTime(elapsed);
      micros.push_back(elapsed * 1e6);
      if (gap.count() > 0) std::this_thread::sleep_for(gap);
    }
    if (!store->SaveProblem().empty()) state.SkipWithError(store->SaveProblem().c_str());
  }
  std::filesystem::remove_all(dir);
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = Percentile(micros, 0.5);
  state.counters["p99_us"] = Percentile(micros, 0.99);
  state.counters["p99.9_us"] = Percentile(micros, 0.999);
  state.counters["max_us"] = micros.empty() ? 0.0 : micros.back();
  state.counters["over_1ms"] =
      static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
}
BENCHMARK(BM_SaveDataSaveLatency)->Arg(0)->Iterations(100'000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveDataSaveLatency)->Arg(2000)->Iterations(10'000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

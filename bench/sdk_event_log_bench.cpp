// One line of the SDK event log, as an ad load or an attribution event writes it on the main
// thread: the log as it is (file kept open, one append write() a line, rotated at its 1 MiB cap
// every ~7,000 lines, which the mean includes) against the way it wrote before, reopening the
// file for every line.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <date/date.h>
#include <nlohmann/json.hpp>

#include "ads/attribution_sdk.h"
#include "engine/time.h"
#include "engine/wall_clock.h"

namespace {

class TempLogDir {
 public:
  TempLogDir() : dir_(std::filesystem::temp_directory_path() / ("gym_sdk_log_bench_" + std::to_string(getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TempLogDir() { std::filesystem::remove_all(dir_); }
  std::string path() const { return (dir_ / "sdk_events.jsonl").string(); }

 private:
  std::filesystem::path dir_;
};

nlohmann::ordered_json LoadFields() {
  return {{"format", "interstitial"}, {"unit", "sim-mediation-interstitial"}, {"latency_s", 1.73}};
}

void BM_SdkEventLogAppend(benchmark::State& state) {
  TempLogDir dir;
  engine::ManualWallClock clock(std::chrono::sys_days{std::chrono::year{2026} / 3 / 1});
  engine::Time time;
  SdkEventLog log(dir.path(), &clock, &time);
  for (auto _ : state) {
    log.Append("mediation", "load", LoadFields());
    clock.Advance(std::chrono::milliseconds(16));
  }
}
BENCHMARK(BM_SdkEventLogAppend);

// The former write: the same line, the file opened, appended to, flushed and closed each time.
void BM_SdkEventLogAppendReopening(benchmark::State& state) {
  TempLogDir dir;
  engine::ManualWallClock clock(std::chrono::sys_days{std::chrono::year{2026} / 3 / 1});
  int64_t sequence = 0;
  const nlohmann::ordered_json fields = LoadFields();
  for (auto _ : state) {
    nlohmann::ordered_json line;
    line["seq"] = ++sequence;
    line["utc"] = date::format("%FT%TZ", date::floor<std::chrono::milliseconds>(clock.UtcNow()));
    line["game_time"] = 0.0;
    line["real_time"] = 0.0;
    line["sdk"] = "mediation";
    line["call"] = "load";
    for (const auto& [key, value] : fields.items()) line[key] = value;
    std::ofstream out(dir.path(), std::ios::app | std::ios::binary);
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    out.flush();
    clock.Advance(std::chrono::milliseconds(16));
    if (sequence % 7000 == 0) std::filesystem::remove(dir.path());  // the same file sizes as above
  }
}
BENCHMARK(BM_SdkEventLogAppendReopening);

}  // namespace

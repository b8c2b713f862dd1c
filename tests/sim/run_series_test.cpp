// A run's series lives on disk, not in the result: what is written reads back to the bit, a
// damaged file is an error that names it, the folder goes with its last holder, and a long run
// keeps only its last 8 hours of samples in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "sim/run.h"
#include "sim/run_series.h"
#include "sim/worker_pool.h"

namespace {

namespace fs = std::filesystem;

std::vector<Sample> SamplesOf(const RunSeries& series) {
  std::vector<Sample> samples;
  std::string error;
  EXPECT_TRUE(series.ForEachSample([&](const Sample& s) { samples.push_back(s); }, &error)) << error;
  return samples;
}

RunSeries Written(const std::vector<Sample>& samples, const std::vector<PressRecord>& presses) {
  std::string error;
  RunSeries series{ScratchFolder::Make(&error), "written"};
  EXPECT_TRUE(series.folder) << error;
  SeriesWriter writer;
  EXPECT_TRUE(writer.Open(&series, &error)) << error;
  for (const Sample& s : samples) writer.Add(s);
  for (const PressRecord& p : presses) writer.Add(p);
  EXPECT_TRUE(writer.Close(&error)) << error;
  return series;
}

TEST(RunSeries, ReadsBackWhatWasWrittenToTheBit) {
  const std::vector<Sample> samples{{0.1 / 3.0, 1, 7, 12.345678901234567, 60.0, 0.0, 3.0},
                                    {1e-300, 4, 120, std::numeric_limits<double>::quiet_NaN(), -0.0, 1e300, 0.5}};
  const std::vector<PressRecord> presses{{0, 0.0, "TicketButton"},
                                         {1234567890123, 1.0 / 3.0, "RewardPanelWatchADButton"},
                                         {7, 2.5, ""}};
  const RunSeries series = Written(samples, presses);
  EXPECT_EQ(series.samples, 2);
  EXPECT_EQ(series.presses, 3);
  const std::vector<Sample> read = SamplesOf(series);
  ASSERT_EQ(read.size(), samples.size());
  for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(std::memcmp(&read[i], &samples[i], sizeof(Sample)), 0) << i;
  std::vector<PressRecord> readPresses;
  std::string error;
  ASSERT_TRUE(series.ForEachPress([&](const PressRecord& p) { readPresses.push_back(p); }, &error)) << error;
  ASSERT_EQ(readPresses.size(), presses.size());
  for (size_t i = 0; i < presses.size(); ++i) {
    EXPECT_EQ(readPresses[i].frame, presses[i].frame);
    EXPECT_EQ(std::memcmp(&readPresses[i].gameSeconds, &presses[i].gameSeconds, sizeof(double)), 0);
    EXPECT_EQ(readPresses[i].control, presses[i].control);
  }
}

TEST(RunSeries, ADamagedFileIsAnErrorNamingIt) {
  struct Case {
    const char* what;
    void (*damage)(const fs::path& samples);
    const char* message;
  } cases[] = {
      {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); }, "cut short"},
      {"longer", [](const fs::path& f) { std::ofstream(f, std::ios::app | std::ios::binary) << 'x'; }, "more than"},
      {"gone", [](const fs::path& f) { fs::remove(f); }, "not there"},
  };
  for (const Case& c : cases) {
    const RunSeries series = Written({{1.0, 1, 1, 1.0, 1.0, 1.0, 1.0}, {2.0, 1, 1, 1.0, 1.0, 1.0, 1.0}}, {});
    c.damage(series.SamplesPath());
    std::string error;
    EXPECT_FALSE(series.ForEachSample([](const Sample&) {}, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(series.SamplesPath().string()), std::string::npos) << c.what << ": " << error;
  }
}

TEST(RunSeries, TheFolderGoesWithItsLastHolder) {
  fs::path path;
  RunSeries kept;
  {
    const RunSeries series = Written({{1.0, 1, 1, 1.0, 1.0, 1.0, 1.0}}, {});
    path = series.folder->path();
    kept = series;
  }
  EXPECT_TRUE(fs::exists(kept.SamplesPath()));
  kept = {};
  EXPECT_FALSE(fs::exists(path));
}

// Ten hours of play are 600 samples: all on disk, the last 480 (8 hours) in the result. Fast
// mode's presses do not replay, so none are stored.
TEST(RunSeries, ALongRunKeepsOnlyItsLastEightHoursInMemory) {
  RunPlan plan;
  plan.policy = "idle";
  plan.seed = 2;
  plan.hours = 10.0;
  plan.mode = SimMode::Fast;
  plan.contentDir = GYM_CONTENT_DIR;
  RunResult result;
  std::string error;
  ASSERT_TRUE(RunOne(plan, &result, &error)) << error;
  const std::vector<Sample> all = SamplesOf(result.series);
  ASSERT_EQ(all.size(), 600u);
  ASSERT_EQ(result.recentSamples.size(), kRecentSamples);
  for (size_t i = 0; i < kRecentSamples; ++i)
    EXPECT_EQ(std::memcmp(&result.recentSamples[i], &all[all.size() - kRecentSamples + i], sizeof(Sample)), 0) << i;
  EXPECT_EQ(result.series.presses, 0);
}

// The runs of a pool write their series in their own processes; the parent reads them after
// the pool is done, until the last result goes.
TEST(RunSeries, APoolsResultsKeepTheirSeriesUntilTheyGo) {
  std::vector<SimJob> jobs;
  for (uint64_t seed : {1, 2}) jobs.push_back({RunPlan{"cheapest", seed, 0.05, SimMode::Exact, GYM_CONTENT_DIR, {}, {}}, {}});
  std::vector<RunResult> results;
  std::string error;
  ASSERT_TRUE(RunJobs(jobs, 2, false, &results, &error)) << error;
  ASSERT_EQ(results.size(), 2u);
  const fs::path folder = results[0].series.folder->path();
  for (const RunResult& r : results) {
    EXPECT_EQ(SamplesOf(r.series).size(), 3u);
    int64_t presses = 0;
    EXPECT_TRUE(r.series.ForEachPress([&](const PressRecord&) { ++presses; }, &error)) << error;
    EXPECT_GT(presses, 10) << "cheapest buys every few seconds at first";
  }
  results.clear();
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace

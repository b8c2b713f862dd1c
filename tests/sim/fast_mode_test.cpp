// Fast mode against exact mode where the door decides: a full gym with a full line, nobody
// buying. Past fast mode's opening (played at the game's own frames, so the same to the step)
// its coarse frames must serve the customers exact mode serves; a manager that saw its door's
// news a frame late would lose a couple of per cent here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/save_data.h"
#include "sim/run.h"

namespace {

void FullGym(engine::PreferencesStore& store) {
  SaveData save(store);
  save.Load();
  save.EquipmentLevel = 24;
  save.WaitLineCapacityLevel = 20;
  save.NewComeFrequencyLevel = 20;
  save.Save();
}

// Customers served in the minutes from `from` (whole minutes of play) to the end.
double ServedSince(const std::vector<Sample>& samples, double fromHours) {
  double served = 0.0;
  for (const Sample& s : samples)
    if (s.hours > fromHours + 1e-9) served += s.servedPerMinute;
  return served;
}

std::vector<Sample> Play(SimMode mode) {
  RunPlan plan;
  plan.policy = "idle";
  plan.seed = 3;
  plan.hours = 0.75;
  plan.mode = mode;
  plan.contentDir = GYM_CONTENT_DIR;
  plan.seedSave = FullGym;
  RunResult result;
  std::string error;
  EXPECT_TRUE(RunOne(plan, &result, &error)) << error;
  std::vector<Sample> samples;
  EXPECT_TRUE(result.series.ForEachSample([&](const Sample& s) { samples.push_back(s); }, &error)) << error;
  return samples;
}

TEST(FastMode, AFullGymServesAsManyAsInExactMode) {
  const std::vector<Sample> exact = Play(SimMode::Exact);
  const std::vector<Sample> fast = Play(SimMode::Fast);
  const double opening = 0.5;  // hours fast mode plays at the game's own frames
  ASSERT_EQ(exact.size(), fast.size());
  for (size_t i = 0; i < exact.size() && exact[i].hours <= opening; ++i)
    EXPECT_EQ(exact[i].servedPerMinute, fast[i].servedPerMinute) << "minute " << i + 1;
  const double exactServed = ServedSince(exact, opening), fastServed = ServedSince(fast, opening);
  ASSERT_GT(exactServed, 600.0) << "a full gym serves some sixty a minute";
  EXPECT_NEAR(fastServed / exactServed, 1.0, 0.005) << fastServed << " against " << exactServed;
}

}  // namespace
